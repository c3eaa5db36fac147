/*
 * Turns each crypto failure into a thrown exception with a formatted operator text. A private enum
 * names the six texts, and kMessages pairs each with its printf-style template. Each Raise
 * function formats one template with its argument and throws, so none of them returns.
 * Cipher-state failures throw EEncryptException with a TEncryptError code, missing modules and the
 * general error throw EDataProcessError, and compression failures throw ECompressError.
 */
#include "crypto/crypto_errors.h"

#include <array>
#include <string>

#include "platform/error.h"

namespace crypto {

namespace {

enum class TCryptoMessage {
  NotInitialized,
  InvalidMode,
  CompressAlgoNotFound,
  EncryptAlgoNotFound,
  GeneralError,
  CompressError,
};

using TText = platform::TMessageText<TCryptoMessage>;

// Texts shown to the operator; the database compares none of them, but users may know them.
constexpr platform::TMessageTable kMessages(std::array{
    TText{TCryptoMessage::NotInitialized, "%s is not initialized call Init() or InitKey() before."},
    TText{TCryptoMessage::InvalidMode, "Invalid cipher mode %s"},
    TText{TCryptoMessage::CompressAlgoNotFound, "Compression algorithm module '%s' not found"},
    TText{TCryptoMessage::EncryptAlgoNotFound, "Encryption algorithm module '%s' not found"},
    TText{TCryptoMessage::GeneralError, "General error"},
    TText{TCryptoMessage::CompressError, "Compressed data error: %s"},
});

}  // namespace

void RaiseNotInitialized(std::string_view class_name) {
  throw EEncryptException(kMessages.Format(TCryptoMessage::NotInitialized, class_name),
                          static_cast<int>(TEncryptError::NotInitialized));
}

// The mode is shown as its decimal number, and the exception carries TEncryptError::InvalidMode as
// its code.
void RaiseInvalidMode(int mode) {
  throw EEncryptException(kMessages.Format(TCryptoMessage::InvalidMode, std::to_string(mode)),
                          static_cast<int>(TEncryptError::InvalidMode));
}

void RaiseCompressAlgoNotFound(std::string_view name) {
  throw EDataProcessError(kMessages.Format(TCryptoMessage::CompressAlgoNotFound, name));
}

void RaiseEncryptAlgoNotFound(std::string_view name) {
  throw EDataProcessError(kMessages.Format(TCryptoMessage::EncryptAlgoNotFound, name));
}

// The general text has no placeholder, so Format gets no argument.
void RaiseGeneralError() {
  throw EDataProcessError(kMessages.Format(TCryptoMessage::GeneralError));
}

// `detail` fills the %s after the fixed prefix, giving for example "Compressed data error:
// compressed data is truncated".
void RaiseCompressError(std::string_view detail) {
  throw ECompressError(kMessages.Format(TCryptoMessage::CompressError, detail));
}

}  // namespace crypto
