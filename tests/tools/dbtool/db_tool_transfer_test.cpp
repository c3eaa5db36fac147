// export and import end to end: a table with a field of every type goes out as CSV and as JSON
// lines and comes back into a new file exactly as it was (texts with commas, quotes, line
// breaks and accented letters, BLOB data, extreme numbers); the first bad line of an import is
// named by its line number and ends the command, the lines before it kept.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/dbtool/dbtool_test_util.h"

namespace dbtool {
namespace {

using dbtool::test::TRun;

class DbToolTransfer : public dbtool::test::TDbToolTest {
 protected:
  void SetUp() override {
    TDbToolTest::SetUp();
    std::ofstream(Path("schema.json")) << R"({"tables": [{"name": "T",
       "fields": [{"name": "ID", "type": "AutoInc"}, {"name": "S", "type": "String", "size": 30},
                  {"name": "Si", "type": "Smallint"}, {"name": "I", "type": "Integer"},
                  {"name": "W", "type": "Word"}, {"name": "B", "type": "Boolean"},
                  {"name": "F", "type": "Float"}, {"name": "C", "type": "Currency"},
                  {"name": "D", "type": "Date"}, {"name": "Ti", "type": "Time"},
                  {"name": "DT", "type": "DateTime"}, {"name": "Bl", "type": "Blob"},
                  {"name": "M", "type": "Memo"}, {"name": "G", "type": "Graphic"},
                  {"name": "FM", "type": "FmtMemo"}, {"name": "PO", "type": "ParadoxOle"},
                  {"name": "DO", "type": "DBaseOle"}, {"name": "TB", "type": "TypedBinary"},
                  {"name": "FC", "type": "FixedChar", "size": 5}, {"name": "L", "type": "Largeint"},
                  {"name": "OB", "type": "OraBlob"}, {"name": "OC", "type": "OraClob"}],
       "indexes": [{"name": "PK", "options": ["primary"], "fields": ["ID"]},
                   {"name": "ByS", "options": ["unique"], "fields": ["S"]}]}]})";
  }
  void Create(const std::string& name) {
    ASSERT_EQ(Run({"create", Path(name), "--schema", Path("schema.json"), "--password", "pw",
                   "--encrypt", "Twofish", "--compress"})
                  .code,
              0);
  }
  TRun Tool(std::vector<std::string> args, const std::string& input = {},
            bool show_progress = false) {
    args.insert(args.end(), {"--password", "pw"});
    return Run(args, input, show_progress);
  }
};

const char kRows[] =
    R"({"ID":0,"S":"a, \"b\"\r\nc été","Si":-32768,"I":2147483647,"W":65535,"B":true,"F":0.1,"C":-1234.5678,"D":"2015-12-15","Ti":"23:59:59.999","DT":"1899-12-30T00:00:00.000","Bl":"00ff0d0a2c22","M":"6869","G":"","FM":"01","PO":"02","DO":"03","TB":"04","FC":"ab,c","L":-9223372036854775808,"OB":"05","OC":"06"})"
    "\n"
    R"({"ID":7,"S":"","Si":0,"I":-1,"W":0,"B":false,"F":-1.7976931348623157e308,"C":0,"D":"0001-01-01","Ti":"00:00:00.000","DT":"9999-12-31T23:59:59.999","Bl":"","M":"","G":"89504e47","FM":"","PO":"","DO":"","TB":"","FC":"","L":9223372036854775807,"OB":"","OC":""})"
    "\n"
    R"({"ID":0,"S":"x","F":5e-324,"Bl":"22"})"
    "\n";

TEST_F(DbToolTransfer, ImportReadsBackWhatExportWrote) {
  Create("from");
  ASSERT_EQ(Tool({"insert", Path("from"), "T"}, kRows).code, 0);
  const std::string dumped = Tool({"dump", Path("from"), "T"}).out;
  for (const std::string format : {"csv", "jsonl"}) {
    SCOPED_TRACE(format);
    const TRun exported = Tool({"export", Path("from"), "T", "--format", format});
    ASSERT_EQ(exported.code, 0) << exported.err;
    Create("to_" + format);
    const TRun imported = Tool({"import", Path("to_" + format), "T", "--format", format},
                               exported.out);
    EXPECT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(imported.out, "3 records imported\n");
    EXPECT_EQ(Tool({"dump", Path("to_" + format), "T"}).out, dumped);
  }
  // The CSV form: a header of the names, texts quoted only where they must be, CRLF.
  const std::string csv = Tool({"export", Path("from"), "T", "--filter", "ID = 7"}).out;
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "ID,S,Si,I,W,B,F,C,D,Ti,DT,Bl,M,G,FM,PO,DO,TB,FC,L,OB,OC");
  EXPECT_NE(csv.find("\r\n7,,0,-1,0,false,"), std::string::npos) << csv;
  const std::string first = Tool({"export", Path("from"), "T", "--index", "ByS"}).out;
  EXPECT_NE(first.find("\r\n1,\"a, \"\"b\"\"\r\nc été\",-32768,"), std::string::npos) << first;
}

