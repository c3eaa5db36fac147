// The command-line tool end to end on files in a temporary folder: create from a schema,
// insert and dump round trips for every cipher, schema and table listings, check findings,
// and the exit codes; dump and insert on the cursor path: the password and the login dialog,
// a read-only file, and the cursor's index order.

#include "tools/dbtool/db_tool.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "database/access/database.h"
#include "database/access/session.h"
#include "platform/byte_order.h"
#include "platform/file_system.h"
#include "tests/database/access/access_test_util.h"
#include "tests/tools/dbtool/dbtool_test_util.h"

namespace dbtool {
namespace {

using namespace database::access;

namespace fs = std::filesystem;

using dbtool::test::TRun;

// Drives the dbtool command line end to end through Run, which returns the exit code, standard
// output and standard error, on files made in the fixture's folder. SetUp writes a schema with one
// table holding every field kind, a primary key and a unique case-insensitive name index, plus an
// unindexed Config table. Most tests create db from it, insert kRecords, and read it back through
// dump, schema, tables or check. Bytes returns a file image as a string, so tests can show that a
// refused command wrote nothing. Here exit 1 goes with failed input lines or check findings, and
// exit 2 with a refused command.
class DbTool : public dbtool::test::TDbToolTest {
 protected:
  void SetUp() override {
    TDbToolTest::SetUp();
    std::ofstream(Path("schema.json")) << R"({"tables": [
      {"name": "Societe",
       "fields": [{"name": "ID", "type": "AutoInc"}, {"name": "Nom", "type": "String", "size": 40},
                  {"name": "N", "type": "Smallint"}, {"name": "W", "type": "Word"},
                  {"name": "Big", "type": "Largeint"}, {"name": "Capital", "type": "Currency"},
                  {"name": "Actif", "type": "Boolean"}, {"name": "Creee", "type": "Date"},
                  {"name": "Heure", "type": "Time"}, {"name": "Maj", "type": "DateTime"},
                  {"name": "Logo", "type": "Graphic"}, {"name": "Code", "type": "FixedChar", "size": 4, "mode": 1}],
       "indexes": [{"name": "PK", "options": ["primary"], "fields": ["ID"]},
                   {"name": "ByNom", "options": ["unique", "caseinsensitive"], "fields": ["Nom"]}]},
      {"name": "Config", "fields": [{"name": "Cle", "type": "String", "size": 20}]}]})";
  }

  // A string rather than bytes, so whole images compare with == in the before-and-after checks.
  std::string Bytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

// Both rows give ID 0, which the AutoInc field replaces, so the dump shows 1 and 2. Big is one
// below -2^53, a value a double cannot hold, so its round trip shows the integer kept exactly. The
// second row sets each field to zero, empty, or the edge of the date range.
const char kRecords[] =
    R"({"ID":0,"Nom":"Société Générale","N":-3,"W":65535,"Big":-9007199254740993,"Capital":1234.5,"Actif":true,"Creee":"2015-12-15","Heure":"13:45:10.250","Maj":"2015-12-15T23:59:59.999","Logo":"00ff10","Code":"AB"})"
    "\n"
    R"({"ID":0,"Nom":"Alpha","N":0,"W":0,"Big":0,"Capital":0,"Actif":false,"Creee":"0001-01-01","Heure":"00:00:00.000","Maj":"9999-12-31T00:00:00.000","Logo":"","Code":""})"
    "\n";

