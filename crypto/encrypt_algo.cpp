/*
 * Runs a cipher over a memory stream in fixed-size chunks, in either direction, and reports
 * progress through DoEncodeProgress or DoDecodeProgress. EncodeStream and DecodeStream only choose
 * the direction. Walk settles the default target and size, and reports (0, size) before the work
 * and (0, 0) after it. WalkChunks reads each chunk, transforms it in place, writes it to the
 * target and finally wipes the buffer.
 */
#include "crypto/encrypt_algo.h"

#include <algorithm>
#include <array>
#include <functional>

#include "crypto/enc_blowfish.h"
#include "crypto/enc_gost.h"
#include "crypto/enc_twofish.h"
#include "platform/secure_wipe.h"

namespace crypto {

void TEncryptAlgo::EncodeStream(TMemoryStream* source, TMemoryStream* target, std::int64_t size) {
  Walk<true>(source, target, size);
}

void TEncryptAlgo::DecodeStream(TMemoryStream* source, TMemoryStream* target, std::int64_t size) {
  Walk<false>(source, target, size);
}

template <bool kEncode>
void TEncryptAlgo::Walk(TMemoryStream* source, TMemoryStream* target, std::int64_t size) {
  if (source == nullptr) {
    return;
  }
  // A null target makes the transform run in place on source.
  if (target == nullptr) {
    target = source;
  }
  // A negative size means the whole stream from its start. Otherwise the walk begins at the
  // current positions of both streams.
  if (size < 0) {
    size = static_cast<std::int64_t>(source->Size());
    source->SetPosition(0);
  }
  const auto report = [this](std::int64_t done, std::int64_t total) {
    if constexpr (kEncode) {
      DoEncodeProgress(done, total);
    } else {
      DoDecodeProgress(done, total);
    }
  };
  report(0, size);
  try {
    WalkChunks<kEncode>(*source, *target, size, report);
  } catch (...) {
    report(0, 0);  // the end of the walk is reported however it ends
    throw;
  }
  report(0, 0);
}

template <bool kEncode, class TReport>
void TEncryptAlgo::WalkChunks(TMemoryStream& source, TMemoryStream& target, std::int64_t size,
                              const TReport& report) {
  // Not cleared up front: only the bytes a chunk filled are used, and only those are wiped.
  std::array<std::uint8_t, kChunkSize> buffer;
  std::size_t used = 0;
  std::size_t source_at = source.Position();
  std::size_t target_at = target.Position();
  const std::int64_t total = size;
  std::int64_t done = 0;
  while (size > 0) {
    // Both positions are set on every pass because source and target can be the same stream, and
    // its single position moves with each read and write.
    source.SetPosition(source_at);
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(size, kChunkSize));
    const std::size_t c = source.Read(buffer.data(), wanted);
    // If the source ends before size bytes, the walk stops early and raises no error.
    if (c == 0) {
      break;
    }
    // used keeps the largest fill, so the final wipe covers every byte that any chunk wrote into
    // the buffer.
    used = std::max(used, c);
    if constexpr (kEncode) {
      EncodeBuffer(buffer.data(), buffer.data(), c);
    } else {
      DecodeBuffer(buffer.data(), buffer.data(), c);
    }
    target.SetPosition(target_at);
    target.Write(buffer.data(), c);
    source_at += c;
    target_at += c;
    done += static_cast<std::int64_t>(c);
    report(done, total);
    size -= static_cast<std::int64_t>(c);
  }
  platform::SecureWipe(buffer.data(), used);
}

// These three classes differ only in the cipher object they hand to TEncAlgo_Base.
TEncAlgo_Blowfish::TEncAlgo_Blowfish() : TEncAlgo_Base(std::make_unique<TEnc_Blowfish>()) {}
TEncAlgo_Twofish::TEncAlgo_Twofish() : TEncAlgo_Base(std::make_unique<TEnc_Twofish>()) {}
TEncAlgo_Gost::TEncAlgo_Gost() : TEncAlgo_Base(std::make_unique<TEnc_Gost>()) {}

}  // namespace crypto
