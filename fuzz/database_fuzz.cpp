// libFuzzer target of the database storage engine: the input is a database in memory. An
// encrypted one is first read without its password; then, opened once with the password, its
// tables are listed and loaded (every list), their first records read with every field decoded
// (and the BLOBs of the first), each table takes an append, a modify and a delete, and the
// checker runs over the result. The database error (and the cipher's EEncryptException, which
// the file reader passes through) is the expected answer to a damaged file; anything else
// escaping, a sanitizer report or a hang is a finding.
//
// Each input costs what its paths need and no more, so that the target runs thousands of
// inputs a second: everything stays in memory (the memory medium: no file, no lock, no wait);
// the key is set up once per input; a record beyond the first kRecordsRead of a table, or a
// BLOB beyond the first record's, or a field read alone beyond the first kFieldRecordsRead
// records, takes the very paths of those before it (the checker
// decodes every BLOB); and record counts are kept within kRecordsLimit (below), since the
// checker's and the readers' time, and the findings the checker words, grow with them.
//
// Seed mode: with QV_FUZZ_SEED_DIR set, the target writes small databases made through the
// creation API (each cipher and mode, compressed or not, with records, an index and BLOBs,
// and damaged copies: cut files, shared images, a repeated primary key) into that folder
// and exits; scripts/fuzz.sh uses it to build the corpus.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "crypto/crypto_errors.h"
#include "crypto/memory_stream.h"
#include "database/storage/database_creator.h"
#include "database/storage/database_error.h"
#include "database/storage/db_check.h"
#include "database/storage/db_file_io.h"
#include "database/storage/db_stream.h"
#include "database/storage/field_buffers.h"
#include "database/storage/field_types.h"
#include "database/storage/optim_blob_stream.h"
#include "database/storage/record_format.h"
#include "database/storage/record_tab_format.h"
#include "database/storage/stored_defs.h"
#include "database/storage/table_header_format.h"
#include "database/storage/table_io.h"

namespace {

using namespace database::storage;

constexpr const char* kPassword = "fuzzpw";

// The records of a table read field by field, and of those the ones whose BLOBs are loaded
// too; the rest only by the checker, which decodes every BLOB once.
constexpr std::size_t kRecordsRead = 16;
constexpr std::size_t kBlobRecordsRead = 1;
// Of those, the ones whose fields are also read one at a time: each such read decodes the
// whole record again, so doing it for every record multiplied the decoding by the field count
// while the later records take the paths of the first.
constexpr std::size_t kFieldRecordsRead = 2;

// One record's buffers in stored form for `table`, BLOBs in streams.
struct TRecordBuffers {
  std::vector<std::vector<std::uint8_t>> values;
  std::vector<std::unique_ptr<TOptimBlobStream>> blobs;
  TFieldBuffers buffers;

  explicit TRecordBuffers(const TTableIO& table) {
    for (const TStoredFieldDef& def : table.FieldDefs()) {
      if (IsBlobType(def.FieldType())) {
        values.emplace_back();
        blobs.push_back(std::make_unique<TOptimBlobStream>());
      } else {
        const std::int32_t width = FieldStorageWidth(def.FieldType(), def.Size());
        values.emplace_back(static_cast<std::size_t>(width > 0 ? width : 0), 0);
        blobs.push_back(nullptr);
      }
    }
    const TStoredFieldDefs& defs = table.FieldDefs();
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (blobs[i]) {
        buffers.AddBlob(blobs[i].get(), defs[i].FieldType());
      } else {
        buffers.Add(values[i].data(), defs[i].FieldType(),
                    static_cast<std::int32_t>(values[i].size()));
      }
    }
  }
};

// `blob_records`: how many of the records read get their BLOBs loaded too.
void ReadTable(TDBFileIO& file_io, const std::string& name, std::size_t blob_records) {
  TTableIO table(file_io);
  table.SetTableName(name);
  table.Open();
  const int index_count = static_cast<int>(table.IndexDefs().Count());
  for (int i = 0; i < index_count; ++i) {
    (void)table.RecordList(IndexList(i));
  }
  const TRecordList list = table.RecordList(PhysicalList());
  const int field_count = static_cast<int>(table.FieldDefs().Count());
  for (std::size_t position = 0; position < std::min(list.size(), kRecordsRead); ++position) {
    TRecordBuffers record(table);
    table.ReadRecord(record.buffers, list, static_cast<int>(position));
    const bool with_blobs = position < blob_records;
    for (const std::unique_ptr<TOptimBlobStream>& blob : record.blobs) {
      if (blob && with_blobs) {
        (void)blob->Bytes();
      }
    }
    // A BLOB field read alone decodes its data once more; the checker reads every BLOB so.
    for (int field = 0; position < kFieldRecordsRead && field < field_count; ++field) {
      if (!record.blobs[static_cast<std::size_t>(field)]) {
        crypto::TMemoryStream value;
        table.ReadFieldOfRecord(value, list[position].RecordNo, field);
      }
    }
  }
  table.Close();
}

