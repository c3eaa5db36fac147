/*
 * Builds new database files. The fixed first part (file header, data-process block, empty table
 * directory) is laid out in one zeroed buffer and written at offset 0. Each table added later gets
 * a header at the stream's end, and the directory records its offset. AddTable needs a stream that
 * already holds that first part, because it reads the directory back. Every definition is checked
 * before anything is written, and a refusal raises "cannot create database" with its reason.
 */
#include "database/storage/database_creator.h"

#include <array>
#include <cstddef>
#include <span>

#include "crypto/algo_registry.h"
#include "crypto/hash.h"
#include "crypto/hash_sha.h"
#include "database/storage/database_error.h"
#include "database/storage/db_stream.h"
#include "database/storage/field_types.h"
#include "database/storage/file_header_format.h"
#include "database/storage/fixed_text.h"
#include "database/storage/process_block_format.h"
#include "database/storage/table_directory_format.h"
#include "database/storage/table_header_format.h"
#include "platform/collation.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/scope_guard.h"

namespace database::storage {
namespace {

[[noreturn]] void Refuse(const std::string& why) {
  RaiseDatabaseError(TDbMessage::CannotCreateDatabase, why);
}

void CheckName(const std::string& name, const std::string& what) {
  if (name.empty() || name.size() > kNameSize - 1) {
    Refuse(what + " name '" + name + "' must have 1 to " + std::to_string(kNameSize - 1) +
           " characters");
  }
}

TTableDirectory ReadDirectory(platform::TPositionedStream& stream) {
  ReadDatabaseHeader(stream, "");
  std::array<std::uint8_t, kTableDirectorySize> bytes{};
  stream.ReadAt(kTableDirectoryOffset, bytes);
  return DecodeTableDirectory(bytes);
}

void CheckTable(platform::TPositionedStream& stream, const TTableDirectory& directory,
                const TNewTableDef& table) {
  CheckName(table.name, "table");
  // The new table takes slot table_count in header_offsets, so once kMaxTables tables are stored
  // no slot is left.
  if (directory.table_count >= static_cast<std::int32_t>(kMaxTables)) {
    Refuse("a database holds at most " + std::to_string(kMaxTables) + " tables");
  }
  // The first kNameSize bytes at each stored header offset are read as that table's name and
  // compared without regard to case, so "Orders" and "ORDERS" clash.
  for (std::int32_t i = 0; i < directory.table_count; ++i) {
    std::array<std::uint8_t, kNameSize> name{};
    ReadDatabaseAt(stream, directory.header_offsets[static_cast<std::size_t>(i)], name);
    if (platform::AnsiSameText(ReadFixedText(name), table.name)) {
      Refuse("table '" + table.name + "' exists already");
    }
  }
  if (table.fields.size() > kMaxFields) {
    Refuse("a table has at most " + std::to_string(kMaxFields) + " fields");
  }
  if (table.indexes.size() > kMaxIndexes) {
    Refuse("a table has at most " + std::to_string(kMaxIndexes) + " indexes");
  }
  for (std::size_t f = 0; f < table.fields.size(); ++f) {
    const TNewFieldDef& field = table.fields[f];
    // Fields are found by name without regard to case: a second one of the same name could
    // never be read or written by name.
    for (std::size_t earlier = 0; earlier < f; ++earlier) {
      if (platform::AnsiSameText(table.fields[earlier].name, field.name)) {
        Refuse("table '" + table.name + "' has two fields named '" + field.name + "'");
      }
    }
    CheckName(field.name, "field");
    if (IsTextType(field.field_type) && (field.size < 1 || field.size > 0xFFFF)) {
      Refuse("text field '" + field.name + "' needs a size of 1 to 65535");
    }
    // FieldImageWidth is called only for its check: it raises for a type and size it cannot store,
    // and that error becomes the refusal naming the field.
    try {
      FieldImageWidth(field.field_type, field.size);
    } catch (const EDatabaseError&) {
      Refuse("field '" + field.name + "' has type " + std::to_string(field.field_type) +
             ", which cannot be stored");
    }
  }
  for (const TNewIndexDef& index : table.indexes) {
    CheckName(index.name, "index");
    if (index.fields.empty() || index.fields.size() > kMaxIndexFields) {
      Refuse("index '" + index.name + "' needs 1 to " + std::to_string(kMaxIndexFields) +
             " key fields");
    }
    // Field numbers are zero-based positions in table.fields: with three fields only 0, 1 and 2
    // pass.
    for (const std::int32_t field_no : index.fields) {
      if (field_no < 0 || static_cast<std::size_t>(field_no) >= table.fields.size()) {
        Refuse("index '" + index.name + "' names field number " + std::to_string(field_no));
      }
    }
  }
}

}  // namespace

void CreateDatabase(platform::TPositionedStream& stream, const TNewDatabaseOptions& options) {
  // Algorithm names are looked up in the registry before any byte is written.
  if (options.compress && !crypto::FindCompressAlgo(options.compress_algo_name)) {
    Refuse("compression algorithm '" + options.compress_algo_name + "' is not registered");
  }
  if (options.encrypt && !crypto::FindEncryptAlgo(options.encrypt_algo_name)) {
    Refuse("encryption algorithm '" + options.encrypt_algo_name + "' is not registered");
  }
  // The mode is checked only when encryption is on, because only then is it copied into the block.
  if (options.encrypt && options.encrypt_mode > 4) {
    Refuse("cipher mode " + std::to_string(options.encrypt_mode) + " is not 0 to 4");
  }
  // On an empty stream the file is then exactly kFirstFreeOffset bytes long, which is where
  // AddTable puts the first table header.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kFirstFreeOffset), 0);
  const std::span<std::uint8_t> all(bytes);
  EncodeFileHeader(TFileHeader{std::string(kSignature.begin(), kSignature.end()), kCurrentVersion},
                   all.subspan(kFileHeaderOffset, kFileHeaderSize));
  TDataProcessBlock block;
  if (options.compress) {
    block.compressed = 1;
    block.compress_algo_name = options.compress_algo_name;
  }
  if (options.encrypt) {
    block.encrypted = 1;
    block.encrypt_mode = options.encrypt_mode;
    block.encrypt_algo_name = options.encrypt_algo_name;
    // Only a hash of the password goes into the block, as its password check.
    block.password_check = crypto::HashText<crypto::THash_SHA>(options.password);
  }
  block.crc32_check = options.crc32_check ? 1 : 0;
  EncodeDataProcessBlock(block, all.subspan(kDataProcessBlockOffset, kDataProcessBlockSize));
  EncodeTableDirectory(TTableDirectory{}, all.subspan(kTableDirectoryOffset, kTableDirectorySize));
  WriteDatabaseAt(stream, 0, bytes);
}

void CreateDatabaseFile(const std::string& path, const TNewDatabaseOptions& options) {
  {
    // CreateAlways plus truncation empties any existing file. The scope closes this handle before
    // the database stream opens the same path exclusively.
    platform::TFile file = platform::TFile::Open(path, platform::TFileAccess::ReadWrite,
                                                 platform::TFileShare::Exclusive,
                                                 platform::TFileCreation::CreateAlways);
    file.Truncate(0);
  }
  TDBFileStream stream(path, platform::TFileAccess::ReadWrite, platform::TFileShare::Exclusive);
  CreateDatabase(stream, options);
  stream.Flush();
}

void AddTable(platform::TPositionedStream& stream, const TNewTableDef& table) {
  TTableDirectory directory = ReadDirectory(stream);
  CheckTable(stream, directory, table);
  TTableHeader header;
  header.name = table.name;
  for (const TNewFieldDef& field : table.fields) {
    header.fields.push_back(
        TFieldEntry{field.name, field.field_type, field.size, field.process_mode});
  }
  for (const TNewIndexDef& index : table.indexes) {
    TIndexEntry entry;
    entry.name = index.name;
    entry.options = index.options.bits;
    std::copy(index.fields.begin(), index.fields.end(), entry.fields.begin());
    header.indexes.push_back(entry);
  }
  std::vector<std::uint8_t> bytes(kTableHeaderSize, 0);
  EncodeTableHeader(header, bytes);
  // The header goes at the stream's current end, and the size limit is checked before the write.
  const auto offset = static_cast<std::int64_t>(stream.Size());
  if (offset + static_cast<std::int64_t>(kTableHeaderSize) > kMaxDatabaseSize) {
    RaiseDatabaseError(TDbMessage::DatabaseFull);
  }
  // The header is written before the directory names it, so a failed header write leaves the
  // directory as it was.
  WriteDatabaseAt(stream, offset, bytes);
  directory.header_offsets[static_cast<std::size_t>(directory.table_count)] =
      static_cast<std::int32_t>(offset);
  ++directory.table_count;
  std::array<std::uint8_t, kTableDirectorySize> directory_bytes{};
  // The directory area is read back and encoded over that copy, so any of its bytes that the
  // encoding does not set keep their values.
  stream.ReadAt(kTableDirectoryOffset, directory_bytes);
  EncodeTableDirectory(directory, directory_bytes);
  WriteDatabaseAt(stream, kTableDirectoryOffset, directory_bytes);
}

void CreateDatabaseFileWithTables(const std::string& path, const TNewDatabaseOptions& options,
                                  const std::vector<TNewTableDef>& tables) {
  // Everything is built in memory first, so a refused table stops creation before the target path
  // is touched.
  TDBMemoryStream stream;
  CreateDatabase(stream, options);
  for (const TNewTableDef& table : tables) {
    AddTable(stream, table);
  }
  // A read-only file is not replaced, as it could not be rewritten in place either.
  if (const auto attributes = platform::FileGetAttr(path);
      attributes && (*attributes & platform::kFileAttrReadOnly) != 0) {
    Refuse("'" + path + "' is read-only");
  }
  // The guard deletes the side file on every exit, including a throw, until Dismiss runs after
  // ReplaceFile succeeds.
  const std::string aside = path + ".creating";
  // The file aside goes unless it took the place of the old one.
  platform::TScopeGuard remove_aside([&aside] { platform::DeleteFile(aside); });
  {
    platform::TFile file = platform::TFile::Open(aside, platform::TFileAccess::ReadWrite,
                                                 platform::TFileShare::Exclusive,
                                                 platform::TFileCreation::CreateAlways);
    file.Truncate(0);
    file.WriteAt(0, stream.Bytes());
    // The image is flushed and its handle closed before ReplaceFile moves the file into place.
    file.Flush();
  }
  if (!platform::ReplaceFile(aside, path)) {
    Refuse("the new file cannot take the place of '" + path + "'");
  }
  remove_aside.Dismiss();
}

void AddTableToFile(const std::string& path, const TNewTableDef& table) {
  TDBFileStream stream(path, platform::TFileAccess::ReadWrite, platform::TFileShare::Exclusive);
  AddTable(stream, table);
  stream.Flush();
}

}  // namespace database::storage