TEST_F(DbTool, CreateInsertDumpRoundTripsForEveryCipher) {
  struct TCase {
    std::vector<std::string> options;
  };
  // No processing, then compression and CRC, then each cipher across modes 0 to 4 with and without
  // compression and CRC.
  const std::vector<TCase> cases = {
      {{}},
      {{"--compress", "--crc-check"}},
      {{"--password", "pw", "--encrypt", "Blowfish", "--mode", "0", "--compress"}},
      {{"--password", "pw", "--encrypt", "Twofish", "--mode", "1", "--crc-check"}},
      {{"--password", "pw", "--encrypt", "Gost", "--mode", "2"}},
      {{"--password", "pw", "--encrypt", "Blowfish", "--mode", "3", "--compress", "--crc-check"}},
      {{"--password", "pw", "--encrypt", "Twofish", "--mode", "4", "--compress"}},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> create = {"create", Path("db"), "--schema", Path("schema.json")};
    create.insert(create.end(), c.options.begin(), c.options.end());
    // Each pass creates db again; the insert printing 0 and 1 on every pass shows the file starts
    // empty each time.
    ASSERT_EQ(Run(create).code, 0);
    // --password is given even when the file has none, which every command accepts.
    const TRun insert = Run({"insert", Path("db"), "Societe", "--password", "pw"}, kRecords);
    EXPECT_EQ(insert.code, 0) << insert.err;
    EXPECT_EQ(insert.out, "0\n1\n");
    const TRun dump = Run({"dump", Path("db"), "Societe", "--password", "pw"});
    ASSERT_EQ(dump.code, 0) << dump.err;
    std::string expected = kRecords;
    // The first replace turns the first row's ID 0 into 1, so the next find reaches the second
    // row's ID and makes it 2.
    expected.replace(expected.find("\"ID\":0"), 6, "\"ID\":1");
    expected.replace(expected.find("\"ID\":0"), 6, "\"ID\":2");
    expected.replace(expected.find("1234.5"), 6, "1234.5");
    EXPECT_EQ(dump.out, expected);
    const TRun by_name =
        Run({"dump", Path("db"), "Societe", "--password", "pw", "--index", "bynom"});
    // The lowercase name bynom still selects ByNom; Alpha sorts first, so its quoted name starts
    // right after the 14 characters of {"ID":2,"Nom":.
    EXPECT_EQ(by_name.out.find("\"Alpha\""), std::string("{\"ID\":2,\"Nom\":").size());
    EXPECT_EQ(Run({"check", Path("db"), "--password", "pw"}).code, 0);
  }
}

TEST_F(DbTool, InsertReportsFailedLinesAndGoesOn) {
  ASSERT_EQ(Run({"create", Path("db"), "--schema", Path("schema.json")}).code, 0);
  // A line is one JSON object, all of it: what follows a NUL byte is not dropped unseen; a
  // number beyond any field's range and a text the field would cut at a NUL are refused.
  const TRun run =
      Run({"insert", Path("db"), "Societe"},
          std::string("{\"Nom\":\"A\"}\n{\"Nom\":\"a\"}\n{\"Bogus\":1}\n{\"N\":70000}\n"
                      "{\"Creee\":\"2015-02-30\"}\nnot json\n"
                      "{\"Capital\":1e400}\n{\"Nom\":\"C\"}") +
              '\0' + "{\"Nom\":\"D\"}\n{\"Nom\":\"x\\u0000y\"}\n{\"Big\":1e19}\n{\"Nom\":\"B\"}\n");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, "0\n1\n");
  EXPECT_NE(run.err.find("line 2: Invalid unique field value 'a'"), std::string::npos) << run.err;
  // Each message names the field once, in front of what is wrong with the value.
  for (const char* line : {"line 3: no field 'Bogus'\n", "line 4: field 'N': ",
                           "line 5: field 'Creee': '2015-02-30' is not a date\n",
                           "line 6: JSON: ", "line 7: field 'Capital': 1e400 is out of range\n",
                           "line 8: JSON: a NUL byte at character 12\n",
                           "line 9: field 'Nom': a text cannot hold a NUL character\n",
                           "line 10: field 'Big': 1e+19 is out of range\n"}) {
    EXPECT_NE(run.err.find(line), std::string::npos) << line << "\n" << run.err;
  }
  // No message wraps a field-named message inside another, which would show the field twice.
  EXPECT_EQ(run.err.find("': field '"), std::string::npos) << run.err;
}