// A table claiming more records than the first kRecordsLimit, but no more than one record tab
// block holds, is read as claiming kRecordsLimit: every record of such a table takes the paths
// of the first ones (the checker's and the writers' included), while the time an input takes
// grows with the records it claims. Claims beyond one block, which take the block chain's own
// paths, are left as they are.
constexpr std::int32_t kRecordsLimit = 64;

void LimitRecordTotals(TDBFileIO& file_io, TDBMemoryStream& stream) {
  std::vector<std::uint8_t>& bytes = stream.MutableBytes();
  for (std::int32_t t = 0; t < file_io.TableCount(); ++t) {
    std::int64_t at = 0;
    try {
      at = std::int64_t{file_io.TableHeaderOffset(t)} + kRecordTotalOffset;
    } catch (const EDatabaseError&) {
      // The readers stop at the same table; a raise costs more than most of an input's
      // work, so this stops there too, at the first.
      break;
    }
    if (at < 0 || at + 4 > static_cast<std::int64_t>(bytes.size())) {
      continue;
    }
    const std::span<std::uint8_t> total(bytes.data() + at, 4);
    const std::int32_t claimed = LoadInteger(total);
    if (claimed > kRecordsLimit && claimed <= static_cast<std::int32_t>(kItemsPerBlock)) {
      StoreInteger(total, kRecordsLimit);
    }
  }
}

// Reads every table of an open database; `blob_records` of the records read per table get
// their BLOBs loaded too.
void ReadTables(TDBFileIO& file_io, std::size_t blob_records) {
  std::vector<std::string> names;
  file_io.ListTableNames(names);
  for (const std::string& table : names) {
    try {
      ReadTable(file_io, table, blob_records);
    } catch (const EDatabaseError&) {
    } catch (const crypto::EEncryptException&) {
    }
  }
}

// An encrypted database read without its key: every value decodes to noise, as damaged
// data does with it, so its BLOBs are left alone.
void ReadWithoutKey(const std::string& name) {
  TDBFileIO file_io;
  try {
    file_io.Open(name, mtMemory, 0, platform::TFileAccess::Read, platform::TFileShare::DenyNone);
    ReadTables(file_io, 0);
  } catch (const EDatabaseError&) {
  } catch (const crypto::EEncryptException&) {
  }
}

// Appends a record of zeros, rewrites the first record with it and deletes the last, on each
// table: writes to a damaged file must end in the database error too, never in a crash or a
// write outside what the file can hold.
void WriteTables(TDBFileIO& file_io) {
  std::vector<std::string> names;
  file_io.ListTableNames(names);
  for (const std::string& name_of_table : names) {
    try {
      TTableIO table(file_io);
      table.SetTableName(name_of_table);
      table.Open();
      TRecordBuffers record(table);
      table.AppendRecord(record.buffers, TFlushMode::Keep);
      if (!table.RecordList(PhysicalList()).empty()) {
        TRecordBuffers changed(table);
        table.ModifyRecord(changed.buffers, 0, TFlushMode::Keep);
        table.DeleteRecord(static_cast<int>(table.RecordList(PhysicalList()).size()) - 1,
                           TFlushMode::Keep);
      }
    } catch (const EDatabaseError&) {
    } catch (const crypto::EEncryptException&) {
    }
  }
}

// One open of the database for everything but the keyless read: the key is set up once, the
// tables are read as they came, then written, and the checker runs over the result.
void RunDatabase(TDBMemoryStream& stream, const std::string& name) {
  TDBFileIO file_io;
  try {
    file_io.Open(name, mtMemory, 0, platform::TFileAccess::ReadWrite,
                 platform::TFileShare::DenyNone);
    LimitRecordTotals(file_io, stream);
    if (file_io.Encrypted()) {
      ReadWithoutKey(name);
    }
    if (file_io.VerifyPassword(kPassword)) {
      ReadTables(file_io, kBlobRecordsRead);
    }
    WriteTables(file_io);
    (void)CheckDatabase(file_io);
  } catch (const EDatabaseError&) {
  } catch (const crypto::EEncryptException&) {
  }
}

// --- Seed mode ---------------------------------------------------------------------------

