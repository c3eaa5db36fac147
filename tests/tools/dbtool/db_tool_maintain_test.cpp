// compact and repair end to end. Compact: a file with deleted records and rewritten BLOBs
// gives a smaller file with the same live records, definitions and settings, and the same
// next auto-increment value. Repair: a chain put out of key order by hand, and one that leaves
// a live record out, are rewritten in key order, the record images untouched and the file kept
// in FILE.bak; damage beyond the chains is refused with nothing written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/storage/db_file_io.h"
#include "platform/byte_order.h"
#include "tests/tools/dbtool/dbtool_test_util.h"

namespace dbtool {
namespace {

using dbtool::test::TRun;
namespace fs = std::filesystem;

// Runs the tool's compact and repair commands on small files built by the fixture and checks what
// they print and what they write. SetUp writes a schema with table T, which has an AutoInc ID, a
// name, a BLOB and two indexes, and table Empty, which has one index. Make creates a file from
// that schema with any extra create options and inserts four rows into T. Tool runs a command and
// appends --password whenever password_ is set, which lets a test switch between plain and
// enciphered files. Bytes and Write read and replace whole file images, so a test can damage
// chosen bytes and later compare images byte for byte.
class DbToolMaintain : public dbtool::test::TDbToolTest {
 protected:
  void SetUp() override {
    TDbToolTest::SetUp();
    std::ofstream(Path("schema.json")) << R"({"tables": [
      {"name": "T",
       "fields": [{"name": "ID", "type": "AutoInc"}, {"name": "Nom", "type": "String", "size": 20},
                  {"name": "Logo", "type": "Blob"}],
       "indexes": [{"name": "PK", "options": ["primary"], "fields": ["ID"]},
                   {"name": "ByNom", "options": ["unique", "caseinsensitive"], "fields": ["Nom"]}]},
      {"name": "Empty", "fields": [{"name": "K", "type": "Integer"}],
       "indexes": [{"name": "PK", "options": ["primary"], "fields": ["K"]}]}]})";
  }
  // Records 0..3: IDs 1..4, names d, c, b, a (so the name chain runs 3, 2, 1, 0).
  void Make(const std::string& name, const std::vector<std::string>& settings = {}) {
    std::vector<std::string> create = {"create", Path(name), "--schema", Path("schema.json")};
    create.insert(create.end(), settings.begin(), settings.end());
    ASSERT_EQ(Run(create).code, 0);
    // Goes through Tool rather than Run, so a file Make created with a password gets that password
    // on the insert too; record "b" is stored without a BLOB.
    ASSERT_EQ(Tool({"insert", Path(name), "T"}, R"({"Nom":"d","Logo":"0102"})"
                                                "\n"
                                                R"({"Nom":"c","Logo":"03"})"
                                                "\n"
                                                R"({"Nom":"b"})"
                                                "\n"
                                                R"({"Nom":"a","Logo":"04"})"
                                                "\n")
                  .code,
              0);
  }
  TRun Tool(std::vector<std::string> args, const std::string& input = {}) {
    if (!password_.empty()) {
      // Appended after all other arguments; an empty password_ adds nothing, which is how the
      // plain runs and every repair run reach unprotected files.
      args.insert(args.end(), {"--password", password_});
    }
    return Run(args, input);
  }
  std::vector<std::uint8_t> Bytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    // Reads the file whole as raw bytes, so images taken before and after a command compare
    // exactly.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    // Truncates first, so a shorter image such as the 3000-byte cut leaves no old tail behind.
    std::ofstream(Path(name), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  // Empty means Tool adds no password; the compact test sets it on each pass, and the refusal test
  // sets it only while making the enciphered file.
  std::string password_;
};