TEST_F(DbTool, CreateChecksTheWholeSchemaBeforeReplacingAFile) {
  ASSERT_EQ(Run({"create", Path("db"), "--schema", Path("schema.json")}).code, 0);
  ASSERT_EQ(Run({"insert", Path("db"), "Societe"}, kRecords).code, 0);
  // Taken after inserting, to show that a refused schema leaves even a populated file untouched.
  const std::string before = Bytes("db");
  struct TCase {
    const char* schema;
    const char* error;
  };
  // Each schema is wrong in one place only: a text size of 0, a 33-character name for a second
  // table after a valid first one, and two field names that differ only in case.
  const TCase cases[] = {
      {R"({"tables":[{"name":"A","fields":[{"name":"S","type":"String","size":0}]}]})",
       "text field 'S' needs a size of 1 to 65535"},
      {R"({"tables":[{"name":"A","fields":[{"name":"I","type":"Integer"}]},
                     {"name":"B23456789012345678901234567890123","fields":[]}]})",
       "table name 'B23456789012345678901234567890123' must have 1 to 32 characters"},
      {R"({"tables":[{"name":"A","fields":[{"name":"a","type":"Integer"},
                                            {"name":"A","type":"Integer"}]}]})",
       "table 'A' has two fields named 'A'"},
  };
  for (const TCase& c : cases) {
    std::ofstream(Path("bad.json"), std::ios::trunc) << c.schema;
    const TRun run = Run({"create", Path("db"), "--schema", Path("bad.json")});
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_EQ(Bytes("db"), before) << c.error;
    // Besides exit 2 and an unchanged db, no db.creating file may be left behind.
    EXPECT_FALSE(fs::exists(Path("db.creating")));
  }
}

TEST_F(DbTool, InsertRefusesTextThatIsNotUtf8AndPrintsStoredTextsInUtf8) {
  ASSERT_EQ(Run({"create", Path("db"), "--schema", Path("schema.json")}).code, 0);
  const TRun run = Run({"insert", Path("db"), "Societe"},
                       "{\"Nom\":\"a\xff\xfe"
                       "b\"}\n"
                       "{\"Nom\":\"\\ud800\"}\n"
                       "{\"Nom\":\"h\xc3\xa9\xe2\x82\xac\xc5\x93\"}\n"
                       "{\"Nom\":\"H\xc3\xa9\xe2\x82\xac\xc5\x93\"}\n");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, "0\n");
  EXPECT_NE(run.err.find("line 1: JSON: invalid UTF-8 in a string"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("line 2: JSON: lone surrogate"), std::string::npos) << run.err;
  // The stored text comes back in the message as UTF-8 (its Windows-1252 bytes would not be).
  EXPECT_NE(run.err.find("line 4: Invalid unique field value 'H\xc3\xa9\xe2\x82\xac\xc5\x93'"),
            std::string::npos)
      << run.err;
  // The refused lines leave nothing that check objects to.
  EXPECT_EQ(Run({"check", Path("db")}).code, 0);
}

