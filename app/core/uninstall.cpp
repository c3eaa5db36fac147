#include "app/core/uninstall.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <ostream>

#include "app/core/install_error.h"
#include "app/core/install_layout.h"
#include "app/core/setup_options.h"
#include "app/core/uninstall_record.h"
#include "crypto/hash_crc32.h"
#include "platform/byte_order.h"
#include "platform/code_page.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/folder_survey.h"
#include "platform/folder_tree.h"
#include "platform/registry.h"
#include "platform/shell_link.h"
#include "platform/windows_path.h"
#include "platform/wine_registry.h"

namespace app {
namespace {

// Every installation folder ends so; a record naming another folder is not one of ours.
constexpr char kRootKeyTail[] = "\\zelmoric\\quorvex_plus";

std::string Utf8(const std::string& ansi) {
  return platform::AnsiToUtf8(ansi);
}

// The folder holding `path` (Windows form).
std::string FolderOf(const std::string& path) {
  return path.substr(0, path.find_last_of('\\'));
}

// Whether `path` lies below `folder` (both Windows form).
bool Below(const std::string& path, const std::string& folder) {
  const std::string p = PathKey(path);
  std::string f = PathKey(folder);
  if (f.empty() || f.back() != '\\') {
    f += '\\';
  }
  return p.size() > f.size() && p.compare(0, f.size(), f) == 0;
}

// Whether two Windows-form paths name one folder, by their spelling or, both existing, on
// the host.
bool SameFolder(const std::string& a, const std::string& b) {
  if (PathKey(a) == PathKey(b)) {
    return true;
  }
  return platform::SameEntry(a, b);
}

// The user's data, by its path relative to R: kept unless purged.
bool IsUserData(const std::string& relative_key) {
  if (relative_key == "scg.zmc") {
    return true;
  }
  for (const std::string folder : {"common\\", "ex_data\\"}) {
    if (relative_key.starts_with(folder) && relative_key.ends_with(".fdb") &&
        relative_key.find('\\', folder.size()) == std::string::npos) {
      return true;
    }
  }
  return false;
}

// The size and CRC-32 of a file; nothing when it cannot be read.
std::optional<std::pair<std::uint64_t, std::uint32_t>> SizeAndCrc(const std::string& path) {
  crypto::THash_CRC32 crc;
  std::uint64_t size = 0;
  try {
    const platform::TFile file =
        platform::TFile::Open(path, platform::TFileAccess::Read, platform::TFileShare::DenyNone);
    std::vector<std::uint8_t> buffer(1 << 16);
    for (std::size_t count = file.ReadAt(0, buffer); count > 0; count = file.ReadAt(size, buffer)) {
      crc.Update(buffer.data(), static_cast<std::ptrdiff_t>(count));
      size += count;
    }
  } catch (const platform::EPlatformError&) {
    return std::nullopt;
  }
  crc.Finish();
  return std::pair{size, platform::LoadLE32(crc.Digest(), 0)};
}

// A shortcut's target and working directory; nothing when it is no readable link.
// The folder "ZLMC Path" names; nothing when no installation is registered.
std::optional<std::string> RegisteredRoot() {
  const std::optional<platform::TRegistryKey> key =
      platform::TRegistryKey::OpenForReading(platform::TRegistryRoot::LocalMachine, kRegistryKey);
  try {
    return key ? key->ReadString("ZLMC Path") : std::nullopt;
  } catch (const platform::EPlatformError&) {
    return std::nullopt;  // a damaged registry file names nothing
  }
}

bool HoldsNoFileButTheRecord(const std::string& root) {
  const platform::TFilesBelow below = platform::FilesBelow(root);
  return below.complete &&
         std::all_of(below.files.begin(), below.files.end(),
                     [](const std::string& file) { return file == kUninstallRecordName; });
}

// Removes what one record says was installed, saying what it does.
class TUninstaller final {
 public:
  TUninstaller(const TUninstallRecord& record, bool purge, std::ostream& out)
      : record_(record), root_(record.root), purge_(purge), out_(out) {}

