/*
 * Encodes and decodes .lnk bytes. Encoding checks both texts first, writes a header whose flags
 * announce which optional parts follow, then the LinkInfo for a non-empty target, the
 * working-directory StringData and a terminal zero. Decoding walks the same order with a running
 * position, checking each length with Need before reading, and skips the item-id list, the
 * unneeded strings and the extra data blocks. Every malformed input ends in Damaged's error.
 */
#include "platform/shell_link_format.h"

#include <algorithm>
#include <string_view>

#include "platform/byte_order.h"
#include "platform/code_page.h"
#include "platform/error.h"

namespace platform {
namespace {

constexpr std::size_t kUtf16UnitSize = 2;

[[noreturn]] void Damaged(const std::string& what) {
  throw EPlatformError("Damaged shell link: " + what);
}

// Runs before any byte is built, so a bad text raises with nothing written; the length limit keeps
// the StringData's 16-bit count from overflowing.
void CheckText(const std::string& text, const char* what) {
  if (text.find('\0') != std::string::npos) {
    throw EPlatformError(std::string("A shortcut's ") + what + " cannot hold a NUL character");
  }
  if (text.size() > kMaxShellLinkText) {
    throw EPlatformError(std::string("A shortcut's ") + what + " is too long");
  }
}

// Only the shape "X:" is tested: "D:\Apps" gives true, while "\\server\x" or "C" give false; the
// result picks the drive type stored in the VolumeID.
bool HasDriveLetter(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// Each unit goes out as two little-endian bytes from `offset`; the caller sized `bytes` for them,
// and no terminator is added here.
void StoreUtf16(std::span<std::uint8_t> bytes, std::size_t offset, std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    StoreLE16(bytes, offset + kUtf16UnitSize * i, text[i]);
  }
}

// The LinkInfo of a local target. Its size stays far below 2^32: the target is at most
// kMaxShellLinkText characters.
std::vector<std::uint8_t> EncodeLinkInfo(const std::string& target) {
  // The parts follow one another in the order of these offsets. For target "C:\a": VolumeID at
  // 0x24, LocalBasePath at 0x24+0x11=0x35, CommonPathSuffix at 0x35+5=0x3A, LocalBasePathUnicode
  // at 0x3B, CommonPathSuffixUnicode at 0x3B+2*5=0x45, size 0x47.
  const std::u16string wide = AnsiToUtf16(target);
  const std::size_t volume_id = kLinkInfoHeaderSize;
  const std::size_t local_base_path = volume_id + kVolumeIdSize;
  // The +1 is the ANSI path's NUL; the empty CommonPathSuffix is a single NUL byte, hence the next
  // +1.
  const std::size_t common_path_suffix = local_base_path + target.size() + 1;
  const std::size_t local_base_path_unicode = common_path_suffix + 1;
  const std::size_t common_path_suffix_unicode =
      local_base_path_unicode + kUtf16UnitSize * (wide.size() + 1);
  const std::size_t size = common_path_suffix_unicode + kUtf16UnitSize;

  std::vector<std::uint8_t> info(size, 0);  // every NUL terminator is already in place
  const std::span<std::uint8_t> out(info);
  StoreLE32(out, kLinkInfoSizeOffset, static_cast<std::uint32_t>(size));
  StoreLE32(out, kLinkInfoHeaderSizeOffset, static_cast<std::uint32_t>(kLinkInfoHeaderSize));
  StoreLE32(out, kLinkInfoFlagsOffset, kVolumeIdAndLocalBasePath);
  StoreLE32(out, kVolumeIdOffsetOffset, static_cast<std::uint32_t>(volume_id));
  StoreLE32(out, kLocalBasePathOffsetOffset, static_cast<std::uint32_t>(local_base_path));
  StoreLE32(out, kCommonNetworkRelativeLinkOffsetOffset, 0);
  StoreLE32(out, kCommonPathSuffixOffsetOffset, static_cast<std::uint32_t>(common_path_suffix));
  StoreLE32(out, kLocalBasePathOffsetUnicodeOffset,
            static_cast<std::uint32_t>(local_base_path_unicode));
  StoreLE32(out, kCommonPathSuffixOffsetUnicodeOffset,
            static_cast<std::uint32_t>(common_path_suffix_unicode));

  const std::span<std::uint8_t> volume = out.subspan(volume_id, kVolumeIdSize);
  StoreLE32(volume, kVolumeIdSizeOffset, static_cast<std::uint32_t>(kVolumeIdSize));
  StoreLE32(volume, kDriveTypeOffset, HasDriveLetter(target) ? kDriveFixed : kDriveUnknown);
  StoreLE32(volume, kDriveSerialNumberOffset, 0);
  // The empty label follows the VolumeID header.
  StoreLE32(volume, kVolumeLabelOffsetOffset, static_cast<std::uint32_t>(kVolumeIdHeaderSize));

  // The ANSI copy ends just before the zero byte left as its NUL.
  std::copy(target.begin(), target.end(), info.begin() + local_base_path);
  StoreUtf16(out, local_base_path_unicode, wide);
  return info;
}

void AppendStringData(std::vector<std::uint8_t>& out, const std::string& text) {
  const std::u16string wide = AnsiToUtf16(text);
  const std::size_t at = out.size();
  out.resize(at + kStringDataCountSize + kUtf16UnitSize * wide.size());
  // The count is in UTF-16 units and the units follow without a terminator; CheckText already
  // bounded the length.
  StoreLE16(out, at, static_cast<std::uint16_t>(wide.size()));
  StoreUtf16(out, at + kStringDataCountSize, wide);
}

// Reading side: every offset is checked against the span before it is used.

void Need(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count,
          const char* what) {
  // Tests offset first, then compares count with the remaining room, so offset + count is never
  // formed and cannot wrap: offset 10, count 5 on 12 bytes gives 5 > 2 and raises.
  if (offset > bytes.size() || count > bytes.size() - offset) {
    Damaged(std::string(what) + " runs past the end");
  }
}

// The span is the LinkInfo alone, so a path without a zero byte raises instead of running into the
// rest of the file.
std::string ReadAnsiZ(std::span<const std::uint8_t> info, std::size_t offset) {
  Need(info, offset, 1, "a path");
  const auto begin = info.begin() + static_cast<std::ptrdiff_t>(offset);
  const auto end = std::find(begin, info.end(), std::uint8_t{0});
  if (end == info.end()) {
    Damaged("a path has no terminating NUL");
  }
  return std::string(begin, end);
}

std::u16string ReadUtf16Z(std::span<const std::uint8_t> info, std::size_t offset) {
  std::u16string text;
  // Steps two bytes at a time, checking each unit before loading it; a missing terminator ends in
  // Need's raise.
  for (std::size_t at = offset;; at += kUtf16UnitSize) {
    Need(info, at, kUtf16UnitSize, "a wide path");
    const char16_t unit = LoadLE16(info, at);
    if (unit == 0) {
      return text;
    }
    text += unit;
  }
}

std::string DecodeLinkInfo(std::span<const std::uint8_t> info) {
  // The caller checked at least the short header, so the fields below 0x1C can be read; the header
  // size decides whether the Unicode offsets exist.
  const std::uint32_t header_size = LoadLE32(info, kLinkInfoHeaderSizeOffset);
  if (header_size < kLinkInfoShortHeaderSize || header_size > info.size()) {
    Damaged("wrong LinkInfo header size");
  }
  if ((LoadLE32(info, kLinkInfoFlagsOffset) & kVolumeIdAndLocalBasePath) == 0) {
    return {};  // a network target: no local path to give
  }
  // Only the VolumeID's bounds are checked; its contents are not used.
  Need(info, LoadLE32(info, kVolumeIdOffsetOffset), kVolumeIdHeaderSize, "the VolumeID");
  // Unicode offsets are read only from a full header; a zero base offset means none was stored,
  // and the ANSI fields are used instead.
  if (header_size >= kLinkInfoHeaderSize) {
    const std::uint32_t base = LoadLE32(info, kLocalBasePathOffsetUnicodeOffset);
    const std::uint32_t suffix = LoadLE32(info, kCommonPathSuffixOffsetUnicodeOffset);
    if (base != 0) {
      std::u16string wide = ReadUtf16Z(info, base);
      if (suffix != 0) {
        wide += ReadUtf16Z(info, suffix);
      }
      return Utf16ToAnsi(wide);
    }
  }
  // Base and suffix are concatenated; the encoder writes an empty suffix, so its links give the
  // base path alone.
  return ReadAnsiZ(info, LoadLE32(info, kLocalBasePathOffsetOffset)) +
         ReadAnsiZ(info, LoadLE32(info, kCommonPathSuffixOffsetOffset));
}

}  // namespace

std::vector<std::uint8_t> EncodeShellLink(const TShellLinkData& link) {
  CheckText(link.target_path, "target path");
  CheckText(link.working_directory, "working directory");

  // IsUnicode is always set, so the StringData below is counted in UTF-16 units.
  std::uint32_t flags = kIsUnicode;
  // An empty target writes no LinkInfo and leaves its flag clear, which the decoder reads back as
  // an empty target.
  if (!link.target_path.empty()) {
    flags |= kHasLinkInfo;
  }
  if (!link.working_directory.empty()) {
    flags |= kHasWorkingDir;
  }
  // Attributes, times, size, icon index, hot key and the reserved fields stay zero.
  std::vector<std::uint8_t> out(kShellLinkHeaderSize, 0);
  // The header size and class id are what DecodeShellLink checks to recognise a link.
  StoreLE32(out, kHeaderSizeOffset, static_cast<std::uint32_t>(kShellLinkHeaderSize));
  std::copy(kShellLinkClassId.begin(), kShellLinkClassId.end(), out.begin() + kClassIdOffset);
  StoreLE32(out, kLinkFlagsOffset, flags);
  StoreLE32(out, kShowCommandOffset, kShowNormal);

  if (!link.target_path.empty()) {
    const std::vector<std::uint8_t> info = EncodeLinkInfo(link.target_path);
    out.insert(out.end(), info.begin(), info.end());
  }
  if (!link.working_directory.empty()) {
    AppendStringData(out, link.working_directory);
  }
  // Four zero bytes: the terminal block that ends the extra data.
  out.resize(out.size() + kTerminalBlockSize, 0);
  return out;
}

TShellLinkData DecodeShellLink(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kShellLinkHeaderSize) {
    Damaged("shorter than its header");
  }
  if (LoadLE32(bytes, kHeaderSizeOffset) != kShellLinkHeaderSize ||
      !std::equal(kShellLinkClassId.begin(), kShellLinkClassId.end(),
                  bytes.begin() + kClassIdOffset)) {
    Damaged("not a shell-link header");
  }
  const std::uint32_t flags = LoadLE32(bytes, kLinkFlagsOffset);
  std::size_t pos = kShellLinkHeaderSize;

