// dbtool's JSON: the library's documents with the tool's parse errors, typed reads and
// writer.

#include "tools/dbtool/json_value.h"

#include <gtest/gtest.h>

namespace dbtool {
namespace {

TEST(DbToolJson, WritesBackWhatItReadsInTheToolsOwnForm) {
  const struct {
    const char* text;
    const char* written;
  } kCases[] = {
      {R"( {"b": 1, "a": "x\"y", "c": [true, false, null], "d": {"e": -2.5}} )",
       R"({"b":1,"a":"x\"y","c":[true,false,null],"d":{"e":-2.5}})"},
      {"[]", "[]"},
      {"{}", "{}"},
      {R"("\u00e9\ud83d\ude00")", "\"\xC3\xA9\xF0\x9F\x98\x80\""},
      {R"("\b\f\n\r\t\u0001")", R"("\u0008\u000c\n\r\t\u0001")"},
      {"[2.0, 1e3, 0.1, 18446744073709551615]", "[2,1000,0.1,18446744073709551615]"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(WriteJson(ParseJson(c.text)), c.written) << c.text;
  }
  // AsInteger accepts a whole-valued double such as 1e3 as 1000, and 12345678901 shows that values
  // wider than 32 bits come back exactly.
  const TJson object = ParseJson(R"({"n": 12345678901, "f": 0.1, "w": 1e3, "s": "\u00e9\n"})");
  EXPECT_EQ(AsInteger(*Find(object, "n")), 12345678901);
  EXPECT_EQ(AsInteger(*Find(object, "w")), 1000);
  EXPECT_EQ(AsNumber(*Find(object, "f")), 0.1);
  EXPECT_EQ(AsString(*Find(object, "s")), "\xC3\xA9\n");
  EXPECT_EQ(Find(object, "missing"), nullptr);
}

// Every text here must throw EJsonError: truncated values, trailing commas, bad escapes, text
// after a complete value, numbers beyond double range, and NUL bytes. The 15-byte length keeps the
// embedded NUL and the second object in the string.
TEST(DbToolJson, RefusesMalformedTextSayingWhereAndWrongKinds) {
  for (const std::string& text : std::vector<std::string>{
           "", "{", "{\"a\"}", "[1,]", "\"open", "tru", "1 2", "{\"a\":1,}", "\"\\x\"", "01x",
           "1e400", "[-1e400]", std::string("{\"a\":1}\0{\"b\":2}", 15), std::string("\0", 1)}) {
    EXPECT_THROW(ParseJson(text), EJsonError) << text;
  }
  // The range error names both the offending literal and the member holding it, so "f" is reported
  // rather than the earlier "n".
  try {
    ParseJson(R"({"n": [1], "f": 1e400})");
    FAIL() << "1e400 read";
  } catch (const EJsonNumberRange& error) {
    EXPECT_EQ(error.Number(), "1e400");
    EXPECT_EQ(error.Member(), "f");
  }
  try {
    ParseJson("[1, \"a\xC3(\"]");
    FAIL() << "invalid UTF-8 accepted";
  } catch (const EJsonError& error) {
    EXPECT_STREQ(error.what(), "JSON: invalid UTF-8 in a string at character 8");
  }
  // The reader does not recurse, so deep nesting is no danger to it.
  const std::size_t depth = 100'000;
  // Nesting 100000 arrays deep still parses, and the outermost array holds exactly one item.
  EXPECT_EQ(Items(ParseJson(std::string(depth, '[') + std::string(depth, ']'))).size(), 1U);
  EXPECT_THROW(AsInteger(ParseJson("1.5")), EJsonError);
  // 9223372036854775808 is one past the largest int64_t, so AsInteger refuses it even though the
  // parser reads larger integers.
  EXPECT_THROW(AsInteger(ParseJson("9223372036854775808")), EJsonError);
  EXPECT_THROW(AsNumber(ParseJson("\"x\"")), EJsonError);
  EXPECT_THROW(Find(ParseJson("[]"), "a"), EJsonError);
}

}  // namespace
}  // namespace dbtool