TEST_F(DbTool, InsertStopsAtTheFirstWriteErrorAndLosesNothing) {
  // A full disk, as a file-size limit makes it: the write that crosses the limit fails (the
  // limit's signal ignored, as a shell's trap does), the tool reports it and reads no further
  // line, and every record it reported is in the file, which passes the check.
  ASSERT_EQ(Run({"create", Path("db"), "--schema", Path("schema.json")}).code, 0);
  std::string input;
  // Each Logo is 400 hex digits, that is 200 bytes, so 300 rows hold about 60000 bytes, more than
  // the 40000 allowed past the new file's size; the limit is crossed partway through.
  for (int i = 0; i < 300; ++i) {
    input +=
        "{\"Nom\":\"n" + std::to_string(i) + "\",\"Logo\":\"" + std::string(400, 'a') + "\"}\n";
  }
  const auto limit = static_cast<rlim_t>(fs::file_size(Path("db")) + 40000);
  // The limit applies only in the child, so the test process keeps writing freely and reads the
  // child's results back from the out and err files.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit size_limit{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &size_limit);
    const TRun run = Run({"insert", Path("db"), "Societe"}, input);
    // Saved to files for the parent to read; _exit then ends the child with the tool's code
    // without running exit handlers or static destructors.
    std::ofstream(Path("out")) << run.out;
    std::ofstream(Path("err")) << run.err;
    ::_exit(run.code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // The child must end normally, with exit 1.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string err = Bytes("err");
  EXPECT_NE(err.find("Write error: File too large"), std::string::npos) << err;
  EXPECT_NE(err.find("stopped after a write error"), std::string::npos) << err;
  // Exactly two lines, the write error and the stop notice: no line after the failure was read.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  const std::string out = Bytes("out");
  const auto reported = std::count(out.begin(), out.end(), '\n');
  // Some records fit under the limit, but not all 300.
  EXPECT_GT(reported, 10);
  EXPECT_LT(reported, 300);
  const TRun dump = Run({"dump", Path("db"), "Societe"});
  EXPECT_EQ(dump.code, 0);
  EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), reported);
  // IDs start at 1 and names at n0, so with 50 records reported the last row is ID 50 named n49.
  EXPECT_NE(dump.out.find("{\"ID\":" + std::to_string(reported) + ",\"Nom\":\"n" +
                          std::to_string(reported - 1) + "\""),
            std::string::npos);
  // Two indexes, Societe's PK and ByNom, since Config has none.
  EXPECT_EQ(Run({"check", Path("db")}).out,
            "2 tables, " + std::to_string(reported) + " records, 2 indexes: ok\n");
}

TEST_F(DbTool, TablesSchemaAndErrors) {
  ASSERT_EQ(Run({"create", Path("db"), "--schema", Path("schema.json"), "--password", "pw",
                 "--encrypt", "Gost"})
                .code,
            0);
  // Listing the tables of the Gost-enciphered file works without a password.
  EXPECT_EQ(Run({"tables", Path("db")}).out, "Societe\nConfig\n");
  // Every command takes --password, so that a script may always give it.
  EXPECT_EQ(Run({"tables", Path("db"), "--password", "pw"}).out, "Societe\nConfig\n");
  EXPECT_EQ(Run({"schema", Path("db"), "Config", "--password", "pw"}).code, 0);
  // Table names match whatever their case ("config" finds Config).
  const TRun schema = Run({"schema", Path("db"), "config"});
  EXPECT_EQ(schema.out, "{\"field\":\"Cle\",\"type\":\"String\",\"size\":20,\"mode\":0}\n");
  EXPECT_NE(Run({"schema", Path("db"), "Societe"})
                .out.find("{\"index\":\"ByNom\",\"options\":[\"unique\",\"caseinsensitive\"],"
                          "\"fields\":[\"Nom\"]}"),
            std::string::npos);
  const TRun wrong = Run({"dump", Path("db"), "Societe", "--password", "nope"});
  EXPECT_EQ(wrong.code, 2);
  // A wrong password gives exactly one line on standard error.
  EXPECT_EQ(wrong.err, "dbtool: Access denied\n");
  EXPECT_EQ(Run({"dump", Path("db"), "Nothing", "--password", "pw"}).err,
            "dbtool: Table 'Nothing' not found\n");
  // A missing file, a missing file argument, --encrypt without --password, and an unknown command
  // each exit 2.
  EXPECT_EQ(Run({"tables", Path("missing")}).code, 2);
  EXPECT_EQ(Run({"tables"}).code, 2);
  EXPECT_EQ(Run({"create", Path("x"), "--schema", Path("schema.json"), "--encrypt", "Gost"}).code,
            2);
  EXPECT_EQ(Run({"frobnicate"}).code, 2);
  // Help and version as every tool gives them: on standard output, status 0.
  for (const char* option : {"--help", "-h", "--version"}) {
    const TRun run = Run({option});
    EXPECT_EQ(run.code, 0) << option;
    // option[2] is 'v' only for --version; for "-h" it is the terminating NUL.
    EXPECT_NE(run.out.find(option[2] == 'v' ? "dbtool (" : "usage: dbtool"), std::string::npos)
        << option;
    EXPECT_EQ(run.err, "") << option;
  }
}

