// The dbtool executable end to end: several processes writing one file at once while others
// read it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

}  // namespace
