#pragma once
// The codec gateway: the only way field data pass to the compression and encryption managers.
// It selects the algorithms a database's data-process block names, keys the cipher, and codes
// field values and record images, turning the managers' errors into the database's.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>

#include "crypto/data_process_mgr.h"
#include "crypto/memory_stream.h"
#include "database/storage/field_coding.h"
#include "database/storage/process_block_format.h"

namespace database::storage {

// Invariants between calls: the algorithms are those the last Select named (none before);
// the cipher is keyed from the last InitKey after that Select.
//
// Thread rules: any thread may call it. Every call runs under the critical section it was
// given, its file reader's (recursive, so that a progress handler may code again): the
// managers keep per-call state (feedback registers, the key schedule), and one section for
// the file and its coding means no two locks that threads could take in opposite orders (a
// progress handler may call the file reader). Progress handlers run on the calling thread,
// under the critical section.
class TCodecGateway final {
 public:
  using TProgressEvent = std::function<void(int percent)>;

  // `section` outlives the gateway.
  explicit TCodecGateway(std::recursive_mutex& section) : section_(section) {}
  TCodecGateway(const TCodecGateway&) = delete;
  TCodecGateway& operator=(const TCodecGateway&) = delete;

  // Selects the compression and encryption algorithms (and the cipher's mode) that `block`
  // names, each only where the block says it is used. Raises the algorithm-not-found errors as
  // the database error with the same text, and "Database file is damaged" for a mode byte
  // outside 0..4.
  void Select(const TDataProcessBlock& block);
  // Keys the cipher from `password`.
  void InitKey(std::string_view password);

  // Encode: encrypt(compress(data)); decode: decompress(decrypt(data)). Buffer forms only
  // encipher. Manager errors become the database error with the same text; a damaged
  // compressed form raises "Database file is damaged"; EEncryptException passes unchanged.
  // `target` must not be `source`.
  void EncodeStream(crypto::TMemoryStream& source, crypto::TMemoryStream& target,
                    TFieldCoding coding);
  void DecodeStream(crypto::TMemoryStream& source, crypto::TMemoryStream& target,
                    TFieldCoding coding);
  void EncodeBuffer(const std::uint8_t* source, std::uint8_t* target, bool encrypt,
                    std::size_t length);
  void DecodeBuffer(const std::uint8_t* source, std::uint8_t* target, bool encrypted,
                    std::size_t length);

  // Progress of the managers' algorithms, in whole percent; empty handlers are skipped.
  void SetOnCompressProgress(TProgressEvent handler);
  void SetOnUncompressProgress(TProgressEvent handler);
  void SetOnEncryptProgress(TProgressEvent handler);
  void SetOnDecryptProgress(TProgressEvent handler);

 private:
  template <class TWork>
  void Under(TWork&& work);

  std::recursive_mutex& section_;  // the critical section: guards both managers
  crypto::TCompressMgr compress_mgr_;
  crypto::TEncryptMgr encrypt_mgr_;
};

}  // namespace database::storage