TEST_F(DbTool, CheckNamesDamage) {
  ASSERT_EQ(Run({"create", Path("db"), "--schema", Path("schema.json")}).code, 0);
  ASSERT_EQ(Run({"insert", Path("db"), "Societe"}, kRecords).code, 0);
  std::vector<std::uint8_t> bytes;
  {
    std::ifstream in(Path("db"), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::uint32_t header = platform::LoadLE32(bytes, 2789 + 8);
  const std::uint32_t pk_tab = platform::LoadLE32(bytes, header + 4181 + 66);
  // Each write starts from the sound bytes, so damage from earlier cases never accumulates.
  const auto write_with = [&](std::size_t offset, std::uint32_t value) {
    std::vector<std::uint8_t> damaged = bytes;
    platform::StoreLE32(damaged, offset, value);
    std::ofstream(Path("bad"), std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()),
               static_cast<std::streamsize>(damaged.size()));
  };
  struct TCase {
    std::size_t offset;
    std::uint32_t value;
    const char* finding;
  };
  // The first three cases relink or renumber PK nodes: a link back to record 0, an early end after
  // record 0, and a node naming record 5 of a two-record table. The last three write large values
  // at header and index-tab positions; the expected findings name what each one breaks.
  const TCase cases[] = {
      {pk_tab + 4 + 1 * 8 + 4, 0, "index 'PK': chain loops back to record 0"},
      {pk_tab + 4 + 0 * 8 + 4, 0xFFFFFFFF, "index 'PK': chain visits 1 of 2 records"},
      {pk_tab + 4 + 0 * 8, 5, "index 'PK': node 0 names record 5"},
      {header + 37, 5000, "record tab: block 1 at 0 lies outside the file"},
      {header + 37, 0x7FFFFFFF, "record total 2147483647 is more than the file can hold"},
      {header + 4181 + 66, 0x7FFFFF00,
       "index 'PK' index tab: block 0 at 2147483392 lies outside the file"},
  };
  for (const TCase& c : cases) {
    write_with(c.offset, c.value);
    const TRun run = Run({"check", Path("bad")});
    // Each damage makes check exit 1 and print its finding on standard output.
    EXPECT_EQ(run.code, 1) << c.finding;
    EXPECT_NE(run.out.find(c.finding), std::string::npos) << run.out;
  }
  // Keys out of order: swap the chain so that record 1 (ID 2) comes first.
  std::vector<std::uint8_t> swapped = bytes;
  // With the head on record 1, record 1 leading to 0, and record 0 ending the chain, both records
  // are still visited, but out of key order.
  platform::StoreLE32(swapped, header + 4181 + 70, 1);
  platform::StoreLE32(swapped, pk_tab + 4 + 1 * 8 + 4, 0);
  platform::StoreLE32(swapped, pk_tab + 4 + 0 * 8 + 4, 0xFFFFFFFF);
  std::ofstream(Path("bad"), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(swapped.data()),
             static_cast<std::streamsize>(swapped.size()));
  const TRun order = Run({"check", Path("bad")});
  EXPECT_NE(order.out.find("out of key order"), std::string::npos) << order.out;
  // A truncated file.
  std::ofstream(Path("bad"), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), 5000);
  // Only the first 5000 bytes are kept; check must still exit 1 rather than fail to run.
  EXPECT_EQ(Run({"check", Path("bad")}).code, 1);
  // A sound file: what was checked, then "ok".
  EXPECT_EQ(Run({"check", Path("db")}).out, "2 tables, 2 records, 2 indexes: ok\n");
}

