#include "crypto/encrypt.h"

#include <algorithm>
#include <cstring>

#include "crypto/cipher_modes.h"
#include "crypto/crypto_errors.h"
#include "crypto/hash_sha.h"
#include "platform/secure_wipe.h"

namespace crypto {

namespace {

// Feedback and IV of a wiped cipher: the initial vector is derived by enciphering this.
constexpr std::uint8_t kWipedIvByte = 0xFF;

}  // namespace

TEncrypt::TEncrypt(const TCipherSizes& sizes)
    : sizes_(sizes),
      iv_(sizes.block_size, kWipedIvByte),
      feedback_(sizes.block_size, kWipedIvByte),
      iv_enciphered_(sizes.block_size, 0) {}

TEncrypt::~TEncrypt() {
  // The subclass's destructor has already run, so only the state held here is wiped; each
  // cipher clears its own schedule in its destructor.
  flags_ = 0;
  platform::SecureWipe(std::span(iv_));
  platform::SecureWipe(std::span(feedback_));
  platform::SecureWipe(std::span(iv_enciphered_));
}

void TEncrypt::DecryptBlocks(std::uint8_t* blocks, std::size_t count) const {
  for (std::size_t i = 0; i < count; ++i) {
    DecryptBlock(blocks + i * sizes_.block_size);
  }
}

void TEncrypt::SetFlag(std::uint32_t bit, bool on) {
  if (on) {
    flags_ |= bit;
  } else {
    flags_ &= ~bit;
  }
}

void TEncrypt::SetMode(std::uint8_t mode) {
  const std::optional<TCipherMode> known = CipherModeOf(mode);
  if (!known) {
    RaiseInvalidMode(mode);
  }
  mode_ = *known;
}

void TEncrypt::Wipe() {
  flags_ &= ~(kFlagKeyedFromPassword | kFlagInitialized);
  std::fill(iv_.begin(), iv_.end(), kWipedIvByte);
  std::fill(feedback_.begin(), feedback_.end(), kWipedIvByte);
  std::fill(iv_enciphered_.begin(), iv_enciphered_.end(), 0);
  iv_enciphered_ready_ = false;
  feedback_is_iv_ = false;
  ClearSchedule();
}

void TEncrypt::ResetFeedback() {
  std::copy(iv_.begin(), iv_.end(), feedback_.begin());
  feedback_is_iv_ = true;
}

void TEncrypt::BeginInit(std::ptrdiff_t& length) {
  SetFlag(kFlagInitialized, false);
  Wipe();
  if (length < 0) {
    length = 0;
  }
  if (static_cast<std::size_t>(length) > sizes_.key_size) {
    length = static_cast<std::ptrdiff_t>(sizes_.key_size);
  }
}

void TEncrypt::EndInit(const void* iv) {
  if (iv != nullptr) {
    std::memcpy(iv_.data(), iv, iv_.size());
  } else {
    EncryptBlock(iv_.data());
  }
  ResetFeedback();
  SetFlag(kFlagInitialized, true);
}

void TEncrypt::InitKey(std::string_view password, const void* iv) {
  if (!hash_) {
    hash_ = std::make_unique<THash_SHA>();
  }
  hash_->Reset();
  hash_->Update(password.data(), static_cast<std::ptrdiff_t>(password.size()));
  hash_->Finish();
  const std::span<std::uint8_t> digest = hash_->MutableDigest();
  Init(digest.data(), static_cast<std::ptrdiff_t>(std::min(sizes_.key_size, digest.size())), iv);
  // The digest left in the hash object is overwritten by its enciphered form, so the key
  // bytes do not stay readable there.
  EncodeBuffer(digest.data(), digest.data(), digest.size());
  ResetFeedback();
  SetFlag(kFlagKeyedFromPassword, true);
}

void TEncrypt::CheckInitialized() const {
  if ((flags_ & kFlagInitialized) == 0) {
    RaiseNotInitialized(ClassName());
  }
}

void TEncrypt::EncodeBuffer(const void* source, void* target, std::size_t length) {
  CheckInitialized();
  if (length > 0) {
    EncodeInMode(mode_, *this, static_cast<const std::uint8_t*>(source),
                 static_cast<std::uint8_t*>(target), length, feedback_.data(),
                 TailKeystream(length));
  }
}

void TEncrypt::DecodeBuffer(const void* source, void* target, std::size_t length) {
  CheckInitialized();
  if (length > 0) {
    DecodeInMode(mode_, *this, static_cast<const std::uint8_t*>(source),
                 static_cast<std::uint8_t*>(target), length, feedback_.data(),
                 TailKeystream(length));
  }
}

const std::uint8_t* TEncrypt::TailKeystream(std::size_t length) {
  const bool from_iv = feedback_is_iv_;
  feedback_is_iv_ = false;
  if (!from_iv || length >= sizes_.block_size || !TailTakesKeystream(mode_)) {
    return nullptr;
  }
  // F is IV: the keystream of an item shorter than a block is E(IV), the same for every such
  // item until the next Init.
  if (!iv_enciphered_ready_) {
    std::copy(iv_.begin(), iv_.end(), iv_enciphered_.begin());
    EncryptBlock(iv_enciphered_.data());
    iv_enciphered_ready_ = true;
  }
  return iv_enciphered_.data();
}

}  // namespace crypto
