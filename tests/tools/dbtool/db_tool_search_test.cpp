// dbtool's searching: dump with a filter, find (Locate) and lookup (Lookup), end to end on a
// file made with dbtool itself, with their outputs and exit codes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/tools/dbtool/dbtool_test_util.h"
#include "tools/dbtool/db_tool.h"

namespace dbtool {
namespace {

namespace fs = std::filesystem;

using dbtool::test::TRun;

// Checks dump with a filter, find and lookup on one four-row Clients file, comparing standard
// output and exit codes exactly. SetUp creates the file with a primary index on ID and a ByName
// index, then inserts four rows that give no ID, so they get IDs 1 to 4 in input order. kClient12,
// kABStar, kSociete and kABC are the dump lines expected for those rows. Each case lists the
// command and then its options, and the loops place the file and the table after the command.
class DbToolSearch : public dbtool::test::TDbToolTest {
 protected:
  void SetUp() override {
    TDbToolTest::SetUp();
    std::ofstream(Path("schema.json")) << R"({"tables": [
      {"name": "Clients",
       "fields": [{"name": "ID", "type": "AutoInc"}, {"name": "Name", "type": "String", "size": 30},
                  {"name": "N", "type": "Integer"}, {"name": "Born", "type": "Date"}],
       "indexes": [{"name": "PK", "options": ["primary"], "fields": ["ID"]},
                   {"name": "ByName", "fields": ["Name"]}]}]})";
    ASSERT_EQ(Run({"create", Path("c.zmc"), "--schema", Path("schema.json")}).code, 0);
    const TRun insert = Run({"insert", Path("c.zmc"), "Clients"},
                            R"({"Name": "Client 12", "N": 3000, "Born": "1980-05-05"})"
                            "\n"
                            R"({"Name": "AB*", "N": 5, "Born": "2000-01-01"})"
                            "\n"
                            R"({"Name": "Société", "N": 1200, "Born": "1999-12-31"})"
                            "\n"
                            R"({"Name": "ABC", "N": 7, "Born": "2000-01-01"})"
                            "\n");
    ASSERT_EQ(insert.code, 0) << insert.err;
  }
};

constexpr char kClient12[] = R"({"ID":1,"Name":"Client 12","N":3000,"Born":"1980-05-05"})"
                             "\n";
constexpr char kABStar[] = R"({"ID":2,"Name":"AB*","N":5,"Born":"2000-01-01"})"
                           "\n";
constexpr char kSociete[] = R"({"ID":3,"Name":"Société","N":1200,"Born":"1999-12-31"})"
                            "\n";
constexpr char kABC[] = R"({"ID":4,"Name":"ABC","N":7,"Born":"2000-01-01"})"
                        "\n";

TEST_F(DbToolSearch, CommandsAndTheirOutputs) {
  struct TCase {
    std::vector<std::string> args;  // after the file and the table
    int code;
    std::string out;
  };
  // Without --no-partial the filter Name = 'AB*' matches both AB* and ABC, and with it only AB*.
  // find with "client" and no --partial matches nothing and exits 1 with no output, while lookup
  // with no match exits 0 and prints null.
  const std::vector<TCase> cases = {
      {{"dump", "--filter", "Name LIKE 'Client 1%' AND N > 1000"}, 0, kClient12},
      {{"dump", "--index", "ByName", "--filter", "Name = 'AB*'"}, 0, std::string(kABStar) + kABC},
      {{"dump", "--filter", "Name = 'AB*'", "--no-partial"}, 0, kABStar},
      {{"dump", "--filter", "name = 'SOCIÉTÉ'", "--case-insensitive"}, 0, kSociete},
      {{"dump", "--filter", "Born > '12/31/1999'"}, 0, std::string(kABStar) + kABC},
      {{"find", "--fields", "Name", "--values", R"("Client 12")"}, 0, kClient12},
      {{"find", "--fields", "Name;Born", "--values", R"(["ABC", "2000-01-01"])"}, 0, kABC},
      {{"find", "--fields", "Name", "--values", R"("client")", "--partial", "--case-insensitive"},
       0,
       kClient12},
      {{"find", "--fields", "Name", "--values", R"("client")"}, 1, ""},
      {{"find", "--fields", "Name", "--values", R"("SOCIÉTÉ")", "--case-insensitive"}, 0, kSociete},
      {{"dump", "--filter", "UPPER(Name) = 'SOCIÉTÉ'"}, 0, kSociete},
      {{"lookup", "--fields", "Name", "--values", R"("Client 12")", "--result", "ID;Born"},
       0,
       "[1,\"1980-05-05\"]\n"},
      {{"lookup", "--fields", "N", "--values", "5", "--result", "Name"}, 0, "\"AB*\"\n"},
      {{"lookup", "--fields", "N", "--values", "6", "--result", "Name"}, 0, "null\n"},
  };
  for (const TCase& c : cases) {
    // Builds, for example, dump c.zmc Clients --filter ..., with the case's options after the
    // table name.
    std::vector<std::string> args = {c.args[0], Path("c.zmc"), "Clients"};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    // Every case has at least three entries, so args[2] is the filter or field list, which tells
    // the cases apart in a failure.
    SCOPED_TRACE(c.args[0] + " " + c.args[2]);
    const TRun run = Run(args);
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_EQ(run.out, c.out);
  }
}

TEST_F(DbToolSearch, BadInputExitsTwoWithTheMessage) {
  struct TCase {
    std::vector<std::string> args;
    std::string err;  // the first line of standard error
  };
  // Each expected message is only the first line of standard error.
  const std::vector<TCase> cases = {
      {{"dump", "--filter", "N IN (1, 2"}, "dbtool: ')' or ',' expected but nothing found"},
      {{"dump", "--filter", "N > 'abc'"}, "dbtool: Type mismatch in expression"},
      {{"dump", "--filter", "Price = 1"}, "dbtool: Field 'Price' not found"},
      {{"dump", "--no-partial"}, "dbtool: --case-insensitive and --no-partial go with --filter"},
      {{"find", "--fields", "Nope", "--values", "1"}, "dbtool: Field 'Nope' not found"},
      {{"find", "--fields", "N", "--values", R"("many")"},
       "dbtool: --values: field 'N': JSON: an integer expected"},
      {{"find", "--fields", "N;Name", "--values", "[1]"}, "dbtool: --values: 2 values needed"},
      {{"lookup", "--fields", "N", "--values", "5"}, "dbtool: lookup needs --result"},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> args = {c.args[0], Path("c.zmc"), "Clients"};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    SCOPED_TRACE(c.err);
    const TRun run = Run(args);
    // Every refusal exits 2 and prints nothing on standard output.
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "");
    // When there is no newline, find gives npos, and npos as a length takes the text to its end.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.err);
  }
}

}  // namespace
}  // namespace dbtool
