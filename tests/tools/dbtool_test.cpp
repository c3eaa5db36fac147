// The dbtool executable end to end: several processes writing one file at once while others
// read it, and the commands that change a file killed part-way.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kDbTool = std::string(QV_BINARY_DIR) + "/tools/dbtool";

int Exit(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Lines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

TEST(DbTool, ConcurrentInsertsLoseNoRecordAndStoreNoUniqueKeyTwice) {
  std::string pattern = (fs::temp_directory_path() / "dbtool-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  std::ofstream(dir / "schema.json")
      << R"({"tables":[{"name":"T","fields":[{"name":"ID","type":"AutoInc"},)"
         R"({"name":"W","type":"Integer"},{"name":"N","type":"Integer"}],)"
         R"("indexes":[{"name":"PK","options":["primary"],"fields":["ID"]},)"
         R"({"name":"WN","options":["unique"],"fields":["W","N"]}]}]})";
  // Each writer its own keys, and 50 keys (W 0) that all four try: one of them stores each.
  constexpr int kWriters = 4;
  constexpr int kOwn = 3000;
  constexpr int kShared = 50;
  for (int w = 1; w <= kWriters; ++w) {
    std::ofstream in(dir / ("in" + std::to_string(w)));
    for (int n = 1; n <= kOwn; ++n) {
      in << "{\"W\":" << w << ",\"N\":" << n << "}\n";
      if (n % 60 == 0) {
        in << "{\"W\":0,\"N\":" << n / 60 << "}\n";
      }
    }
  }
  const std::string cd = "cd '" + dir.string() + "' && ";
  ASSERT_EQ(Exit(cd + kDbTool + " create c.db --schema schema.json"), 0);
  std::string writers;
  for (int w = 1; w <= kWriters; ++w) {
    const std::string n = std::to_string(w);
    writers += kDbTool + " insert c.db T < in" + n + " > out" + n + " 2> err" + n +
               "; echo $? > rc" + n + " & ";
  }
  // A reader dumps the file over and over while the writers work; every dump must succeed.
  const std::string reader = "(while : ; do " + kDbTool +
                             " dump c.db T > dump.txt 2> dump_err.txt || echo failed >> "
                             "dump_failures; echo >> dumps; [ \"$(ls rc* 2>/dev/null | wc -l)\" "
                             "-lt " +
                             std::to_string(kWriters) + " ] || break; done) & ";
  ASSERT_EQ(Exit(cd + "(" + writers + reader + "wait)"), 0);

  std::set<long> numbers;
  std::size_t reported = 0;
  std::size_t refused = 0;
  for (int w = 1; w <= kWriters; ++w) {
    const std::string n = std::to_string(w);
    for (const std::string& line : Lines(dir / ("out" + n))) {
      ++reported;
      numbers.insert(std::stol(line));
    }
    for (const std::string& line : Lines(dir / ("err" + n))) {
      ++refused;
      EXPECT_NE(line.find("Invalid unique field value '0,"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(numbers.size(), reported) << "a record number was reported twice";
  EXPECT_EQ(reported, std::size_t{kWriters * kOwn + kShared});
  EXPECT_EQ(refused, std::size_t{(kWriters - 1) * kShared});
  EXPECT_EQ(*numbers.rbegin(), static_cast<long>(reported) - 1);
  EXPECT_FALSE(fs::exists(dir / "dump_failures")) << Lines(dir / "dump_err.txt").size();
  EXPECT_GT(Lines(dir / "dumps").size(), 0u);

  ASSERT_EQ(Exit(cd + kDbTool + " dump c.db T > final.txt"), 0);
  const std::vector<std::string> records = Lines(dir / "final.txt");
  EXPECT_EQ(records.size(), reported);
  std::map<std::string, int> keys;  // "W,N" -> times stored
  for (const std::string& record : records) {
    const std::size_t w = record.find("\"W\":");
    keys[record.substr(w)] += 1;
  }
  EXPECT_EQ(keys.size(), records.size()) << "a unique key is stored twice";
  EXPECT_EQ(Exit(cd + kDbTool + " check c.db > check.txt"), 0) << Lines(dir / "check.txt")[0];
  RecordProperty("dumps", static_cast<int>(Lines(dir / "dumps").size()));
  fs::remove_all(dir);
}

// Reads and writes a little-endian 32-bit value in a file, to damage one by hand.
std::uint32_t Load32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int k = 3; k >= 0; --k) {
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(k)]);
  }
  return value;
}
void Store32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) {
    bytes[at + static_cast<std::size_t>(k)] = static_cast<char>(value >> (8 * k));
  }
}