  void Run(const std::optional<std::string>& registered) {
    RemoveShortcuts();
    RemoveFiles();
    if (purge_) {
      Purge();
    }
    RemoveFolders();
    RemoveRegistryValues(registered);
  }

  // What should have gone and is still there.
  const std::vector<std::string>& LeftBehind() const { return left_behind_; }

 private:
  void Removed(const std::string& what) { out_ << "removed " << Utf8(what) << '\n'; }
  void Kept(const std::string& what, const std::string& why) {
    out_ << "kept " << Utf8(what) << ": " << why << '\n';
  }
  void Failed(const std::string& what, const std::string& why) {
    left_behind_.push_back(Utf8(what) + " (" + why + ")");
  }

  void RemoveFile(const std::string& path) {
    std::string reason;
    if (platform::RemoveEntry(path, reason)) {
      Removed(path);
    } else if (!reason.empty()) {
      Failed(path, reason);
    }
    RemoveStaleCopies(path);
  }

  // What a write of `path` stopped half-way leaves beside it: "<name>.<process>.<n>.tmp".
  void RemoveStaleCopies(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string prefix = path.substr(folder.size() + 1) + ".";
    for (const std::string& name : platform::FilesIn(folder)) {
      if (name.size() < prefix.size() + 4 || !name.starts_with(prefix) || !name.ends_with(".tmp")) {
        continue;
      }
      const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
      const std::size_t dot = middle.find('.');
      const auto digits = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
      };
      if (dot != std::string::npos && digits(middle.substr(0, dot)) &&
          digits(middle.substr(dot + 1))) {
        const std::string stale = folder + "\\" + name;
        std::string reason;
        if (platform::RemoveEntry(stale, reason)) {
          Removed(stale);
        }
      }
    }
  }

  // The shortcuts still as the installation saved them: those into R, then the web ones
  // when nothing beside them points into another installation.
  void RemoveShortcuts() {
    std::vector<const TUninstallRecord::TShortcut*> web;
    for (const TUninstallRecord::TShortcut& shortcut : record_.shortcuts) {
      if (!platform::FileExists(shortcut.path)) {
        RemoveStaleCopies(shortcut.path);
        continue;  // gone already, or never saved
      }
      const std::optional<platform::TShellLinkData> link = platform::ReadShellLink(shortcut.path);
      if (!link || PathKey(link->target_path) != PathKey(shortcut.target) ||
          link->working_directory != shortcut.working_directory) {
        Kept(shortcut.path, "it is not the shortcut the installation saved");
      } else if (Below(shortcut.target, root_)) {
        RemoveFile(shortcut.path);
      } else {
        web.push_back(&shortcut);
      }
    }
    for (const TUninstallRecord::TShortcut* shortcut : web) {
      if (std::optional<std::string> other = OtherInstallationBeside(shortcut->path)) {
        Kept(shortcut->path, "a shortcut beside it points into " + Utf8(*other));
      } else {
        RemoveFile(shortcut->path);
      }
    }
  }

  // The folder of another installation that a shortcut in the folder of `link` points
  // into; nothing when none does.
  std::optional<std::string> OtherInstallationBeside(const std::string& link) {
    const std::string folder = FolderOf(link);
    for (const std::string& name : platform::FilesIn(folder)) {
      const std::optional<platform::TShellLinkData> other =
          platform::ReadShellLink(folder + "\\" + name);
      if (!other) {
        continue;
      }
      const std::string key = PathKey(other->target_path);
      const std::size_t at = key.find(std::string(kRootKeyTail) + "\\");
      if (at != std::string::npos && !Below(other->target_path, root_)) {
        return key.substr(0, at + sizeof kRootKeyTail - 1);
      }
    }
    return std::nullopt;
  }

  void RemoveFiles() {
    for (const TUninstallRecord::TFile& file : record_.files) {
      if (!Below(file.path, root_)) {
        Kept(file.path, "it lies outside the installation folder");
        continue;
      }
      if (!platform::FileExists(file.path)) {
        continue;
      }
      const std::string relative = PathKey(file.path).substr(PathKey(root_).size() + 1);
      const auto now = SizeAndCrc(file.path);
      const bool changed = !now || now->first != file.size || now->second != file.crc32;
      if (file.unfinished) {
        RemoveFile(file.path);  // an installation that did not complete wrote it there
      } else if (!purge_ && IsUserData(relative)) {
        Kept(file.path, "the user's data");
      } else if (!purge_ && changed) {
        Kept(file.path, "changed since it was installed");
      } else {
        RemoveFile(file.path);
      }
    }
  }

