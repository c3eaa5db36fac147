#include "tools/dbtool/db_tool_maintain.h"

#include <array>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "database/storage/database_creator.h"
#include "database/storage/database_error.h"
#include "database/storage/db_check.h"
#include "database/storage/db_file_io.h"
#include "database/storage/field_types.h"
#include "database/storage/index_chain.h"
#include "database/storage/optim_blob_stream.h"
#include "database/storage/table_header_format.h"
#include "database/storage/table_io.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/folder_survey.h"
#include "platform/scope_guard.h"
#include "tools/dbtool/progress.h"
#include "tools/dbtool/table_open.h"
#include "tools/dbtool/tool_errors.h"

namespace dbtool {

using namespace database::storage;
namespace {

// Opens `path` (engine path) and checks the password, as the tool's other file commands do.
void OpenFile(TDBFileIO& io, const std::string& path, bool writable,
              const std::optional<std::string>& password) {
  try {
    io.Open(path, mtDisk, 0,
            writable ? platform::TFileAccess::ReadWrite : platform::TFileAccess::Read,
            writable ? platform::TFileShare::Exclusive : platform::TFileShare::DenyNone);
  } catch (const platform::EError& error) {
    throw ECannotOpen(EngineText(error));
  }
  if (!io.VerifyPassword(platform::Utf8ToAnsi(password.value_or("")))) {
    throw ECannotOpen(password ? "Access denied"
                               : "Access denied (the database is encrypted: give --password)");
  }
}

std::vector<std::string> TableNames(TDBFileIO& io) {
  std::vector<std::string> names;
  io.ListTableNames(names);
  return names;
}

// One record's field buffers for a table's fields: a buffer of each field's stored width, a
// stream for each BLOB field.
class TRecordBuffers final {
 public:
  explicit TRecordBuffers(const TStoredFieldDefs& defs) {
    for (const TStoredFieldDef& def : defs) {
      if (IsBlobType(def.FieldType())) {
        values_.emplace_back();
        blobs_.push_back(std::make_unique<TOptimBlobStream>());
        buffers_.AddBlob(blobs_.back().get(), def.FieldType());
      } else {
        values_.emplace_back(
            static_cast<std::size_t>(FieldStorageWidth(def.FieldType(), def.Size())), 0);
        blobs_.push_back(nullptr);
        buffers_.Add(values_.back().data(), def.FieldType(),
                     static_cast<std::int32_t>(values_.back().size()));
      }
    }
  }
  TRecordBuffers(const TRecordBuffers&) = delete;
  TRecordBuffers& operator=(const TRecordBuffers&) = delete;
  TFieldBuffers& Buffers() { return buffers_; }