TEST_F(DbToolMaintain, CompactKeepsTheLiveRecordsAndSettingsInASmallerFile) {
  // Runs once on an unprotected file and once on a file with a password, Gost in mode 3,
  // compression and CRC checks, so compact must carry each of those settings into the new file.
  for (const bool processed : {false, true}) {
    SCOPED_TRACE(processed ? "enciphered and compressed" : "plain");
    password_ = processed ? "pw" : "";
    const std::string from = processed ? "secret" : "plain";
    const std::string to = from + ".compact";
    Make(from, processed ? std::vector<std::string>{"--password", "pw", "--encrypt", "Gost",
                                                    "--mode", "3", "--compress", "--crc-check"}
                         : std::vector<std::string>{});
    // BLOBs rewritten larger (each to a new area at the end), records deleted: the last one
    // among them, whose ID was the last given.
    const std::string big(4000, 'e');
    // Grows the BLOBs of IDs 1 and 2 to 4000 hex digits, and the next update shrinks them to one
    // byte, leaving space in the source that compact can drop.
    ASSERT_EQ(Tool({"update", Path(from), "T", "--filter", "ID <= 2", "--set",
                    "{\"Logo\":\"" + big + "\"}"})
                  .code,
              0);
    ASSERT_EQ(Tool({"update", Path(from), "T", "--filter", "ID <= 2", "--set", R"({"Logo":"ee"})"})
                  .code,
              0);
    // Leaves IDs 2 and 3 in records 1 and 2; with ID 4 gone, the highest live ID is 3, below the
    // last one given, so the final dump comparison tells whether the next ID survived compact.
    ASSERT_EQ(Tool({"delete", Path(from), "T", "--filter", "ID = 1 OR ID = 4"}).code, 0);
    // Taken before compact, in ByNom order, as the record and BLOB contents the new file must
    // reproduce.
    const std::string dumped = Tool({"dump", Path(from), "T", "--index", "ByNom"}).out;

    const TRun compact = Tool({"compact", Path(from), Path(to)});
    ASSERT_EQ(compact.code, 0) << compact.err;
    const auto from_size = fs::file_size(Path(from));
    const auto to_size = fs::file_size(Path(to));
    EXPECT_LT(to_size, from_size);
    // compact reports both sizes, source first, one file per line.
    EXPECT_EQ(compact.out, Path(from) + ": " + std::to_string(from_size) + " bytes\n" + Path(to) +
                               ": " + std::to_string(to_size) + " bytes\n");
    EXPECT_EQ(Tool({"dump", Path(to), "T", "--index", "ByNom"}).out, dumped);
    // Two live records, and three indexes counted over both tables: two in T and the primary one
    // in Empty.
    EXPECT_EQ(Tool({"check", Path(to)}).out, "2 tables, 2 records, 3 indexes: ok\n");
    // Uses Run, so no password is given; schema reads definitions even from an enciphered file.
    EXPECT_EQ(Run({"schema", Path(to), "T"}).out, Run({"schema", Path(from), "T"}).out);
    {
      // Opened for reading with sharing allowed, so the processing settings in each file header
      // can be compared without going through the tool.
      database::storage::TDBFileIO a;
      database::storage::TDBFileIO b;
      a.Open(Path(from), database::storage::mtDisk, 0, platform::TFileAccess::Read,
             platform::TFileShare::DenyNone);
      b.Open(Path(to), database::storage::mtDisk, 0, platform::TFileAccess::Read,
             platform::TFileShare::DenyNone);
      EXPECT_EQ(a.Encrypted(), b.Encrypted());
      EXPECT_EQ(a.Compressed(), b.Compressed());
      EXPECT_EQ(a.CRC32Check(), b.CRC32Check());
      EXPECT_EQ(a.ProcessBlock().encrypt_algo_name, b.ProcessBlock().encrypt_algo_name);
      EXPECT_EQ(a.ProcessBlock().encrypt_mode, b.ProcessBlock().encrypt_mode);
      EXPECT_EQ(a.ProcessBlock().compress_algo_name, b.ProcessBlock().compress_algo_name);
    }
    // Renumbered from 0 in record-number order, the next ID the one the original would give.
    EXPECT_EQ(Tool({"insert", Path(to), "T"}, "{\"Nom\":\"new\"}\n").out, "2\n");
    // The source still holds record numbers 0 to 3, deleted or not, so its new record is 4; the
    // compacted file holds two records, numbered 0 and 1, so its new record is 2.
    EXPECT_EQ(Tool({"insert", Path(from), "T"}, "{\"Nom\":\"new\"}\n").out, "4\n");
    // Both files now hold IDs 2 and 3 plus the new row, so equal dumps show that both inserts got
    // the same ID although ID 4 was deleted before compact.
    EXPECT_EQ(Tool({"dump", Path(to), "T"}).out, Tool({"dump", Path(from), "T"}).out);
  }
}