void AddRecords(const std::string& name) {
  TDBFileIO file_io;
  file_io.Open(name, mtMemory, 0, platform::TFileAccess::ReadWrite, platform::TFileShare::DenyNone);
  file_io.VerifyPassword(kPassword);
  TTableIO table(file_io);
  table.SetTableName("T");
  table.Open();
  for (int i = 0; i < 3; ++i) {
    TRecordBuffers record(table);
    StoreInteger(record.values[0], 30 - i);
    const std::string text = "row " + std::to_string(i);
    std::copy(text.begin(), text.end(), record.values[1].begin());
    record.blobs[2]->Assign(
        std::vector<std::uint8_t>(40 + 20 * i, static_cast<std::uint8_t>('a' + i)));
    table.AppendRecord(record.buffers, TFlushMode::Keep);
  }
  table.Close();
}

void WriteSeed(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void WriteSeeds(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  struct TSeed {
    const char* file;
    bool compress;
    bool encrypt;
    const char* cipher;
    std::uint8_t mode;
  };
  const TSeed seeds[] = {
      {"plain.db", false, false, "Blowfish", 0},
      {"zlib.db", true, false, "Blowfish", 0},
      {"blowfish0.db", false, true, "Blowfish", 0},
      {"blowfish_zlib2.db", true, true, "Blowfish", 2},
      {"twofish1.db", false, true, "Twofish", 1},
      {"twofish_zlib3.db", true, true, "Twofish", 3},
      {"gost4.db", false, true, "Gost", 4},
      {"gost_zlib0.db", true, true, "Gost", 0},
  };
  for (const TSeed& seed : seeds) {
    TNewDatabaseOptions options;
    options.compress = seed.compress;
    options.encrypt = seed.encrypt;
    options.encrypt_algo_name = seed.cipher;
    options.encrypt_mode = seed.mode;
    options.password = kPassword;
    TDBMemoryStream stream;
    CreateDatabase(stream, options);
    TNewTableDef table{"T",
                       {{"K", ftInteger, 0, 0}, {"Name", ftString, 12, 0}, {"Data", ftBlob, 0, 0}},
                       {{"ByK", {}, {0}}, {"ByName", {}, {1}}}};
    AddTable(stream, table);
    TMemoryStreamRegistration registration(stream);
    AddRecords(registration.Name());
    WriteSeed(dir / seed.file, stream.Bytes());
  }

  // Damage the checker and the writers must name or refuse: files cut inside their fixed
  // blocks and inside a record, two records on one image, a primary key stored twice.
  TDBMemoryStream stream;
  CreateDatabase(stream, {});
  AddTable(stream, TNewTableDef{"T",
                                {{"K", ftInteger, 0, 0}, {"Name", ftString, 12, 0}},
                                {{"PK", TIndexOptions{}.Include(tiPrimary), {0}}}});
  {
    TMemoryStreamRegistration registration(stream);
    TDBFileIO file_io;
    file_io.Open(registration.Name(), mtMemory, 0, platform::TFileAccess::ReadWrite,
                 platform::TFileShare::DenyNone);
    TTableIO table(file_io);
    table.SetTableName("T");
    table.Open();
    for (int i = 0; i < 3; ++i) {
      TRecordBuffers record(table);
      StoreInteger(record.values[0], 10 * (i + 1));
      table.AppendRecord(record.buffers, TFlushMode::Keep);
    }
  }
  const std::vector<std::uint8_t>& sound = stream.Bytes();
  WriteSeed(dir / "primary.db", sound);
  for (const std::size_t cut :
       {std::size_t{12}, std::size_t{2317}, std::size_t{2789}, sound.size() - 5}) {
    WriteSeed(dir / ("cut_" + std::to_string(cut) + ".db"),
              std::vector<std::uint8_t>(sound.begin(), sound.begin() + static_cast<long>(cut)));
  }
  // The record tab block follows the header directly in a new file: item 1 takes item 0's
  // image, record 2's key becomes record 1's.
  const std::size_t header = 3821;
  const std::size_t items = header + kTableHeaderSize + 4;
  std::vector<std::uint8_t> shared = sound;
  std::copy_n(sound.begin() + static_cast<long>(items), 4,
              shared.begin() + static_cast<long>(items + 5));
  WriteSeed(dir / "shared_image.db", shared);
  std::vector<std::uint8_t> twice = sound;
  const std::size_t image2 =
      LoadInteger(std::span<const std::uint8_t>(sound).subspan(items + 10, 4));
  StoreInteger(std::span<std::uint8_t>(twice).subspan(image2, 4), 20);
  WriteSeed(dir / "key_twice.db", twice);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("QV_FUZZ_SEED_DIR"); dir != nullptr && *dir != '\0') {
    WriteSeeds(dir);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One stream for the whole run, refilled with each input: its storage, grown once by the
  // writes, is used again rather than taken anew every time.
  static TDBMemoryStream* stream = new TDBMemoryStream();  // lives until the process ends
  stream->MutableBytes().assign(data, data + size);
  const TMemoryStreamRegistration registration(*stream);
  RunDatabase(*stream, registration.Name());
  return 0;
}