 private:
  // Each value is a vector of its own, whose bytes stay where they are as values_ grows, so
  // the buffers may point into them.
  std::vector<std::vector<std::uint8_t>> values_;
  std::vector<std::unique_ptr<TOptimBlobStream>> blobs_;
  TFieldBuffers buffers_;
};

TNewTableDef DefinitionOf(const TTableIO& table) {
  TNewTableDef def;
  def.name = table.Header().name;
  for (const TStoredFieldDef& field : table.FieldDefs()) {
    def.fields.push_back(
        TNewFieldDef{field.Name(), field.FieldType(), field.Size(), field.ProcessMode()});
  }
  for (const TStoredIndexDef& index : table.IndexDefs()) {
    def.indexes.push_back(TNewIndexDef{index.Name(), index.Options(), index.Fields()});
  }
  return def;
}

// A finding of the check that rewriting the index chains mends: a chain that loops, leaves
// live records out, runs out of the table, names the wrong record in a node, or is out of key
// order. Anything else (the record tab, images, BLOBs, index tabs, a repeated unique key) is
// beyond the chains.
bool ChainFinding(const std::string& finding) {
  static const std::regex chain(
      " index '[^']*': (node -?[0-9]+ names record|chain reaches record number|chain loops back "
      "to record|chain visits [0-9]+ of [0-9]+ records|record -?[0-9]+ .* out of key order$)");
  return std::regex_search(finding, chain);
}

std::string FileSize(const std::string& path) {
  TDBFileIO io;
  io.Open(path, mtDisk, 0, platform::TFileAccess::Read, platform::TFileShare::DenyNone);
  return std::to_string(io.FileSize());
}

}  // namespace

int CompactCommand(const TArgs& args, std::ostream& out, std::ostream& err, bool show_progress) {
  NeedPositional(args, 2);
  const std::string from = EnginePath(args.positional[0]);
  const std::string to = EnginePath(args.positional[1]);
  if (platform::FileExists(to) || platform::DirectoryExists(to)) {
    throw ECannotOpen("'" + args.positional[1] +
                      "' exists: compact writes a new file and never replaces one");
  }
  const auto password = args.Option("--password");
  TDBFileIO source;
  OpenFile(source, from, false, password);
  const TCheckReport report = CheckDatabase(source);
  if (!report.findings.empty()) {
    throw ECannotOpen("'" + args.positional[0] + "' is damaged (" +
                      platform::AnsiToUtf8(report.findings.front()) +
                      "): check it, and repair it where only index chains are damaged");
  }
  try {
    TNewDatabaseOptions options;
    const TDataProcessBlock& block = source.ProcessBlock();
    options.compress = block.compressed != 0;
    options.compress_algo_name = block.compress_algo_name;
    options.encrypt = block.encrypted != 0;
    options.encrypt_algo_name = block.encrypt_algo_name;
    options.encrypt_mode = block.encrypt_mode;
    options.crc32_check = block.crc32_check != 0;
    options.password = platform::Utf8ToAnsi(password.value_or(""));

    std::vector<std::unique_ptr<TTableIO>> tables;
    std::vector<TNewTableDef> defs;
    std::size_t total = 0;
    for (const std::string& name : TableNames(source)) {
      tables.push_back(std::make_unique<TTableIO>(source));
      tables.back()->SetTableName(name);
      tables.back()->Open();
      defs.push_back(DefinitionOf(*tables.back()));
      total += tables.back()->RecordList(PhysicalList()).size();
    }
    // Built beside OUT and put in its place only when whole: a compact stopped half-way
    // leaves no OUT at all.
    const std::string building = to + ".compacting";
    platform::DeleteFile(building);
    platform::TScopeGuard remove_building([&building] { platform::DeleteFile(building); });
    CreateDatabaseFileWithTables(building, options, defs);
    {
      TDBFileIO target;
      target.Open(building, mtDisk, 0, platform::TFileAccess::ReadWrite,
                  platform::TFileShare::Exclusive);
      if (options.encrypt) {
        target.VerifyPassword(options.password);
      }
      TProgress progress(err, show_progress, "compact", static_cast<long long>(total));
      long long copied = 0;
      for (const std::unique_ptr<TTableIO>& table : tables) {
        TTableIO copy(target);
        copy.SetTableName(table->Header().name);
        copy.Open();
        TRecordBuffers record(table->FieldDefs());
        const TRecordList& physical = table->RecordList(PhysicalList());
        // The physical list is in ascending record number: the records keep their order and
        // take the numbers 0, 1, ... in it. Each keeps its auto-increment value, which the
        // append takes as given.
        for (std::size_t p = 0; p < physical.size(); ++p) {
          table->ReadRecord(record.Buffers(), physical, static_cast<int>(p));
          copy.AppendRecord(record.Buffers(), TFlushMode::Keep);
          progress.Step(++copied);
        }
        // The last auto-increment value given stays, even when its record was deleted, so
        // that no value is ever given twice.
        std::array<std::uint8_t, kTableHeaderSize> bytes{};
        target.ReadTableHeader(copy.TableNo(), bytes);
        TTableHeader header = DecodeTableHeader(bytes);
        if (header.last_auto_inc != table->Header().last_auto_inc) {
          header.last_auto_inc = table->Header().last_auto_inc;
          EncodeTableHeaderState(header, bytes);
          target.WriteTableHeader(copy.TableNo(), bytes);
        }
      }
      target.Flush();
    }
    if (platform::FileExists(to) || !platform::RenameFile(building, to)) {
      throw ECannotOpen("cannot put the new file in place as '" + args.positional[1] + "'");
    }
    remove_building.Dismiss();
  } catch (const ECannotOpen&) {
    throw;
  } catch (const platform::EError& error) {
    throw ECannotOpen(EngineText(error));
  }
  out << args.positional[0] << ": " << FileSize(from) << " bytes\n"
      << args.positional[1] << ": " << FileSize(to) << " bytes\n";
  return kExitOk;
}

int RepairCommand(const TArgs& args, std::ostream& out, std::ostream& err, bool show_progress) {
  NeedPositional(args, 1);
  const std::string path = EnginePath(args.positional[0]);
  const auto password = args.Option("--password");
  std::vector<std::string> findings;
  {
    TDBFileIO io;
    OpenFile(io, path, false, password);
    findings = CheckDatabase(io).findings;
  }
  if (findings.empty()) {
    out << "nothing to repair: the check finds no damage\n";
    return kExitOk;
  }
  std::vector<std::string> beyond;
  for (const std::string& finding : findings) {
    if (!ChainFinding(finding)) {
      beyond.push_back(platform::AnsiToUtf8(finding));
    }
  }
  if (!beyond.empty()) {
    std::string message = "cannot repair: the damage goes beyond the index chains (";
    message += beyond.front();
    if (beyond.size() > 1) {
      message += "; and " + std::to_string(beyond.size() - 1) + " more: see check";
    }
    throw ECannotOpen(message + "); nothing was written");
  }
  const std::string backup = path + ".bak";
  if (platform::FileExists(backup) || platform::DirectoryExists(backup)) {
    throw ECannotOpen("'" + args.positional[0] +
                      ".bak' exists: move it away first; nothing was written");
  }
  try {
    // Copied under another name and renamed when whole, so that a FILE.bak is always the
    // whole file as it was.
    const std::string copying = backup + ".copying";
    platform::DeleteFile(copying);
    platform::CopyFileTo(path, copying);
    if (!platform::RenameFile(copying, backup)) {
      platform::DeleteFile(copying);
      throw ECannotOpen("cannot make '" + args.positional[0] + ".bak'; nothing was written");
    }
    TDBFileIO io;
    OpenFile(io, path, true, password);
    std::size_t rewritten = 0;
    for (const std::string& name : TableNames(io)) {
      TTableIO table(io);
      table.SetTableName(name);
      table.Open();
      const std::int32_t record_total = table.Header().record_total;
      TProgress progress(err, show_progress, "repair " + platform::AnsiToUtf8(name),
                         static_cast<long long>(table.IndexDefs().Count()));
      for (std::size_t i = 0; i < table.IndexDefs().Count(); ++i) {
        const TRecordList order = table.KeyOrder(static_cast<int>(i));
        if (order.empty()) {
          continue;  // no live record: whatever the chain says, a load skips it all
        }
        TIndexChain chain(io, table.IndexDefs()[i].Name());
        std::vector<TIndexTabItem> nodes;
        chain.Load(table.Header().indexes[i].index_tab_offset, record_total, nodes);
        // The nodes first, the chain head last: stopped in between, the chain is a mixture of
        // old and new links, which the check names, and the copy in FILE.bak is whole.
        for (std::size_t k = 0; k < order.size(); ++k) {
          const TIndexTabItem node{order[k].RecordNo,
                                   k + 1 < order.size() ? order[k + 1].RecordNo : kChainEnd};
          const TIndexTabItem& stored = nodes[static_cast<std::size_t>(order[k].RecordNo)];
          if (stored.record_no != node.record_no || stored.next_record_no != node.next_record_no) {
            chain.WriteNode(node);
          }
        }
        std::array<std::uint8_t, kTableHeaderSize> bytes{};
        io.ReadTableHeader(table.TableNo(), bytes);
        TTableHeader header = DecodeTableHeader(bytes);
        if (header.indexes[i].chain_head != order.front().RecordNo) {
          header.indexes[i].chain_head = order.front().RecordNo;
          EncodeTableHeaderState(header, bytes);
          io.WriteTableHeader(table.TableNo(), bytes);
        }
        ++rewritten;
        progress.Step(static_cast<long long>(i + 1));
      }
    }
    io.Flush();
    out << rewritten << (rewritten == 1 ? " index chain" : " index chains")
        << " rewritten in key order; the file as it was is in '" << args.positional[0]
        << ".bak'\n";
    const TCheckReport after = CheckDatabase(io);
    for (const std::string& finding : after.findings) {
      out << platform::AnsiToUtf8(finding) << '\n';
    }
    if (!after.findings.empty()) {
      return kExitSomeFailed;
    }
    out << "check: ok\n";
  } catch (const ECannotOpen&) {
    throw;
  } catch (const platform::EError& error) {
    throw ECannotOpen(EngineText(error));
  }
  return kExitOk;
}

}  // namespace dbtool
