// The archive component's operations over entries: the entry search, the extract and test
// operations with their per-entry failure handling under the process-wide archive lock, and
// decoding one entry. What is selected, how an entry is decoded and the extraction target
// each have their own file (entry_selection, entry_decoder, extraction_target).
#include <algorithm>
#include <mutex>
#include <optional>

#include "archive/arc_base_archiver.h"
#include "archive/arc_dir_manager.h"
#include "archive/arc_exception.h"
#include "archive/arc_stream.h"
#include "archive/entry_decoder.h"
#include "archive/entry_path.h"
#include "archive/entry_selection.h"
#include "archive/extraction_target.h"
#include "archive/local_header_format.h"
#include "platform/file_system.h"
#include "platform/file_time.h"
#include "platform/folder_survey.h"
#include "platform/scope_guard.h"

namespace archive {
namespace {

// Where an entry's data lie and how they were stored, from its directory entry and local
// header; `compressed`: the data bytes, the encryption header included.
TEntryData EntryDataOf(const TDirItem& entry, const TLocalHeader& local, std::uint64_t data_start,
                       std::uint64_t compressed) {
  TEntryData data;
  data.start = data_start;
  data.size = compressed;
  data.method = entry.CentralHeader.method;
  data.encrypted = (entry.CentralHeader.flags & kFlagEncrypted) != 0;
  // The last encryption header byte decrypts to the high byte of the time (streamed
  // entries, whose CRC was not known when the header was written) or of the CRC-32.
  data.password_check = (local.flags & kFlagDataDescriptor) != 0
                            ? static_cast<std::uint8_t>(local.time >> 8)
                            : static_cast<std::uint8_t>(local.crc32 >> 24);
  data.uncompressed_size32 = entry.CentralHeader.uncompressed_size;
  data.compressed_size32 = entry.CentralHeader.compressed_size;
  return data;
}

// One lock for every archive component of the process, held while an operation runs over
// entries (events and dialogs included); re-entrant for the thread that holds it.
std::recursive_mutex& ArchiveLock() {
  // A function-local static is built once, on first use, even when threads race, so every
  // component shares this single mutex.
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace

// SearchEntry resumes at handle.index + 1, so the index that PrepareEntrySearch leaves in the
// handle decides where the first search begins.
bool TArcBaseArchiver::FindFirstEntry(const std::string& file_mask, TArcArchiveItem& item,
                                      std::int32_t search_attr, const std::string& exclusion_mask) {
  RequireOpen();
  item.Handle = PrepareEntrySearch(file_mask, search_attr, exclusion_mask,
                                   options_.StorePath == TArcStorePathMode::spFullPathWithDrive);
  return SearchEntry(item);
}

bool TArcBaseArchiver::FindNextEntry(TArcArchiveItem& item) {
  RequireOpen();
  return SearchEntry(item);
}

// Scans linearly from the entry after the last match and records each match's index so that the
// next call resumes after it. For example, with 5 entries and a match at 2, the index becomes 2
// and the next call starts at 3. When nothing matches, the index is set to Count, so every later
// FindNextEntry returns false at once.
bool TArcBaseArchiver::SearchEntry(TArcArchiveItem& item) {
  TInternalSearchRec& handle = item.Handle;
  const TArcDirArray& entries = dir_->Entries();
  const TEntryMatcher matcher(handle, options_.Recurse);
  for (std::size_t i = static_cast<std::size_t>(handle.index + 1); i < entries.Count(); ++i) {
    if (matcher.Matches(entries.At(i))) {
      DescribeEntry(entries.At(i), item);
      handle.index = static_cast<std::int32_t>(i);
      return true;
    }
  }
  handle.index = static_cast<std::int32_t>(entries.Count());
  return false;
}

void TArcBaseArchiver::ExtractFiles(const std::string& file_mask, std::int32_t search_attr,
                                    const std::string& exclusion_mask) {
  ProcessMatchingEntries(file_mask, search_attr, exclusion_mask, TArcProcessOperation::poExtract);
}

void TArcBaseArchiver::TestFiles(const std::string& file_mask, std::int32_t search_attr) {
  ProcessMatchingEntries(file_mask, search_attr, {}, TArcProcessOperation::poTest);
}

void TArcBaseArchiver::ProcessMatchingEntries(const std::string& file_mask,
                                              std::int32_t search_attr,
                                              const std::string& exclusion_mask,
                                              TArcProcessOperation operation) {
  RequireOpen();
  // Processing is refused while an update is pending.
  if (update_count_ > 0) {
    RaiseArcError(arc_error::kUpdatePending, name_);
  }
  TArcDirArray& entries = dir_->Entries();
  // All marks are cleared first so that a selection left by an earlier operation is not processed
  // again.
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    entries.At(i).Selected = false;
  }
  TArcArchiveItem item;
  for (bool found = FindFirstEntry(file_mask, item, search_attr, exclusion_mask); found;
       found = FindNextEntry(item)) {
    // Each entry the search finds is marked; ProcessMarkedEntries then works only on the marked
    // entries.
    entries.At(static_cast<std::size_t>(item.Handle.index)).Selected = true;
  }
  ProcessMarkedEntries(operation);
}

void TArcBaseArchiver::ProcessMarkedEntries(TArcProcessOperation operation) {
  // The lock is held for the whole run, events included, so operations of different components
  // never interleave over entries.
  std::scoped_lock lock(ArchiveLock());
  TArcDirArray& entries = dir_->Entries();
  done_count_ = 0;
  selected_count_ = 0;
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    // The selected count is the denominator of the overall progress in FireChunkProgress.
    selected_count_ += entries.At(i).Selected ? 1 : 0;
  }
  progress_cancel_ = false;
  progress_enabled_ = true;
  known_directory_.clear();
  DoOverallProgress(0, operation, TArcProgressPhase::ppStart, progress_cancel_);
  if (progress_cancel_) {
    return;  // cancelled before any entry: the operation has no end to report
  }
  for (std::size_t i = 0; i < entries.Count() && !progress_cancel_; ++i) {
    if (!entries.At(i).Selected) {
      continue;
    }
    entries.At(i).Operation = operation;
    // Retry is set only to enter the loop. Each attempt first resets the action to Ignore, so an
    // entry runs again only when DoProcessFileFailure answers Retry; Ignore moves on to the next
    // entry and Abort ends the run.
    action_ = TArcAction::fxaRetry;
    while (action_ == TArcAction::fxaRetry) {
      action_ = TArcAction::fxaIgnore;
      const std::string working_name = WithBackslashes(entries.At(i).Name);
      try {
        ProcessEntry(i, operation, working_name);
      } catch (const EArcException& e) {
        known_directory_.clear();  // a retry looks at the folders afresh
        DoProcessFileFailure(working_name, operation, e.NativeError(), e.ErrorCode(), e.what(),
                             action_);
      }
    }
    if (action_ == TArcAction::fxaAbort) {
      break;
    }
  }
  // The end event is sent after an abort or a cancel too, and a cancel it asks for is added to the
  // one already recorded.
  bool cancel = false;
  DoOverallProgress(100, operation, TArcProgressPhase::ppEnd, cancel);
  progress_cancel_ = progress_cancel_ || cancel;
}

// Counts the entry as done unless the operation is cancelled. A refused confirmation returns
// without counting, and so does a cancel at the start event, which also sets the run's cancel
// flag. In a test, a directory entry decodes nothing but still counts.
void TArcBaseArchiver::ProcessEntry(std::size_t index, TArcProcessOperation operation,
                                    const std::string& working_name) {
  bool confirm = true;
  DoConfirmProcessFile(working_name, operation, confirm);
  if (!confirm) {
    return;
  }
  bool cancel = false;
  DoFileProgress(working_name, 0, operation, TArcProgressPhase::ppStart, cancel);
  if (cancel) {
    progress_cancel_ = true;
    return;
  }
  if (operation == TArcProcessOperation::poExtract) {
    ExtractOneEntry(index, working_name);
  } else if (!dir_->Entries().At(index).IsDirectory()) {
    TArcNullOutput nothing;
    ExtractEntryToStream(index, nothing);
  }
  cancel = false;
  DoFileProgress(working_name, 100, operation, TArcProgressPhase::ppEnd, cancel);
  if (cancel) {
    progress_cancel_ = true;
  }
  if (!progress_cancel_) {
    ++done_count_;
  }
}

void TArcBaseArchiver::ExtractOneEntry(std::size_t index, std::string working_name) {
  last_write_error_.clear();
  const TDirItem& entry = dir_->Entries().At(index);
  std::string destination = base_dir_;
  // A trailing separator is added only to a non-empty base, so an empty base_dir_ leaves the
  // target equal to the entry's own name.
  if (!destination.empty() && destination.back() != '\\' && destination.back() != '/') {
    destination += '\\';
  }
  std::uint32_t attributes = entry.CentralHeader.external_attributes;
  DoExtractFile(working_name, attributes, entry.Comment);
  // A name with a drive, a UNC or root prefix, or ".." segments that climb out, would write
  // outside the destination: such an entry fails instead of going there.
  if (!StaysInsideDestination(working_name)) {
    RaiseArcError(arc_error::kOutsideDestination, {working_name}, name_);
  }
  // Without CreateDirs, only the file-name part of the entry is kept, and everything lands
  // directly in the destination.
  if (!options_.CreateDirs) {
    working_name = ExtractEntryFileName(working_name);
  } else {
    const std::string directory = destination + ExtractEntryPath(working_name);
    // Entries of one folder follow each other: the folder found or made for the previous
    // entry needs no second look.
    if (!directory.empty() && directory != known_directory_) {
      // The cache is emptied before the attempt, so a failed creation never leaves a stale folder
      // marked as known.
      known_directory_.clear();
      if (!platform::DirectoryExists(directory) && !platform::ForceDirectories(directory)) {
        last_write_error_ = platform::CannotCreateFolder(directory);
        RaiseArcError(arc_error::kCannotCreateDirectory, {directory}, name_);
      }
      known_directory_ = directory;
    }
  }
  // A directory entry ends once its folder exists; there is no data to write.
  if (entry.IsDirectory()) {
    return;
  }
  std::string target = destination + working_name;
  // Most targets are new: creating one that must not exist yet settles existence in the same
  // call; only a name already taken goes through the overwrite rules.
  const auto create = [this, &target](bool must_be_new) -> std::optional<platform::TFile> {
    try {
      if (must_be_new) {
        return platform::TFile::CreateNew(target);
      }
      return platform::TFile::CreateUnshared(target);
    } catch (const platform::EPlatformError& error) {
      last_write_error_ = error.what();  // the host's reason, which the entry's error lacks
      RaiseArcError(arc_error::kCannotCreateFile, {target}, name_);
    }
  };
  // If creating the file as a new one gives no file, the name is taken; only then are the
  // overwrite rules consulted.
  std::optional<platform::TFile> created = create(true);
  if (!created) {
    if (!MayReplaceTarget(entry, working_name, target)) {
      return;
    }
    // The existing file's attributes are cleared before deletion, so a read-only target that the
    // rules allow to be replaced can be removed; the file is then created afresh.
    if (platform::FileExists(target)) {
      platform::FileSetAttr(target, 0);
      platform::DeleteFile(target);
    }
    created = create(false);
  }
  TTargetFinish finish;
  // The target is finished with the entry's DOS date and time. It is flushed only on a removable
  // drive when FlushBuffers is set, and it gets the entry's attributes only when SetAttributes is
  // set.
  finish.dos_date = entry.CentralHeader.date;
  finish.dos_time = entry.CentralHeader.time;
  finish.flush = options_.FlushBuffers && IsRemovableDrivePath(target);
  if (options_.SetAttributes) {
    finish.attributes = attributes;
  }
  std::optional<TExtractionTarget> file;
  file.emplace(target, std::move(*created), finish);
  TArcFileOutput output(file->File());
  // The host's reason for a failed write outlives the entry's error.
  platform::TScopeGuard keep_write_error([this, &output] { last_write_error_ = output.Failure(); });
  ExtractEntryToStream(index, output);
  keep_write_error.Dismiss();
  // A skipped or cancelled entry is never marked complete.
  if (!skip_file_ && !progress_cancel_) {
    file->MarkComplete();
  }
}

// A read-only target blocks replacement before the overwrite mode is consulted, unless
// ReplaceReadOnly is set.
bool TArcBaseArchiver::MayReplaceTarget(const TDirItem& entry, const std::string& working_name,
                                        std::string& target) {
  if (!platform::FileExists(target)) {
    return true;  // a folder in the way: creating the file reports it
  }
  const std::uint32_t existing = platform::FileGetAttr(target).value_or(0);
  if (!options_.ReplaceReadOnly && (existing & platform::kFileAttrReadOnly) != 0) {
    return false;
  }
  // Date and time are packed with the date in the high half, so a later DOS stamp compares
  // greater. A target whose stamp cannot be read counts as 0.
  const auto entry_time = static_cast<std::int32_t>(
      (std::uint32_t{entry.CentralHeader.date} << 16) | entry.CentralHeader.time);
  const auto target_time =
      static_cast<std::int32_t>(platform::FileGetDosDateTime(target).value_or(0));
  switch (options_.OverwriteMode) {
    case TArcOverwriteMode::omPrompt: {
      bool confirm = true;
      DoConfirmOverwrite(working_name, target, confirm);
      if (!confirm) {
        return false;
      }
      break;
    }
    case TArcOverwriteMode::omAlways:
      break;
    case TArcOverwriteMode::omNever:
      return false;
    // Replaces only when the entry is strictly later than the target; with equal stamps the target
    // is kept. omIfOlder works the other way round.
    case TArcOverwriteMode::omIfNewer:
      if (target_time >= entry_time) {
        return false;
      }
      break;
    case TArcOverwriteMode::omIfOlder:
      if (entry_time >= target_time) {
        return false;
      }
      break;
  }
  return true;
}

void TArcBaseArchiver::ExtractEntryToStream(std::size_t index, TArcOutput& output) {
  RequireOpen();
  if (index >= dir_->Entries().Count()) {
    RaiseArcError(arc_error::kEntryIndex, name_);
  }
  const TDirItem& entry = dir_->Entries().At(index);
  const bool decoded = DecodeEntry(entry, entry.LocalHeaderOffset(), output);
  // A failed decode raises only when nothing excuses it: no cancel, no permission to extract
  // corrupted files, and no skip.
  if (!decoded && !progress_cancel_ && !extract_corrupted_files_ && !skip_file_) {
    RaiseArcError(arc_error::kEntryFailed, name_);
  }
}

bool TArcBaseArchiver::DecodeEntry(const TDirItem& entry, std::uint64_t local_header_offset,
                                   TArcOutput& output) {
  RequireOpen();
  std::uint8_t header_bytes[kLocalHeaderSize];
  ReadExact(*stream_, local_header_offset, header_bytes);
  const TLocalHeader local = DecodeLocalHeader(header_bytes);
  // The data start comes from the local header's own name and extra lengths, which can differ from
  // the central header's.
  const std::uint64_t data_start =
      local_header_offset + kLocalHeaderSize + local.name_length + local.extra_length;
  std::uint64_t compressed = entry.CompressedSize();
  // Entry data never reaches into the central directory of a single-file archive.
  if (dir_->LastDisk() == 0 && data_start + compressed > dir_->DirectoryStart()) {
    compressed = data_start < dir_->DirectoryStart() ? dir_->DirectoryStart() - data_start : 0;
  }
  skip_file_ = false;
  std::optional<TDecodedData> decoded;
  switch (entry.CentralHeader.method) {
    case kMethodStored:
    case kMethodDeflated: {
      const TEntryData data = EntryDataOf(entry, local, data_start, compressed);
      TDecodeCallbacks callbacks;
      // When the event is suppressed, the current password is used as it is. Otherwise DoPassword
      // may change password_ or set skip_file_, and the answer is Skip or Retry accordingly.
      callbacks.ask_password = [this, &entry] {
        if (suppress_password_event_) {
          return TPasswordAnswer::UseAsIs;
        }
        DoPassword(entry.Name, password_, skip_file_);
        return skip_file_ ? TPasswordAnswer::Skip : TPasswordAnswer::Retry;
      };
      if (progress_enabled_) {
        callbacks.progress = [this, &entry](std::uint64_t consumed, std::uint64_t total) {
          FireChunkProgress(entry, consumed, total);
          // Returning false once a cancel is recorded tells the decoder to stop.
          return !progress_cancel_;
        };
      }
      decoded = DecodeEntryData(*stream_, data, password_, callbacks, output);
      break;
    }
    case kMethodDeflate64:
      RaiseArcError(arc_error::kDeflate64);
    default:
      // Other methods (LZMA, BZip2, AES, ...) are not decoded: the entry fails.
      break;
  }
  // The written count must match the directory's uncompressed size. The CRC is then compared
  // unless the entry was skipped, in which case the result is true without a CRC check.
  if (!decoded || entry.UncompressedSize() != decoded->written) {
    return false;
  }
  return skip_file_ || decoded->crc == entry.CentralHeader.crc32;
}

void TArcBaseArchiver::FireChunkProgress(const TDirItem& entry, std::uint64_t consumed,
                                         std::uint64_t total) {
  // Example: with 4 entries selected, 1 done and the current entry half consumed, the overall
  // value is (0.5 + 1) / 4 * 100 = 37.5. Both events share one cancel flag, so a cancel from
  // either one stops the run.
  const double fraction =
      total == 0 ? 0.0 : static_cast<double>(consumed) / static_cast<double>(total);
  bool cancel = false;
  DoFileProgress(entry.Name, fraction * 100.0, entry.Operation, TArcProgressPhase::ppProcess,
                 cancel);
  const double selected = selected_count_ == 0 ? 1.0 : static_cast<double>(selected_count_);
  DoOverallProgress((fraction + static_cast<double>(done_count_)) / selected * 100.0,
                    entry.Operation, TArcProgressPhase::ppProcess, cancel);
  if (cancel) {
    progress_cancel_ = true;
  }
}

// Returns the first fault it meets, in the order of the checks below, and reads the archive
// without raising for a header that is cut short.
TEntryHeaderFault TArcBaseArchiver::EntryHeaderFault(std::size_t index) {
  RequireOpen();
  if (index >= dir_->Entries().Count()) {
    RaiseArcError(arc_error::kEntryIndex, name_);
  }
  const TDirItem& entry = dir_->Entries().At(index);
  const std::uint64_t size = stream_->Size();
  const std::uint64_t offset = entry.LocalHeaderOffset();
  std::uint8_t header_bytes[kLocalHeaderSize];
  // Offset is compared with size first, so size - offset cannot wrap. A short read also counts as
  // past the end.
  if (offset > size || size - offset < kLocalHeaderSize ||
      stream_->ReadAt(offset, header_bytes) != kLocalHeaderSize) {
    return TEntryHeaderFault::HeaderPastEnd;
  }
  const TLocalHeader local = DecodeLocalHeader(header_bytes);
  if (local.signature != kLocalHeaderSignature) {
    return TEntryHeaderFault::HeaderDamaged;
  }
  // Only the method and the encryption bit are compared between the local and central headers.
  if (local.method != entry.CentralHeader.method ||
      (local.flags & kFlagEncrypted) != (entry.CentralHeader.flags & kFlagEncrypted)) {
    return TEntryHeaderFault::HeaderMismatch;
  }
  const std::uint64_t data_start =
      offset + kLocalHeaderSize + local.name_length + local.extra_length;
  const std::uint64_t compressed = entry.CompressedSize();
  if (data_start > size || size - data_start < compressed) {
    return TEntryHeaderFault::DataPastEnd;
  }
  const TEntryData data = EntryDataOf(entry, local, data_start, compressed);
  // The password is tried only on encrypted entries, against the stored password-check byte.
  if (data.encrypted && !PasswordOpens(*stream_, data, password_)) {
    return TEntryHeaderFault::WrongPassword;
  }
  return TEntryHeaderFault::None;
}

}  // namespace archive
