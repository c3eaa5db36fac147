#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace {

// Code page 850 and 1252 tables as published by their vendor.
TEST(CodePage, OemNamesBecomeAnsi) {
  EXPECT_EQ(platform::Oem850ToAnsi("caf\x82"), "caf\xE9");        // e acute
  EXPECT_EQ(platform::Oem850ToAnsi("\x87\x80"), "\xE7\xC7");      // c cedilla, C cedilla
  EXPECT_EQ(platform::Oem850ToAnsi("\xC9"), "?");                 // box drawing: not in 1252
  EXPECT_EQ(platform::Oem850ToAnsi("plain/name.txt"), "plain/name.txt");
  // The system's conversion, on a French Windows as on a host without code pages.
  EXPECT_EQ(platform::OemToAnsi("Soci\x82t\x82/\x87" "a.txt"), "Soci\xE9t\xE9/\xE7" "a.txt");
}

TEST(CodePage, AnsiRoundTripsThroughUtf8) {
  EXPECT_EQ(platform::AnsiToUtf8("\x80 \xE9"), "\xE2\x82\xAC \xC3\xA9");  // euro, e acute
  EXPECT_EQ(platform::Utf8ToAnsi("\xE2\x82\xAC \xC3\xA9"), "\x80 \xE9");
  EXPECT_EQ(platform::Utf8ToAnsi("\xE4\xB8\xAD"), "?");  // CJK: not in 1252
  EXPECT_EQ(platform::Utf8ToAnsi(""), "");
}

}  // namespace

namespace {

TEST(CodePage, AnsiRoundTripsThroughUtf16) {
  EXPECT_EQ(platform::AnsiToUtf16("\x80 \xE9 \x9C"), u"\u20AC \u00E9 \u0153");  // euro, e, oe
  EXPECT_EQ(platform::Utf16ToAnsi(u"\u20AC \u00E9 \u0153"), "\x80 \xE9 \x9C");
  EXPECT_EQ(platform::Utf16ToAnsi(u"\u4E2D"), "?");                  // CJK: not in 1252
  EXPECT_EQ(platform::Utf16ToAnsi(std::u16string(1, 0xD800)), "?");  // unpaired surrogate
  EXPECT_EQ(platform::AnsiToUtf16(""), u"");
}

}  // namespace
