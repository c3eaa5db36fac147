// update and delete end to end on files in a temporary folder: the records a filter passes
// change and the rest stay, --dry-run writes nothing, a repeated unique key stops the command
// at the record it names, and every refusal (a damaged file, a wrong password, a bad filter,
// a bad --set, a missing table, a read-only file, for import too) leaves the file as it was,
// with exit 2.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "tests/tools/dbtool/dbtool_test_util.h"

namespace dbtool {
namespace {

using dbtool::test::TRun;

class DbToolEdit : public dbtool::test::TDbToolTest {
 protected:
  void SetUp() override {
    TDbToolTest::SetUp();
    std::ofstream(Path("schema.json")) << R"({"tables": [
      {"name": "Clients",
       "fields": [{"name": "ID", "type": "AutoInc"}, {"name": "Nom", "type": "String", "size": 20},
                  {"name": "Ville", "type": "String", "size": 20}, {"name": "N", "type": "Integer"}],
       "indexes": [{"name": "PK", "options": ["primary"], "fields": ["ID"]},
                   {"name": "ByNom", "options": ["unique"], "fields": ["Nom"]},
                   {"name": "ByVille", "fields": ["Ville", "N"]}]}]})";
  }

  // Clients with IDs 1 to 6: a, b, c in Sfax, d, e, f in Tunis, N = ID * 10.
  void Make(const std::string& name, const std::vector<std::string>& cipher = {}) {
    std::vector<std::string> args = {"create", Path(name), "--schema", Path("schema.json")};
    args.insert(args.end(), cipher.begin(), cipher.end());
    ASSERT_EQ(Run(args).code, 0);
    std::string lines;
    const char* names[] = {"a", "b", "c", "d", "e", "f"};
    for (int i = 0; i < 6; ++i) {
      lines += std::string(R"({"Nom":")") + names[i] + R"(","Ville":")" +
               (i < 3 ? "Sfax" : "Tunis") + R"(","N":)" + std::to_string((i + 1) * 10) + "}\n";
    }
    std::vector<std::string> insert = {"insert", Path(name), "Clients"};
    if (!cipher.empty()) {
      insert.insert(insert.end(), {"--password", "pw"});
    }
    ASSERT_EQ(Run(insert, lines).code, 0);
  }

  std::string Bytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string Dump(const std::string& name) { return Run({"dump", Path(name), "Clients"}).out; }
};

TEST_F(DbToolEdit, UpdateAndDeleteChangeWhatTheFilterPasses) {
  Make("db");
  // --dry-run: the count and the records, nothing written.
  const std::string before = Bytes("db");
  const TRun dry = Run({"update", Path("db"), "Clients", "--filter", "Ville = 'Sfax'", "--set",
                        R"({"N": 7})", "--dry-run"});
  EXPECT_EQ(dry.code, 0) << dry.err;
  EXPECT_EQ(dry.out,
            "3 records would be updated\n"
            R"({"ID":1,"Nom":"a","Ville":"Sfax","N":10})" "\n"
            R"({"ID":2,"Nom":"b","Ville":"Sfax","N":20})" "\n"
            R"({"ID":3,"Nom":"c","Ville":"Sfax","N":30})" "\n");
  EXPECT_EQ(Bytes("db"), before);

  // A change of the filter's own field and of an index key: every passing record once.
  const TRun update = Run({"update", Path("db"), "Clients", "--filter", "Ville = 'Sfax'", "--set",
                           R"({"Ville": "Gabes", "N": 7})"});
  EXPECT_EQ(update.code, 0) << update.err;
  EXPECT_EQ(update.out, "3 records updated\n");
  const TRun deleted = Run({"delete", Path("db"), "Clients", "--filter", "N > 40"});
  EXPECT_EQ(deleted.code, 0) << deleted.err;
  EXPECT_EQ(deleted.out, "2 records deleted\n");
  EXPECT_EQ(Dump("db"),
            R"({"ID":1,"Nom":"a","Ville":"Gabes","N":7})" "\n"
            R"({"ID":2,"Nom":"b","Ville":"Gabes","N":7})" "\n"
            R"({"ID":3,"Nom":"c","Ville":"Gabes","N":7})" "\n"
            R"({"ID":4,"Nom":"d","Ville":"Tunis","N":40})" "\n");
  EXPECT_EQ(Run({"dump", Path("db"), "Clients", "--index", "ByVille"}).out.rfind(
                R"({"ID":1,"Nom":"a","Ville":"Gabes","N":7})", 0),
            0u);
  EXPECT_EQ(Run({"check", Path("db")}).out, "1 table, 4 records, 3 indexes: ok\n");

  // A unique key the new values repeat: the first record takes it, the second is named and
  // the command stops there.
  const TRun clash = Run({"update", Path("db"), "Clients", "--filter", "ID >= 2", "--set",
                          R"({"Nom": "z"})"});
  EXPECT_EQ(clash.code, 1);
  EXPECT_EQ(clash.out, "1 record updated\n");
  EXPECT_EQ(clash.err,
            "dbtool: record 2: Invalid unique field value 'z' (stopped: the records after it "
            "were not changed)\n");
  EXPECT_NE(Dump("db").find(R"({"ID":4,"Nom":"d")"), std::string::npos);
  EXPECT_EQ(Run({"check", Path("db")}).code, 0);
}

