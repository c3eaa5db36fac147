#include "archive/entry_decoder.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

#include "archive/arc_stream.h"
#include "archive/central_header_format.h"
#include "archive/pkware_decrypter.h"
#include "platform/crc32.h"
#include "platform/file_system.h"

namespace archive {
namespace {

constexpr std::size_t kBaseSize = 1048576;  // largest input chunk, bytes
constexpr std::size_t kMinChunk = 512;      // chunks are never halved below this
// The output buffer never exceeds this; a chunk whose output is larger is written out in
// pieces, so a hostile size ratio cannot make the decoder hold more.
constexpr std::size_t kMaxOutputBuffer = std::size_t{16} << 20;
// Deflate makes at most about 1,032 bytes of one input byte, so an output buffer larger than
// the chunk times this would stay mostly empty, whatever ratio the entry's sizes claim (and
// a fuller one is written out in pieces, as above).
constexpr std::uint64_t kMaxDeflateRatio = 1032;
// Input chunks are sized so that their expected output stays under this share of the
// available memory.
constexpr std::uint64_t kMemoryShare = 20;

// The output buffer size expected for a chunk of `chunk` bytes of an entry with 32-bit sizes
// U (uncompressed) and S (compressed): (U div S + 1) x (chunk + chunk div 2 + 267), low 8 bits
// cleared, to the nearest power of two on a logarithmic scale.
std::uint64_t OutputEstimate(const TEntryData& data, std::uint64_t chunk) {
  const std::uint64_t ratio =
      data.uncompressed_size32 / std::max<std::uint32_t>(data.compressed_size32, 1) + 1;
  const std::uint64_t product = (ratio * (chunk + chunk / 2 + 267)) & ~std::uint64_t{0xFF};
  const double exponent =
      std::round(std::log2(static_cast<double>(std::max<std::uint64_t>(product, 1))));
  return std::uint64_t{1} << static_cast<unsigned>(std::min(exponent, 62.0));
}

// The available physical memory, read again at most once a second: asking the host for every
// small entry would cost more than the entry.
std::uint64_t AvailableMemory() {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point read_at{};
  static std::uint64_t available = 0;
  const Clock::time_point now = Clock::now();
  if (available == 0 || now - read_at > std::chrono::seconds(1)) {
    available = platform::AvailablePhysicalMemory();
    read_at = now;
  }
  return available;
}

class TInflater final {
 public:
  TInflater() {
    // Raw deflate: the entry's data is a deflate stream without the zlib wrapper, and no
    // Adler-32 trailer is ever looked for; the size and CRC-32 tests decide.
    ok_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
  }
  ~TInflater() {
    if (ok_) {
      inflateEnd(&stream_);
    }
  }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;
  bool Ok() const { return ok_; }
  z_stream& Stream() { return stream_; }

 private:
  z_stream stream_{};
  bool ok_ = false;
};

// Writes an entry's decoded bytes to the output and keeps their count and CRC-32: stored
// bytes as they come, deflated ones through an inflater whose output buffer grows to what the
// next chunk needs (never past the caps above). Bytes after the end of the deflate data are
// not output.
class TEntryWriter final {
 public:
  TEntryWriter(const TEntryData& data, TArcOutput& output)
      : data_(data), output_(output), deflated_(data.method == kMethodDeflated) {
    if (deflated_ && !inflater_.Ok()) {
      throw std::bad_alloc();
    }
    decoded_.crc = 0;  // the CRC-32 of no bytes
  }

  // Decodes one chunk of the entry's data (deciphered already); false when the data are
  // damaged or the output refuses them.
  bool Put(std::span<std::uint8_t> in) {
    return deflated_ ? Inflate(in) : Emit(in.data(), in.size());
  }

  const TDecodedData& Decoded() const { return decoded_; }

 private:
  bool Emit(const std::uint8_t* bytes, std::size_t size) {
    decoded_.crc = platform::Crc32(decoded_.crc, std::span(bytes, size));
    if (output_.Write(std::span(bytes, size)) != size) {
      return false;
    }
    decoded_.written += size;
    return true;
  }

  bool Inflate(std::span<std::uint8_t> in) {
    if (stream_ended_) {
      return true;
    }
    const std::uint64_t chunk = in.size();
    const std::size_t wanted = static_cast<std::size_t>(std::min(
        {OutputEstimate(data_, chunk), std::uint64_t{kMaxOutputBuffer}, chunk * kMaxDeflateRatio}));
    if (wanted > out_size_) {
      out_buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(wanted);
      out_size_ = wanted;
    }
    z_stream& z = inflater_.Stream();
    z.next_in = in.data();
    z.avail_in = static_cast<uInt>(in.size());
    do {
      z.next_out = out_buffer_.get();
      z.avail_out = static_cast<uInt>(out_size_);
      const int result = inflate(&z, Z_NO_FLUSH);
      const std::size_t produced = out_size_ - z.avail_out;
      if (result == Z_BUF_ERROR && produced == 0) {
        break;  // everything of this chunk is out; the next chunk goes on
      }
      if (result < 0 || result == Z_NEED_DICT) {
        return false;
      }
      if (!Emit(out_buffer_.get(), produced)) {
        return false;
      }
      if (result == Z_STREAM_END) {
        stream_ended_ = true;
        break;
      }
    } while (z.avail_in > 0 || z.avail_out == 0);
    return true;
  }

