#include "platform/secure_wipe.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Every byte of the buffer becomes zero, and an empty buffer, whose address may be null,
// is left alone without complaint (the sanitizers object to a null address given to the
// host's wipe).
TEST(SecureWipe, ZeroesEveryByteAndTakesEmptyBuffers) {
  std::array<std::uint32_t, 5> words{1, 2, 3, 0xFFFFFFFF, 5};
  platform::SecureWipe(std::span(words));
  EXPECT_EQ(words, (std::array<std::uint32_t, 5>{}));

  std::string password = "zapto";
  platform::SecureWipe(password);
  EXPECT_TRUE(password.empty());

  std::vector<std::uint8_t> none;
  platform::SecureWipe(std::span(none));
  platform::SecureWipe(nullptr, 0);
}

}  // namespace