  // R with everything in it, the record too.
  void Purge() {
    std::string reason;
    const std::optional<std::uintmax_t> count = platform::RemoveTree(root_, reason);
    if (!count) {
      Failed(root_, reason);
    } else if (*count > 0) {
      Removed(root_);
    }
  }

  // The folders created in and above R, the innermost first, and the publisher's folder of
  // the all-users programs, each once empty.
  void RemoveFolders() {
    std::vector<std::string> folders;
    for (const std::string& folder : record_.folders) {
      if (SameFolder(folder, root_) || Below(folder, root_) || Below(root_, folder)) {
        folders.push_back(folder);
      }
    }
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
      return PathKey(a).size() > PathKey(b).size();
    });
    folders.push_back(platform::SpecialFolderPath(platform::TSpecialFolder::CommonPrograms) +
                      "\\ZELMORIC");
    for (const std::string& folder : folders) {
      if (platform::RemoveEmptyFolder(folder)) {
        Removed(folder);
      }
    }
  }

  // The values go when "ZLMC Path" names this installation, or when it is missing and the
  // record names values: a run stopped before writing it had begun to write the others.
  void RemoveRegistryValues(const std::optional<std::string>& registered) {
    const std::string key_name = std::string(kRegistryKeyName);
    if (registered && !SameFolder(*registered, root_)) {
      Kept(key_name, "\"ZLMC Path\" names another installation, " + Utf8(*registered));
      return;
    }
    if (!registered && record_.values.empty()) {
      return;
    }
    std::vector<std::string> names;
    for (const auto& [name, value] : RegistryValues(record_.path)) {
      names.push_back(name);
    }
    for (const TUninstallRecord::TRegistryValue& value : record_.values) {
      if (std::find(names.begin(), names.end(), value.name) == names.end()) {
        names.push_back(value.name);
      }
    }
    std::optional<platform::TRegistryKey> key =
        platform::TRegistryKey::OpenOrCreate(platform::TRegistryRoot::LocalMachine, kRegistryKey);
    if (!key) {
      Failed(key_name, "the registry key cannot be opened for writing");
      return;
    }
    try {
      for (const std::string& name : names) {
        if (key->DeleteValue(name)) {
          Removed(key_name + "\\" + name);
        }
      }
      if (key->DeleteIfEmpty()) {
        Removed(key_name);
      }
      // And from the prefix's own registry, where the product run under Wine found them. The
      // key stays there: the product may keep values of its own in it.
      std::vector<platform::TWineValue> wine_values;
      for (const std::string& name : names) {
        wine_values.emplace_back(name, std::nullopt);
      }
      if (platform::ImportIntoWinePrefix(kRegistryKey, wine_values, false)) {
        Removed(key_name + " (Wine's registry)");
      }
    } catch (const platform::EPlatformError& error) {
      Failed(key_name, Utf8(error.what()));
    }
  }

  const TUninstallRecord& record_;
  const std::string root_;
  const bool purge_;
  std::ostream& out_;
  std::vector<std::string> left_behind_;
};

}  // namespace