TEST_F(DbToolTransfer, ImportStopsAtTheFirstBadLineKeepingTheLinesBeforeIt) {
  struct TCase {
    const char* format;
    std::string input;
    const char* message;  // the whole error line
    const char* imported;
  };
  const TCase cases[] = {
      {"csv", "S,I\r\nx,1\r\ny,oops\r\nz,3\r\n",
       "dbtool: line 3: field 'I': 'oops' is not a number", "1 record imported\n"},
      {"csv", "S,I\nx,1\n\"y\nz\",2\n\"open,3\n",
       "dbtool: line 5: a quoted field is not closed", "2 records imported\n"},
      {"csv", "S,I\nx,1\nx,2\n", "dbtool: line 3: Invalid unique field value 'x'",
       "1 record imported\n"},
      {"csv", "S,I\nx,1,2\n", "dbtool: line 2: 3 fields where the header names 2",
       "0 records imported\n"},
      {"csv", "S,Nope\n", "dbtool: line 1: no field 'Nope' in the table", "0 records imported\n"},
      {"csv", "S\nab\"c\n", "dbtool: line 2: a quote inside an unquoted field",
       "0 records imported\n"},
      // A file saved in Windows-1252 rather than UTF-8: refused, not imported as "?".
      {"csv", "S,I\nx,1\n\xE9t\xE9,2\n", "dbtool: line 3: the text is not UTF-8",
       "1 record imported\n"},
      {"jsonl", "{\"S\":\"x\"}\n\n{\"S\":\"y\",\"I\":1.5}\n{\"S\":\"z\"}\n", "dbtool: line 3: ",
       "1 record imported\n"},
  };
  int k = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string file = "db" + std::to_string(k++);
    Create(file);
    const TRun run = Tool({"import", Path(file), "T", "--format", c.format}, c.input);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, c.imported);
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    EXPECT_NE(run.err.find("the lines after it were not read"), std::string::npos);
    EXPECT_EQ(Tool({"check", Path(file)}).code, 0);
  }
  // The lines before the bad one are in the table.
  const std::string kept = Tool({"export", Path("db1"), "T", "--format", "jsonl"}).out;
  EXPECT_NE(kept.find(R"("S":"x")"), std::string::npos) << kept;
  EXPECT_NE(kept.find(R"("S":"y\nz")"), std::string::npos) << kept;
  EXPECT_EQ(kept.find(R"("S":"open)"), std::string::npos) << kept;
}

TEST_F(DbToolTransfer, LongWorkShowsItsProgressOnStandardErrorOnly) {
  Create("db");
  const std::string rows = "{\"S\":\"a\"}\n{\"S\":\"b\"}\n{\"S\":\"c\"}\n";
  struct TCase {
    std::vector<std::string> args;
    const char* progress;  // the whole of standard error
    const char* out;
  };
  const TCase cases[] = {
      // Without a known total the count alone, redrawn every thousand lines and at the start.
      {{"import", Path("db"), "T", "--format", "jsonl"}, "\rimport: 1\n", "3 records imported\n"},
      {{"update", Path("db"), "T", "--filter", "True", "--set", R"({"I":5})"},
       "\rupdate: 1/3 (33%)\rupdate: 2/3 (66%)\rupdate: 3/3 (100%)\n", "3 records updated\n"},
      {{"delete", Path("db"), "T", "--filter", "I = 5"},
       "\rdelete: 1/3 (33%)\rdelete: 2/3 (66%)\rdelete: 3/3 (100%)\n", "3 records deleted\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const TRun run = Tool(c.args, rows, true);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, c.progress);
    EXPECT_EQ(run.out, c.out);
  }
  // Where standard error is not a terminal nothing is drawn.
  EXPECT_EQ(Tool({"import", Path("db"), "T", "--format", "jsonl"}, rows).err, "");
}

}  // namespace
}  // namespace dbtool
