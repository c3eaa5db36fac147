#include "platform/shell_link_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/byte_order.h"
#include "platform/error.h"

namespace {

using platform::DecodeShellLink;
using platform::EncodeShellLink;
using platform::TShellLinkData;

std::vector<std::uint8_t> FromHex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  std::string digits;
  for (const char c : hex) {
    if (c != ' ' && c != '\n') {
      digits += c;
    }
  }
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// A whole link to "C:\a" in "C:\", laid out by hand from Microsoft's published format:
// header, LinkInfo (header 0x24 bytes, VolumeID of 0x11 bytes for a fixed drive with an
// empty label, "C:\a" and an empty suffix in the code page, then both again in UTF-16),
// the WORKING_DIR string of 3 UTF-16 characters, and the terminal block.
TEST(ShellLinkFormat, EncodesTheDocumentedLayout) {
  const std::vector<std::uint8_t> expected = FromHex(
      // header: size, CLSID {00021401-0000-0000-C000-000000000046}, flags HasLinkInfo |
      // HasWorkingDir | IsUnicode, attributes, three times, file size, icon index
      "4c000000 01140200 00000000 c0000000 00000046 92000000 00000000"
      "0000000000000000 0000000000000000 0000000000000000 00000000 00000000"
      // show command SW_SHOWNORMAL, hot key, reserved
      "01000000 0000 0000 00000000 00000000"
      // LinkInfo: size 0x47, header size 0x24, flags, VolumeID at 0x24, LocalBasePath at 0x35,
      // no network link, CommonPathSuffix at 0x3a, Unicode path at 0x3b, Unicode suffix at 0x45
      "47000000 24000000 01000000 24000000 35000000 00000000 3a000000 3b000000 45000000"
      // VolumeID: size 0x11, DRIVE_FIXED, serial 0, label at 0x10, the empty label
      "11000000 03000000 00000000 10000000 00"
      "433a5c6100 00 43003a005c0061000000 0000"
      // WORKING_DIR: 3 characters "C:\"
      "0300 43003a005c00"
      "00000000");
  EXPECT_EQ(EncodeShellLink({"C:\\a", "C:\\"}), expected);
}

TEST(ShellLinkFormat, HeaderFlagsFollowWhatIsSet) {
  struct TCase {
    TShellLinkData link;
    std::uint32_t flags;
    std::size_t size;  // bytes of the whole link
  };
  const TCase cases[] = {
      {{"http://www.software-zelmoric.example/", "http:"}, 0x92, 0},
      {{"D:\\Q.EXE", ""}, 0x82, 0},
      {{"", "D:\\"}, 0x90, platform::kShellLinkHeaderSize + 2 + 6 + 4},
      {{"", ""}, 0x80, platform::kShellLinkHeaderSize + 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.link.target_path + " | " + c.link.working_directory);
    const std::vector<std::uint8_t> bytes = EncodeShellLink(c.link);
    ASSERT_GE(bytes.size(), platform::kShellLinkHeaderSize);
    EXPECT_EQ(platform::LoadLE32(bytes, 0x00), 0x4Cu);
    EXPECT_EQ(platform::LoadLE32(bytes, 0x14), c.flags);
    EXPECT_EQ(platform::LoadLE32(bytes, 0x3C), 1u);  // SW_SHOWNORMAL
    if (c.size != 0) {
      EXPECT_EQ(bytes.size(), c.size);
    }
  }
  // A target without a drive letter lies on a drive of unknown type.
  const std::vector<std::uint8_t> web = EncodeShellLink({"http://x.example/", ""});
  EXPECT_EQ(platform::LoadLE32(web, 0x4C + 0x24 + 4), 0u);
}

TEST(ShellLinkFormat, DecodeInvertsEncode) {
  const TShellLinkData links[] = {
      {"D:\\ZELMORIC\\Soci\xE9t\xE9\\Quorvex.EXE", "D:\\ZELMORIC\\Soci\xE9t\xE9\\"},
      {"http://www.software-zelmoric.example/forum/viewforum.php?f=121", "http:"},
      {"D:\\\x80\\Q.EXE", ""},  // the euro sign, outside Latin-1
      {"", "C:\\"},
  };
  for (const TShellLinkData& link : links) {
    SCOPED_TRACE(link.target_path);
    const std::vector<std::uint8_t> bytes = EncodeShellLink(link);
    const TShellLinkData back = DecodeShellLink(bytes);
    EXPECT_EQ(back.target_path, link.target_path);
    EXPECT_EQ(back.working_directory, link.working_directory);
    EXPECT_EQ(EncodeShellLink(back), bytes);
  }
}

TEST(ShellLinkFormat, RefusesTextsNoLinkCanHold) {
  EXPECT_THROW(EncodeShellLink({std::string("D:\\a\0b", 6), ""}), platform::EPlatformError);
  EXPECT_THROW(EncodeShellLink({"D:\\", std::string("D:\0", 3)}), platform::EPlatformError);
  const std::string longest(platform::kMaxShellLinkText, 'a');
  EXPECT_NO_THROW(EncodeShellLink({longest, longest}));
  EXPECT_THROW(EncodeShellLink({"D:\\", longest + "a"}), platform::EPlatformError);
  EXPECT_THROW(EncodeShellLink({longest + "a", ""}), platform::EPlatformError);
}

TEST(ShellLinkFormat, DamagedLinksRaise) {
  const std::vector<std::uint8_t> good =
      EncodeShellLink({"D:\\ZELMORIC\\Quorvex_Plus\\Quorvex.EXE", "D:\\ZELMORIC\\"});
  // Every cut short: the terminal block is the last thing, so each prefix lacks something.
  for (std::size_t size = 0; size < good.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_THROW(DecodeShellLink(std::span(good.data(), size)), platform::EPlatformError);
  }

  const std::size_t info = platform::kShellLinkHeaderSize;
  const std::size_t info_size = platform::LoadLE32(good, info);
  const std::size_t strings = info + info_size;
  struct TPatch {
    std::size_t offset;
    std::uint32_t value;
    std::size_t width;  // bytes: 1, 2 or 4
  };
  struct TCase {
    const char* what;
    std::vector<TPatch> patches;
  };
  const auto last = static_cast<std::uint32_t>(info_size - 1);  // LinkInfo's last byte
  const TCase cases[] = {
      {"header size", {{0x00, 0x4D, 4}}},
      {"class id", {{0x04, 0x00021402, 4}}},
      {"an item-id list claimed but absent", {{0x14, 0x93, 4}}},
      {"LinkInfo larger than the file", {{info, 0x10000, 4}}},
      {"LinkInfo smaller than its header", {{info, 0x10, 4}}},
      {"LinkInfo header larger than the LinkInfo", {{info + 4, 0x1000, 4}}},
      {"VolumeID past the LinkInfo", {{info + 0x0C, 0x1000, 4}}},
      {"Unicode path past the LinkInfo", {{info + 0x1C, 0x1000, 4}}},
      {"Unicode path's last unit cut by the LinkInfo's end", {{info + 0x1C, last, 4}}},
      {"code-page path past the LinkInfo", {{info + 0x1C, 0, 4}, {info + 0x10, 0x1000, 4}}},
      {"code-page path without its NUL",
       {{info + 0x1C, 0, 4}, {info + 0x10, last, 4}, {info + last, 'x', 1}}},
      {"working directory longer than the file", {{strings, 0xFFFF, 2}}},
      {"an extra data block larger than the file", {{good.size() - 4, 0x100, 4}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> bad = good;
    for (const TPatch& patch : c.patches) {
      if (patch.width == 4) {
        platform::StoreLE32(bad, patch.offset, patch.value);
      } else if (patch.width == 2) {
        platform::StoreLE16(bad, patch.offset, static_cast<std::uint16_t>(patch.value));
      } else {
        bad[patch.offset] = static_cast<std::uint8_t>(patch.value);
      }
    }
    EXPECT_THROW(DecodeShellLink(bad), platform::EPlatformError);
  }
}

}  // namespace