TExitStatus RunUninstall(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err) {
  std::optional<std::string> path;
  bool purge = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == kPurgeOption) {
      purge = true;
    } else if (!path.has_value() && !args[i].starts_with("-")) {
      path = platform::Utf8ToAnsi(args[i]);
    } else {
      err << kProgramPrefix << "unexpected argument \"" << args[i] << "\"\n" << kSetupUsage;
      return TExitStatus::NothingChanged;
    }
  }
  if (args.empty() || args[0] != kUninstallOption) {
    err << kSetupUsage;
    return TExitStatus::NothingChanged;
  }
  const std::optional<std::string> registered = RegisteredRoot();
  if (!path.has_value()) {
    if (!registered.has_value()) {
      err << kProgramPrefix << "no installation is registered (no \"ZLMC Path\" under "
          << kRegistryKeyName << "): name the installation folder\n";
      return TExitStatus::NothingChanged;
    }
    path = registered;
  }
  std::optional<TUninstallRecord> record;
  try {
    record = ReadUninstallRecord(*path);
  } catch (const EInstallError& error) {
    err << kProgramPrefix << Utf8(error.what()) << "; nothing was removed\n";
    return TExitStatus::NothingChanged;
  }
  if (!record.has_value()) {
    // What a plain uninstallation kept can still be purged by the folder alone, when it is
    // an installation folder; one that holds no file but an empty record (a run stopped the
    // moment it made it) goes without --purge.
    if ((purge || HoldsNoFileButTheRecord(*path)) && PathKey(*path).ends_with(kRootKeyTail) &&
        platform::DirectoryExists(*path)) {
      std::string reason;
      if (!platform::RemoveTree(*path, reason)) {
        err << kProgramPrefix << "cannot remove " << Utf8(*path) << ": " << reason << '\n';
        return TExitStatus::PartlyDone;
      }
      out << "removed " << Utf8(*path) << '\n';
      const std::string publisher = FolderOf(*path);
      if (platform::RemoveEmptyFolder(publisher)) {
        out << "removed " << Utf8(publisher) << '\n';
      }
      return TExitStatus::Done;
    }
    err << kProgramPrefix << "nothing is installed in \"" << Utf8(*path) << "\": it holds no "
        << kUninstallRecordName << "\n";
    return TExitStatus::NothingChanged;
  }
  for (const std::string& note : record->notes) {
    err << kProgramPrefix << "note: " << Utf8(note) << '\n';
  }
  if (!PathKey(record->root).ends_with(kRootKeyTail) || !SameFolder(record->root, *path)) {
    err << kProgramPrefix << "the uninstall record in \"" << Utf8(*path)
        << "\" names another folder, \"" << Utf8(record->root) << "\"; nothing was removed\n";
    return TExitStatus::NothingChanged;
  }

  TUninstaller uninstaller(*record, purge, out);
  uninstaller.Run(registered);
  if (!uninstaller.LeftBehind().empty()) {
    // The record stays: running the uninstallation again takes away what is left.
    err << kProgramPrefix << "the uninstallation left behind:\n";
    for (const std::string& what : uninstaller.LeftBehind()) {
      err << "  " << what << '\n';
    }
    err << kProgramPrefix << "once the cause is gone, run: quorvex_setup --uninstall \""
        << Utf8(record->root) << "\"" << (purge ? " --purge" : "") << '\n';
    return TExitStatus::PartlyDone;
  }
  // While anything of the user's stays in R, the record stays with it, so that --purge can
  // still take it all away later.
  const std::vector<std::string> files = platform::FilesBelow(record->root).files;
  const bool kept_data = std::any_of(files.begin(), files.end(), [](const std::string& file) {
    return file != kUninstallRecordName;
  });
  if (kept_data) {
    out << "kept " << Utf8(record->root + "\\" + kUninstallRecordName)
        << ": the data kept above stays listed; --purge removes it\n";
    return TExitStatus::Done;
  }
  std::string reason;
  platform::RemoveEntry(record->root + "\\" + kUninstallRecordName, reason);
  if (!reason.empty()) {
    err << kProgramPrefix << "cannot remove the uninstall record: " << reason << '\n';
    return TExitStatus::PartlyDone;
  }
  // R goes too once nothing of the user's is left in it.
  for (std::string folder = record->root;
       folder.size() > 3 &&
       (SameFolder(folder, record->root) ||
        std::any_of(record->folders.begin(), record->folders.end(),
                    [&folder](const std::string& f) { return SameFolder(f, folder); }));
       folder = FolderOf(folder)) {
    if (!platform::RemoveEmptyFolder(folder)) {
      break;
    }
    out << "removed " << Utf8(folder) << '\n';
  }
  return TExitStatus::Done;
}

}  // namespace app