TEST_F(DbTool, PasswordAndLoginGoThroughTheCursor) {
  ASSERT_EQ(Run({"create", Path("db"), "--schema", Path("schema.json"), "--password", "pw",
                 "--encrypt", "Blowfish", "--mode", "1"})
                .code,
            0);
  ASSERT_EQ(Run({"insert", Path("db"), "Societe", "--password", "pw"}, kRecords).code, 0);
  // Taken before the refused commands, to show that none of them wrote.
  const std::string before = Bytes("db");
  const std::string dismissed =
      "dbtool: Access denied (the database is encrypted: give --password)\n";

  // No dialogs installed: the login is dismissed, one line, exit 2, nothing written.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"dump", Path("db"), "Societe"},
        std::vector<std::string>{"insert", Path("db"), "Societe"}}) {
    // insert gets a line of input too, which must not be stored when the login fails.
    const TRun run = Run(args, "{\"Nom\":\"X\"}\n");
    EXPECT_EQ(run.code, 2) << args[0];
    EXPECT_EQ(run.err, dismissed) << args[0];
    EXPECT_EQ(run.out, "") << args[0];
  }
  const TRun wrong_insert =
      Run({"insert", Path("db"), "Societe", "--password", "nope"}, "{\"Nom\":\"X\"}\n");
  EXPECT_EQ(wrong_insert.code, 2);
  EXPECT_EQ(wrong_insert.err, "dbtool: Access denied\n");
  EXPECT_EQ(Bytes("db"), before);

  // The login dialog, shown with the file name: a wrong answer, a cancel, the right answer.
  database::access::test::TScriptedLogin login;
  // Installs the scripted login for the rest of the test; login.shown records the file name at
  // each prompt.
  const platform::TDialogsGuard guard(login);
  login.answer = "nope";
  const TRun wrong = Run({"dump", Path("db"), "Societe"});
  EXPECT_EQ(wrong.code, 2);
  EXPECT_EQ(wrong.err, "dbtool: Access denied\n");
  EXPECT_EQ(login.shown, std::vector<std::string>{Path("db")});
  login.confirm = false;
  // A cancelled dialog gives the same message as having no dialog at all.
  EXPECT_EQ(Run({"dump", Path("db"), "Societe"}).err, dismissed);
  login.confirm = true;
  login.answer = "pw";
  const TRun dump = Run({"dump", Path("db"), "Societe"});
  EXPECT_EQ(dump.code, 0) << dump.err;
  EXPECT_NE(dump.out.find("\"Nom\":\"Alpha\""), std::string::npos) << dump.out;
  const TRun insert = Run({"insert", Path("db"), "Societe"}, "{\"Nom\":\"Gamma\"}\n");
  EXPECT_EQ(insert.code, 0) << insert.err;
  // Record number 2 follows the two kRecords rows.
  EXPECT_EQ(insert.out, "2\n");
  // A given password never opens the dialog.
  EXPECT_EQ(Run({"dump", Path("db"), "Societe", "--password", "pw"}).code, 0);
  // Four prompts: the wrong answer, the cancel, and the right answer for dump and then for insert;
  // the run with --password added none.
  EXPECT_EQ(login.shown.size(), 4u);
  // Every cursor released its temporary database object.
  EXPECT_TRUE(Session().Databases().empty());
}

TEST_F(DbTool, InsertIntoReadOnlyFileFailsEachLineAndWritesNothing) {
  ASSERT_EQ(Run({"create", Path("db"), "--schema", Path("schema.json")}).code, 0);
  ASSERT_EQ(Run({"insert", Path("db"), "Societe"}, kRecords).code, 0);
  // The file itself is marked read-only, so reading works and each posted line fails.
  ASSERT_TRUE(platform::FileSetAttr(Path("db"), platform::kFileAttrReadOnly));
  const std::string before = Bytes("db");
  const TRun run = Run({"insert", Path("db"), "Societe"}, "{\"Nom\":\"X\"}\n{\"Nom\":\"Y\"}\n");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, "");
  // One failure per input line, in order, and exit 1 rather than 2, because insert goes on line by
  // line.
  EXPECT_EQ(run.err,
            "dbtool: line 1: Cannot modify a read-only dataset\n"
            "dbtool: line 2: Cannot modify a read-only dataset\n");
  EXPECT_EQ(Bytes("db"), before);
  // Reading a read-only file works.
  const TRun dump = Run({"dump", Path("db"), "Societe"});
  EXPECT_EQ(dump.code, 0) << dump.err;
  EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), 2);
}