TEST_F(DbToolEdit, RefusalsLeaveTheFileAsItWas) {
  Make("db");
  Make("secret", {"--password", "pw", "--encrypt", "Blowfish"});
  {
    const std::string bytes = Bytes("db");
    std::ofstream(Path("cut"), std::ios::binary).write(bytes.data(), 3000);
  }
  struct TCase {
    std::vector<std::string> args;  // after the command and the file; FILE is replaced
    const char* file;
    const char* message;
  };
  const std::vector<std::string> set = {"--set", R"({"N": 1})"};
  const TCase cases[] = {
      {{"Clients", "--filter", "N > 0"}, "cut", "dbtool: "},
      {{"Clients", "--filter", "N > 0", "--password", "no"}, "secret", "Access denied"},
      {{"Clients", "--filter", "N > 0"}, "secret", "Access denied"},
      {{"Clients", "--filter", "N >"}, "db", "dbtool: "},
      {{"Clients", "--filter", "Nope = 1"}, "db", "Nope"},
      {{"Clients"}, "db", "needs --filter"},
      {{"Nope", "--filter", "N > 0"}, "db", "Nope"},
  };
  const std::vector<std::vector<std::string>> set_cases = {
      {"--set", R"({"N": "x"})"}, {"--set", R"({"Nope": 1})"}, {"--set", R"([1])"},
      {"--set", R"({"N": 1)"}};
  for (const std::string command : {"update", "delete"}) {
    for (const TCase& c : cases) {
      std::vector<std::string> args = {command, Path(c.file)};
      args.insert(args.end(), c.args.begin(), c.args.end());
      if (command == "update") {
        args.insert(args.end(), set.begin(), set.end());
      }
      SCOPED_TRACE(testing::PrintToString(args));
      const std::string before = Bytes(c.file);
      const TRun run = Run(args);
      EXPECT_EQ(run.code, 2);
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
      EXPECT_EQ(Bytes(c.file), before);
    }
  }
  for (const auto& bad_set : set_cases) {
    std::vector<std::string> args = {"update", Path("db"), "Clients", "--filter", "N > 0"};
    args.insert(args.end(), bad_set.begin(), bad_set.end());
    SCOPED_TRACE(bad_set[1]);
    const std::string before = Bytes("db");
    const TRun run = Run(args);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("dbtool: --set: "), std::string::npos) << run.err;
    EXPECT_EQ(Bytes("db"), before);
  }
  // A file the user may only read: refused before any record, whatever the command; a dry
  // run still shows what would change.
  ASSERT_TRUE(platform::FileSetAttr(Path("db"), platform::kFileAttrReadOnly));
  const std::string before = Bytes("db");
  for (const std::string command : {"update", "delete"}) {
    std::vector<std::string> args = {command, Path("db"), "Clients", "--filter", "N > 0"};
    if (command == "update") {
      args.insert(args.end(), set.begin(), set.end());
    }
    const TRun run = Run(args);
    EXPECT_EQ(run.code, 2) << command;
    EXPECT_EQ(run.err, "dbtool: Cannot modify a read-only dataset\n") << command;
  }
  EXPECT_EQ(Run({"import", Path("db"), "Clients"}, "Nom\nzz\n").err,
            "dbtool: Cannot modify a read-only dataset\n");
  EXPECT_EQ(Run({"delete", Path("db"), "Clients", "--filter", "N > 0", "--dry-run"}).code, 0);
  EXPECT_EQ(Bytes("db"), before);
  // With the password, the enciphered file changes like a plain one.
  EXPECT_EQ(Run({"delete", Path("secret"), "Clients", "--filter", "N = 10", "--password", "pw"}).out,
            "1 record deleted\n");
}

}  // namespace
}  // namespace dbtool