// update, delete, import and repair killed (SIGKILL) at points spread over their run: the file
// left behind opens, the check passes it or names a little damage (the record being written;
// for repair the chain being rewritten, which a second repair mends), and the other records
// still read back.
TEST(DbTool, KilledCommandsLeaveAFileTheCheckPassesOrNames) {
  std::string pattern = (fs::temp_directory_path() / "dbtool-kill-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  std::ofstream(dir / "schema.json")
      << R"({"tables":[{"name":"T","fields":[{"name":"ID","type":"AutoInc"},)"
         R"({"name":"Nom","type":"String","size":20},{"name":"N","type":"Integer"},)"
         R"({"name":"B","type":"Blob"}],)"
         R"("indexes":[{"name":"PK","options":["primary"],"fields":["ID"]},)"
         R"({"name":"ByNom","options":["unique"],"fields":["Nom"]},)"
         R"({"name":"ByN","fields":["N"]}]}]})";
  constexpr int kRecords = 3000;
  {
    std::ofstream base(dir / "base.jsonl");
    std::ofstream more(dir / "more.jsonl");
    for (int i = 0; i < kRecords; ++i) {
      base << "{\"Nom\":\"n" << i << "\",\"N\":" << (i * 37) % 1000 << ",\"B\":\"0102\"}\n";
      more << "{\"Nom\":\"m" << i << "\",\"N\":" << i << "}\n";
    }
  }
  const std::string cd = "cd '" + dir.string() + "' && ";
  ASSERT_EQ(Exit(cd + kDbTool + " create base.db --schema schema.json"), 0);
  ASSERT_EQ(Exit(cd + kDbTool + " insert base.db T < base.jsonl > /dev/null"), 0);
  {
    // The repair's file: the primary chain runs 1, 0, 2, 3, ... (table header at the offset
    // the table directory names; the PK's index tab and chain head in its first index entry).
    std::ifstream in(dir / "base.db", std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::uint32_t header = Load32(bytes, 2789 + 8);
    const std::uint32_t pk_tab = Load32(bytes, header + 4181 + 66);
    Store32(bytes, header + 4181 + 70, 1);
    Store32(bytes, pk_tab + 4 + 1 * 8 + 4, 0);
    Store32(bytes, pk_tab + 4 + 0 * 8 + 4, 2);
    std::ofstream(dir / "chains.db", std::ios::binary) << bytes;
  }
  ASSERT_EQ(Exit(cd + kDbTool + " check chains.db > /dev/null"), 1);

  struct TCommand {
    std::string what;
    std::string base;  // the file it starts from
    std::string args;  // after "dbtool", on work.db
  };
  const TCommand commands[] = {
      {"update", "base.db",
       "update work.db T --filter 'N >= 0' --set '{\"N\": 7, \"B\": \"aabbcc\"}'"},
      {"delete", "base.db", "delete work.db T --filter 'N >= 0'"},
      {"import", "base.db", "import work.db T --format jsonl < more.jsonl"},
      {"repair", "chains.db", "repair work.db"},
  };
  int kills = 0;
  for (const TCommand& c : commands) {
    SCOPED_TRACE(c.what);
    const std::string fresh = "rm -f work.db work.db.bak && cp " + c.base + " work.db && ";
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Exit(cd + fresh + kDbTool + " " + c.args + " > /dev/null 2>&1"), 0);
    const double whole_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(Exit(cd + kDbTool + " check work.db > /dev/null"), 0);
    for (const double fraction : {0.15, 0.3, 0.45, 0.6, 0.75, 0.9}) {
      SCOPED_TRACE(fraction);
      const std::string after = std::to_string(std::max(0.01, whole_s * fraction));
      kills += Exit(cd + fresh + "timeout -s KILL " + after + " " + kDbTool + " " + c.args +
                    " > /dev/null 2>&1") != 0;
      const int check = Exit(cd + kDbTool + " check work.db > check.txt");
      ASSERT_TRUE(check == 0 || check == 1) << check;
      const std::vector<std::string> findings = Lines(dir / "check.txt");
      if (c.what == "repair") {
        // The copy was whole before anything was written, and a second repair mends what the
        // killed one left.
        EXPECT_EQ(Exit(cd + "[ ! -e work.db.bak ] || cmp -s work.db.bak chains.db"), 0);
        ASSERT_EQ(Exit(cd + "rm -f work.db.bak && " + kDbTool + " repair work.db > /dev/null"), 0);
        continue;
      }
      if (check == 1) {
        // A modify or an append stopped half-way leaves its one record out of a chain: at most
        // one finding for each of the table's three indexes.
        EXPECT_LE(findings.size(), 3u) << findings.front();
      }
      // Every record but the one being written reads back.
      Exit(cd + kDbTool + " dump work.db T > dump.txt 2> /dev/null");
      const std::size_t dumped = Lines(dir / "dump.txt").size();
      if (c.what != "delete") {
        EXPECT_GE(dumped + 1, static_cast<std::size_t>(kRecords));
      }
    }
  }
  RecordProperty("kills", kills);
  fs::remove_all(dir);
}

}  // namespace