TEST_F(DbTool, DumpFollowsTheCursorsIndexOrder) {
  std::ofstream(Path("order.json")) << R"({"tables": [
    {"name": "T",
     "fields": [{"name": "Code", "type": "String", "size": 4}, {"name": "N", "type": "Integer"},
                {"name": "At", "type": "DateTime"}],
     "indexes": [{"name": "ByN", "options": ["descending"], "fields": ["N"]},
                 {"name": "PK", "options": ["primary"], "fields": ["Code"]}]},
    {"name": "Heap", "fields": [{"name": "Code", "type": "String", "size": 4}]}]})";
  ASSERT_EQ(Run({"create", Path("db"), "--schema", Path("order.json")}).code, 0);
  const std::string rows =
      "{\"Code\":\"b\",\"N\":1}\n{\"Code\":\"c\",\"N\":3}\n{\"Code\":\"a\",\"N\":2}\n";
  const TRun insert = Run({"insert", Path("db"), "T"}, rows);
  ASSERT_EQ(insert.code, 0) << insert.err;
  // Record numbers follow input order: b, c, a.
  EXPECT_EQ(insert.out, "0\n1\n2\n");
  ASSERT_EQ(
      Run({"insert", Path("db"), "Heap"}, "{\"Code\":\"b\"}\n{\"Code\":\"c\"}\n{\"Code\":\"a\"}\n")
          .code,
      0);

  // Codes in dump order. Without --index the cursor takes the primary index, or the physical
  // order when the table has none.
  const auto codes = [&](std::vector<std::string> args) {
    const TRun run = Run(args);
    EXPECT_EQ(run.code, 0) << run.err;
    std::string found;
    for (std::size_t at = run.out.find("\"Code\":\""); at != std::string::npos;
         at = run.out.find("\"Code\":\"", at + 1)) {
      // at + 8 skips the 8 characters of "Code":" and lands on the value's first character; every
      // code here is one letter.
      found += run.out[at + 8];
    }
    return found;
  };
  struct TCase {
    const char* table;
    const char* index;  // null: no --index
    const char* expected;
  };
  // Without --index, T follows PK and gives abc; ByN is descending on N (b=1, c=3, a=2) and gives
  // cab; Heap has no index and keeps input order, bca.
  const TCase cases[] = {
      {"T", nullptr, "abc"}, {"T", "byn", "cab"}, {"T", "PK", "abc"}, {"Heap", nullptr, "bca"}};
  for (const TCase& c : cases) {
    std::vector<std::string> args = {"dump", Path("db"), c.table};
    if (c.index != nullptr) {
      args.insert(args.end(), {"--index", c.index});
    }
    EXPECT_EQ(codes(args), c.expected) << c.table << " " << (c.index ? c.index : "-");
  }
  // A key left out takes the new-record default of the cursor.
  EXPECT_NE(Run({"dump", Path("db"), "T"}).out.find("\"At\":\"1899-12-30T00:00:00.000\""),
            std::string::npos);
  const TRun unknown = Run({"dump", Path("db"), "T", "--index", "nope"});
  EXPECT_EQ(unknown.code, 2);
  // An unknown index name refuses the whole dump with exit 2.
  EXPECT_EQ(unknown.err, "dbtool: no index 'nope' in table 'T'\n");
}

}  // namespace
}  // namespace dbtool