  // The item-id list is a 16-bit size followed by that many bytes, skipped unread.
  if ((flags & kHasLinkTargetIdList) != 0) {
    Need(bytes, pos, 2, "the item-id list");
    const std::size_t size = LoadLE16(bytes, pos);
    pos += 2;
    Need(bytes, pos, size, "the item-id list");
    pos += size;
  }

  TShellLinkData link;
  if ((flags & kHasLinkInfo) != 0) {
    // The short header is checked first so the size field can be read; a size below it could not
    // hold that header.
    Need(bytes, pos, kLinkInfoShortHeaderSize, "the LinkInfo");
    const std::size_t size = LoadLE32(bytes, pos + kLinkInfoSizeOffset);
    if (size < kLinkInfoShortHeaderSize) {
      Damaged("wrong LinkInfo size");
    }
    Need(bytes, pos, size, "the LinkInfo");
    link.target_path = DecodeLinkInfo(bytes.subspan(pos, size));
    pos += size;
  }

  // The StringData structures follow in this order, each present when its flag is set.
  const std::size_t unit_size = (flags & kIsUnicode) != 0 ? kUtf16UnitSize : 1;
  for (const std::uint32_t flag :
       {kHasName, kHasRelativePath, kHasWorkingDir, kHasArguments, kHasIconLocation}) {
    if ((flags & flag) == 0) {
      continue;
    }
    Need(bytes, pos, kStringDataCountSize, "a string");
    const std::size_t count = LoadLE16(bytes, pos);
    pos += kStringDataCountSize;
    // With IsUnicode clear each character is one byte, so the working directory is copied as it
    // stands.
    Need(bytes, pos, count * unit_size, "a string");
    // Only the working directory is kept; the other strings are checked and skipped.
    if (flag == kHasWorkingDir) {
      if (unit_size == 1) {
        link.working_directory.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                                      bytes.begin() + static_cast<std::ptrdiff_t>(pos + count));
      } else {
        std::u16string wide(count, u'\0');
        for (std::size_t i = 0; i < count; ++i) {
          wide[i] = LoadLE16(bytes, pos + kUtf16UnitSize * i);
        }
        link.working_directory = Utf16ToAnsi(wide);
      }
    }
    pos += count * unit_size;
  }

  // Extra data blocks up to the terminal block.
  for (;;) {
    // Each block starts with its own 32-bit size; a value below 4, such as the zero terminal
    // block, stops the walk, and any bytes after it are ignored.
    Need(bytes, pos, kTerminalBlockSize, "the extra data");
    const std::size_t block_size = LoadLE32(bytes, pos);
    if (block_size < kTerminalBlockSize) {
      break;
    }
    Need(bytes, pos, block_size, "an extra data block");
    pos += block_size;
  }
  return link;
}

}  // namespace platform