TEST_F(DbToolMaintain, RepairRewritesDamagedChainsInKeyOrder) {
  Make("db");
  // The undamaged image; each case damages a copy of it, and after repair the file must equal it
  // again.
  const std::vector<std::uint8_t> sound = Bytes("db");
  // Expected PK and ByNom orders, taken before any damage.
  const std::string by_id = Run({"dump", Path("db"), "T"}).out;
  const std::string by_name = Run({"dump", Path("db"), "T", "--index", "ByNom"}).out;
  // Table 0's header, and the PK's index tab and chain head in it.
  const std::uint32_t header = platform::LoadLE32(sound, 2789 + 8);
  const std::uint32_t pk_tab = platform::LoadLE32(sound, header + 4181 + 66);
  // next_of(0) is pk_tab + 8 and next_of(1) is pk_tab + 16; the cases store record numbers there
  // to relink the PK chain.
  const auto next_of = [&](int record_no) { return pk_tab + 4 + record_no * 8 + 4; };
  struct TCase {
    const char* what;
    std::vector<std::pair<std::size_t, std::uint32_t>> writes;
    const char* finding;
  };
  // Starting from the sound chain 0, 1, 2, 3, the first case points the head at 1, links 1 to 0
  // and 0 to 2, and the second links 1 straight to 3 so that record 2 is skipped.
  const TCase cases[] = {
      {"out of key order: 1, 0, 2, 3",
       {{header + 4181 + 70, 1}, {next_of(1), 0}, {next_of(0), 2}},
       "comes before record 0 ('1') out of key order"},
      {"record 2 left out", {{next_of(1), 3}}, "live record 2 missing from it"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy of the sound image, so damage from one case never carries
    // into the next.
    std::vector<std::uint8_t> damaged = sound;
    for (const auto& [offset, value] : c.writes) {
      platform::StoreLE32(damaged, offset, value);
    }
    Write("db", damaged);
    // Removed so that the backup checked below can only come from this case's repair.
    fs::remove(Path("db.bak"));
    // Makes sure check reports the intended damage before repair runs.
    ASSERT_NE(Run({"check", Path("db")}).out.find(c.finding), std::string::npos);

    const TRun repair = Run({"repair", Path("db")});
    EXPECT_EQ(repair.code, 0) << repair.err;
    EXPECT_NE(repair.out.find("check: ok"), std::string::npos) << repair.out;
    // The backup is the file exactly as repair found it, damage included.
    EXPECT_EQ(Bytes("db.bak"), damaged);
    EXPECT_EQ(Run({"check", Path("db")}).out, "2 tables, 4 records, 3 indexes: ok\n");
    EXPECT_EQ(Run({"dump", Path("db"), "T"}).out, by_id);
    EXPECT_EQ(Run({"dump", Path("db"), "T", "--index", "ByNom"}).out, by_name);
    // Only chain nodes and the chain head changed: the same bytes as before the damage.
    EXPECT_EQ(Bytes("db"), sound);
  }

  // A sound file: nothing to do, nothing written.
  fs::remove(Path("db.bak"));
  EXPECT_EQ(Run({"repair", Path("db")}).out, "nothing to repair: the check finds no damage\n");
  // db.bak was removed just before, so its absence shows that repair wrote nothing for a sound
  // file.
  EXPECT_FALSE(fs::exists(Path("db.bak")));
}

TEST_F(DbToolMaintain, RefusalsWriteNothing) {
  // password_ is set only while "secret" is made; the cases below use Run, so they carry a
  // password only where they list one.
  Make("db");
  password_ = "pw";
  Make("secret", {"--password", "pw", "--encrypt", "Blowfish"});
  password_.clear();
  const std::vector<std::uint8_t> sound = Bytes("db");
  // A record tab item pointing past the end: damage beyond the chains.
  std::vector<std::uint8_t> beyond = sound;
  const std::uint32_t header = platform::LoadLE32(sound, 2789 + 8);
  const std::uint32_t record_tab = platform::LoadLE32(sound, header + 33);
  // 0x7FFFFF00 lies far past the end of a file this small.
  platform::StoreLE32(beyond, record_tab + 4 + 8, 0x7FFFFF00);
  Write("beyond", beyond);
  // The first 3000 bytes only; repair and compact on this file fail with a general dbtool:
  // message.
  Write("cut", std::vector<std::uint8_t>(sound.begin(), sound.begin() + 3000));
  // An existing three-byte target, which compact must leave untouched.
  Write("exists", {1, 2, 3});
  struct TCase {
    std::vector<std::string> args;
    const char* message;
  };
  // Every refusal exits 2: damage, a wrong or missing password, a target that already exists (the
  // source itself included), or a missing argument.
  const TCase cases[] = {
      {{"repair", Path("beyond")}, "cannot repair: the damage goes beyond the index chains"},
      {{"repair", Path("cut")}, "dbtool: "},
      {{"repair", Path("secret"), "--password", "no"}, "Access denied"},
      {{"repair"}, "usage"},
      {{"compact", Path("beyond"), Path("out")}, "is damaged"},
      {{"compact", Path("cut"), Path("out")}, "dbtool: "},
      {{"compact", Path("secret"), Path("out")}, "Access denied"},
      {{"compact", Path("db"), Path("exists")}, "exists: compact writes a new file"},
      {{"compact", Path("db"), Path("db")}, "exists: compact writes a new file"},
      {{"compact", Path("db")}, "usage"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    // Taken before each run, so the comparison covers only this case.
    const std::vector<std::uint8_t> before_db = Bytes("db");
    const std::vector<std::uint8_t> before_beyond = Bytes("beyond");
    const TRun run = Run(c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(Bytes("db"), before_db);
    EXPECT_EQ(Bytes("beyond"), before_beyond);
    EXPECT_EQ(Bytes("exists"), (std::vector<std::uint8_t>{1, 2, 3}));
    // No case may leave a compact output or a backup of the damaged file.
    EXPECT_FALSE(fs::exists(Path("out")));
    EXPECT_FALSE(fs::exists(Path("beyond.bak")));
  }
}

}  // namespace
}  // namespace dbtool
