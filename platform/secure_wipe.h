#pragma once
// Wiping memory that held secrets (key schedules, feedback registers, keys, passwords and
// their digests, deciphered temporaries) just before it dies: a store the compiler keeps even
// where nothing reads the bytes afterwards, which it is free to drop from a plain fill. Used by
// crypto/ and the database layers wherever such memory goes. Any thread.

#include <cstddef>
#include <span>
#include <string>
#include <type_traits>

namespace platform {

// Sets `size` bytes at `data` to zero, whatever the optimiser knows of their future.
void SecureWipe(void* data, std::size_t size) noexcept;

template <class T, std::size_t kExtent>
  requires std::is_trivially_copyable_v<T>
void SecureWipe(std::span<T, kExtent> items) noexcept {
  SecureWipe(items.data(), items.size_bytes());
}

// The characters of `text`, then `text` emptied.
inline void SecureWipe(std::string& text) noexcept {
  SecureWipe(text.data(), text.size());
  text.clear();
}

}  // namespace platform
