#pragma once
// The codec of a shell-link (.lnk) file in Microsoft's published binary format
// [MS-SHLLINK]. TShellLink writes its links through EncodeShellLink; tests read them back with
// DecodeShellLink. A link holds a target path and a working directory and nothing else: no
// item-id list, no description, arguments or icon.
//
// Layout written, all integers little-endian:
//   header (kShellLinkHeaderSize bytes)
//   LinkInfo, when the target is not empty: header of kLinkInfoHeaderSize bytes, a VolumeID,
//     then the target as LocalBasePath (Windows-1252, NUL-terminated), an empty
//     CommonPathSuffix, the target again as LocalBasePathUnicode (UTF-16, NUL-terminated) and
//     an empty CommonPathSuffixUnicode
//   WORKING_DIR StringData, when the working directory is not empty: a 16-bit count of UTF-16
//     units, then the units, without NUL
//   the terminal block (a 32-bit zero)
//
// Every constant below is frozen: Windows, Wine and every other reader of .lnk files read
// them as they stand.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct TShellLinkData {
  std::string target_path;        // Windows-1252, Windows form ("D:\Apps\Quorvex.EXE") or a URL
  std::string working_directory;  // Windows-1252; "" when the link sets none
};

// --- Shell-link header ---
constexpr std::size_t kShellLinkHeaderSize = 0x4C;
// CLSID {00021401-0000-0000-C000-000000000046} in its stored order: the first three groups
// little-endian, the last eight bytes as written.
constexpr std::array<std::uint8_t, 16> kShellLinkClassId = {
    0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Byte offsets inside the header.
constexpr std::size_t kHeaderSizeOffset = 0;                                         // uint32
constexpr std::size_t kClassIdOffset = kHeaderSizeOffset + 4;                        // 16 bytes
constexpr std::size_t kLinkFlagsOffset = kClassIdOffset + kShellLinkClassId.size();  // uint32
constexpr std::size_t kFileAttributesOffset = kLinkFlagsOffset + 4;                  // uint32
constexpr std::size_t kCreationTimeOffset = kFileAttributesOffset + 4;               // FILETIME
constexpr std::size_t kAccessTimeOffset = kCreationTimeOffset + 8;                   // FILETIME
constexpr std::size_t kWriteTimeOffset = kAccessTimeOffset + 8;                      // FILETIME
constexpr std::size_t kFileSizeOffset = kWriteTimeOffset + 8;                        // uint32
constexpr std::size_t kIconIndexOffset = kFileSizeOffset + 4;                        // int32
constexpr std::size_t kShowCommandOffset = kIconIndexOffset + 4;                     // uint32
constexpr std::size_t kHotKeyOffset = kShowCommandOffset + 4;                        // uint16
constexpr std::size_t kReservedOffset = kHotKeyOffset + 2;  // 2 + 4 + 4 zero bytes
static_assert(kLinkFlagsOffset == 0x14);
static_assert(kShowCommandOffset == 0x3C);
static_assert(kReservedOffset + 10 == kShellLinkHeaderSize);

// LinkFlags bits.
constexpr std::uint32_t kHasLinkTargetIdList = 0x00000001;
constexpr std::uint32_t kHasLinkInfo = 0x00000002;
constexpr std::uint32_t kHasName = 0x00000004;
constexpr std::uint32_t kHasRelativePath = 0x00000008;
constexpr std::uint32_t kHasWorkingDir = 0x00000010;
constexpr std::uint32_t kHasArguments = 0x00000020;
constexpr std::uint32_t kHasIconLocation = 0x00000040;
constexpr std::uint32_t kIsUnicode = 0x00000080;

constexpr std::uint32_t kShowNormal = 1;  // SW_SHOWNORMAL

// --- LinkInfo ---
// Byte offsets inside the LinkInfo header, relative to the start of the LinkInfo.
constexpr std::size_t kLinkInfoSizeOffset = 0;                                 // uint32
constexpr std::size_t kLinkInfoHeaderSizeOffset = kLinkInfoSizeOffset + 4;     // uint32
constexpr std::size_t kLinkInfoFlagsOffset = kLinkInfoHeaderSizeOffset + 4;    // uint32
constexpr std::size_t kVolumeIdOffsetOffset = kLinkInfoFlagsOffset + 4;        // uint32
constexpr std::size_t kLocalBasePathOffsetOffset = kVolumeIdOffsetOffset + 4;  // uint32
constexpr std::size_t kCommonNetworkRelativeLinkOffsetOffset =
    kLocalBasePathOffsetOffset + 4;  // uint32
constexpr std::size_t kCommonPathSuffixOffsetOffset =
    kCommonNetworkRelativeLinkOffsetOffset + 4;  // uint32
// The header without the two Unicode offsets ends here; readers then find no Unicode paths.
constexpr std::size_t kLinkInfoShortHeaderSize = kCommonPathSuffixOffsetOffset + 4;
constexpr std::size_t kLocalBasePathOffsetUnicodeOffset = kLinkInfoShortHeaderSize;  // uint32
constexpr std::size_t kCommonPathSuffixOffsetUnicodeOffset =
    kLocalBasePathOffsetUnicodeOffset + 4;  // uint32
constexpr std::size_t kLinkInfoHeaderSize = kCommonPathSuffixOffsetUnicodeOffset + 4;
static_assert(kLinkInfoShortHeaderSize == 0x1C);
static_assert(kLinkInfoHeaderSize == 0x24);

// LinkInfoFlags bit: VolumeID and LocalBasePath are present.
constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x00000001;

// --- VolumeID, written with an empty label right after its header ---
constexpr std::size_t kVolumeIdSizeOffset = 0;                                  // uint32
constexpr std::size_t kDriveTypeOffset = kVolumeIdSizeOffset + 4;               // uint32
constexpr std::size_t kDriveSerialNumberOffset = kDriveTypeOffset + 4;          // uint32
constexpr std::size_t kVolumeLabelOffsetOffset = kDriveSerialNumberOffset + 4;  // uint32
constexpr std::size_t kVolumeIdHeaderSize = kVolumeLabelOffsetOffset + 4;
static_assert(kVolumeIdHeaderSize == 0x10);
constexpr std::size_t kVolumeIdSize = kVolumeIdHeaderSize + 1;  // header and the label's NUL

constexpr std::uint32_t kDriveUnknown = 0;  // DRIVE_UNKNOWN: a target without a drive letter
constexpr std::uint32_t kDriveFixed = 3;    // DRIVE_FIXED

// --- StringData and ExtraData ---
constexpr std::size_t kStringDataCountSize = 2;  // uint16 count of characters
constexpr std::size_t kTerminalBlockSize = 4;    // a uint32 below 4 ends the extra data

// The longest target path or working directory a link holds, in characters: the count of a
// StringData is 16 bits wide.
constexpr std::size_t kMaxShellLinkText = 0xFFFF;

// Encodes `link`. Raises EPlatformError when a text holds a NUL character (no reader could
// find its end) or is longer than kMaxShellLinkText.
std::vector<std::uint8_t> EncodeShellLink(const TShellLinkData& link);

// Decodes the target path (LocalBasePathUnicode when present, else LocalBasePath followed by
// CommonPathSuffix) and the working directory of a link; the other parts are checked and
// skipped. Raises EPlatformError "Damaged shell link: ..." on short or inconsistent input.
TShellLinkData DecodeShellLink(std::span<const std::uint8_t> bytes);

}  // namespace platform