  const TEntryData& data_;
  TArcOutput& output_;
  const bool deflated_;
  TInflater inflater_;
  std::unique_ptr<std::uint8_t[]> out_buffer_;
  std::size_t out_size_ = 0;
  bool stream_ended_ = false;
  TDecodedData decoded_;
};

// Keys `decrypter` for an encrypted entry: the password given, then, while the header's check
// byte disagrees and the caller can ask, each password the caller gives. False when the entry
// is to be skipped or its header cannot be read.
bool KeyDecrypter(platform::TPositionedStream& stream, const TEntryData& data,
                  const std::string& password, const TDecodeCallbacks& callbacks,
                  std::optional<TPkwareDecrypter>& decrypter) {
  if (data.size < kEncryptionHeaderSize) {
    return false;
  }
  std::uint8_t stored_header[kEncryptionHeaderSize];
  if (stream.ReadAt(data.start, stored_header) != kEncryptionHeaderSize) {
    return false;
  }
  while (true) {
    decrypter.emplace(password);
    std::uint8_t header[kEncryptionHeaderSize];
    std::copy(std::begin(stored_header), std::end(stored_header), header);
    decrypter->Decrypt(header);
    if (header[kEncryptionHeaderSize - 1] == data.password_check || !callbacks.ask_password) {
      return true;
    }
    const TPasswordAnswer answer = callbacks.ask_password();
    if (answer == TPasswordAnswer::Skip) {
      return false;
    }
    if (answer == TPasswordAnswer::UseAsIs) {
      return true;
    }
  }
}

}  // namespace

bool PasswordOpens(platform::TPositionedStream& stream, const TEntryData& data,
                   const std::string& password) {
  std::uint8_t header[kEncryptionHeaderSize];
  if (data.size < kEncryptionHeaderSize ||
      stream.ReadAt(data.start, header) != kEncryptionHeaderSize) {
    return false;
  }
  TPkwareDecrypter decrypter(password);
  decrypter.Decrypt(header);
  return header[kEncryptionHeaderSize - 1] == data.password_check;
}

std::optional<TDecodedData> DecodeEntryData(platform::TPositionedStream& stream,
                                            const TEntryData& data, const std::string& password,
                                            const TDecodeCallbacks& callbacks, TArcOutput& output) {
  std::uint64_t compressed = data.size;
  std::uint64_t data_position = data.start;
  std::optional<TPkwareDecrypter> decrypter;
  if (data.encrypted) {
    if (!KeyDecrypter(stream, data, password, callbacks, decrypter)) {
      return std::nullopt;
    }
    compressed -= kEncryptionHeaderSize;
    data_position += kEncryptionHeaderSize;
  }
  TEntryWriter writer(data, output);
  // An entry claiming more bytes than the file holds fails at the read that crosses the end;
  // the input buffer need not be larger than what the file can give before that.
  const std::uint64_t size = stream.Size();
  const std::uint64_t in_file = size > data_position ? size - data_position : 0;
  const std::size_t input_size =
      static_cast<std::size_t>(std::min({std::uint64_t{kBaseSize}, compressed, in_file + 1}));
  const auto input =
      std::make_unique_for_overwrite<std::uint8_t[]>(std::max<std::size_t>(input_size, 1));

  std::uint64_t consumed = 0;
  while (consumed < compressed) {
    if (callbacks.progress && !callbacks.progress(consumed, data.size)) {
      break;
    }
    std::uint64_t chunk = std::min<std::uint64_t>(kBaseSize, compressed - consumed);
    const std::uint64_t memory_limit = AvailableMemory() / kMemoryShare;
    while (chunk >= kMinChunk && OutputEstimate(data, chunk) >= memory_limit) {
      chunk /= 2;
    }
    if (chunk > input_size) {
      return std::nullopt;  // the chunk reaches past the end of the file
    }
    const std::span<std::uint8_t> in(input.get(), static_cast<std::size_t>(chunk));
    if (stream.ReadAt(data_position + consumed, in) != in.size()) {
      return std::nullopt;
    }
    if (decrypter) {
      decrypter->Decrypt(in);
    }
    if (!writer.Put(in)) {
      return std::nullopt;
    }
    consumed += chunk;
  }
  return writer.Decoded();
}

}  // namespace archive
