/*
 * Runs every coding call under the shared critical section and turns manager exceptions into
 * database errors: data-process errors keep their text, while compression errors report a damaged
 * file. Stream coding compresses and then enciphers on the way out, and deciphers and then
 * decompresses on the way in. The first stage's output is swapped into a local stream so that the
 * second stage reads it. Buffer coding only enciphers, or copies.
 */
#include "database/storage/codec_gateway.h"

#include <algorithm>

#include "crypto/crypto_errors.h"
#include "database/storage/database_error.h"

namespace database::storage {

template <class TWork>
void TCodecGateway::Under(TWork&& work) {
  const std::scoped_lock lock(section_);
  try {
    work();
  } catch (const crypto::EDataProcessError& error) {
    throw EDatabaseError(error.what());
  } catch (const crypto::ECompressError& error) {
    RaiseDamaged(error.what());
  }
}

void TCodecGateway::Select(const TDataProcessBlock& block) {
  const std::scoped_lock lock(section_);
  try {
    // Each manager is selected only when the block flags it, so a plain database never needs its
    // algorithm names to be found.
    if (block.compressed != 0) {
      compress_mgr_.SelectAlgo(block.compress_algo_name);
    }
    if (block.encrypted != 0) {
      encrypt_mgr_.SelectAlgo(block.encrypt_algo_name);
      encrypt_mgr_.SetMode(block.encrypt_mode);
    }
  } catch (const crypto::EDataProcessError& error) {
    throw EDatabaseError(error.what());
  } catch (const crypto::EEncryptException& error) {
    // A mode byte outside 0..4: the file cannot be read as it says.
    RaiseDamaged(error.what());
  }
}

void TCodecGateway::InitKey(std::string_view password) {
  Under([&] { encrypt_mgr_.InitKey(password); });
}

void TCodecGateway::EncodeStream(crypto::TMemoryStream& source, crypto::TMemoryStream& target,
                                 TFieldCoding coding) {
  Under([&] {
    // The source is rewound and the target emptied first, so the whole value is read and nothing
    // from an earlier call stays in the output.
    source.SetPosition(0);
    target.Clear();
    if (coding.Plain()) {
      target.Write(source.Bytes());
      return;
    }
    if (coding.compressed) {
      compress_mgr_.EncodeStream(&source, &target, static_cast<std::int64_t>(source.Size()));
    }
    if (coding.encrypted) {
      // The swap moves the compressed bytes into a local stream without copying them, which frees
      // the target to receive the ciphertext instead of reading and writing one stream.
      if (coding.compressed) {
        crypto::TMemoryStream compressed;
        compressed.Swap(target);
        target.Clear();
        encrypt_mgr_.EncodeStream(&compressed, &target, -1);
      } else {
        encrypt_mgr_.EncodeStream(&source, &target, -1);
      }
    }
  });
}

void TCodecGateway::DecodeStream(crypto::TMemoryStream& source, crypto::TMemoryStream& target,
                                 TFieldCoding coding) {
  Under([&] {
    source.SetPosition(0);
    target.Clear();
    if (coding.Plain()) {
      target.Write(source.Bytes());
      return;
    }
    if (coding.encrypted) {
      encrypt_mgr_.DecodeStream(&source, &target, -1);
    }
    if (coding.compressed) {
      if (coding.encrypted) {
        crypto::TMemoryStream deciphered;
        deciphered.Swap(target);
        // The deciphered bytes are rewound so that decompression reads them from their first byte.
        deciphered.SetPosition(0);
        target.Clear();
        compress_mgr_.DecodeStream(&deciphered, &target, -1);
      } else {
        compress_mgr_.DecodeStream(&source, &target, -1);
      }
    }
  });
}

void TCodecGateway::EncodeBuffer(const std::uint8_t* source, std::uint8_t* target, bool encrypt,
                                 std::size_t length) {
  Under([&] {
    if (encrypt) {
      encrypt_mgr_.EncodeBuffer(source, target, length);
    } else if (length > 0 && source != target) {
      std::copy_n(source, length, target);
    }
  });
}

void TCodecGateway::DecodeBuffer(const std::uint8_t* source, std::uint8_t* target, bool encrypted,
                                 std::size_t length) {
  Under([&] {
    if (encrypted) {
      encrypt_mgr_.DecodeBuffer(source, target, length);
    } else if (length > 0 && source != target) {
      std::copy_n(source, length, target);
    }
  });
}

void TCodecGateway::SetOnCompressProgress(TProgressEvent handler) {
  // Handlers are replaced under the same lock, so none changes while a coding call holds the
  // section.
  const std::scoped_lock lock(section_);
  compress_mgr_.SetOnEncodeProgress(std::move(handler));
}
void TCodecGateway::SetOnUncompressProgress(TProgressEvent handler) {
  const std::scoped_lock lock(section_);
  compress_mgr_.SetOnDecodeProgress(std::move(handler));
}
void TCodecGateway::SetOnEncryptProgress(TProgressEvent handler) {
  const std::scoped_lock lock(section_);
  encrypt_mgr_.SetOnEncodeProgress(std::move(handler));
}
void TCodecGateway::SetOnDecryptProgress(TProgressEvent handler) {
  const std::scoped_lock lock(section_);
  encrypt_mgr_.SetOnDecodeProgress(std::move(handler));
}

}  // namespace database::storage
