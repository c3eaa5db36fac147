/*
 * Derives the installation's places and names from the chosen folder P or the root R by string
 * work alone. The special-folder lookups for the shortcuts are the one exception.
 * NormalInstallPath turns typed text into P, and the other functions append to the P or R they are
 * given as it stands.
 */
#include "app/core/install_layout.h"

#include <cctype>

#include "app/core/publisher.h"
#include "platform/windows_path.h"

namespace app {
namespace {

constexpr char kMainShortcut[] = "\\Quorvex Plus 5.4 - Gestion Commerciale.lnk";
constexpr char kPublisherFolder[] = "\\ZELMORIC";

}  // namespace

std::optional<std::string> NormalInstallPath(const std::string& typed) {
  const auto separator = [](char ch) { return ch == '\\' || ch == '/'; };
  // Only a drive letter, a colon and a separator pass; "D:", "dir\x" and "/home/x" return nothing.
  if (typed.size() < 3 || !std::isalpha(static_cast<unsigned char>(typed[0])) || typed[1] != ':' ||
      !separator(typed[2])) {
    return std::nullopt;
  }
  std::vector<std::string> names;
  std::size_t start = 3;
  // The loop runs once more with start equal to the size, so a trailing separator yields an empty
  // name. For "d:/a/./b/../c. /", the names end as a and c, and the result is "D:\a\c".
  while (start <= typed.size()) {
    std::size_t end = start;
    while (end < typed.size() && !separator(typed[end])) {
      ++end;
    }
    std::string name = typed.substr(start, end - start);
    if (name == "..") {
      if (!names.empty()) {
        names.pop_back();  // above the root stays at the root, as on Windows
      }
    } else if (name != ".") {
      // Windows drops the dots and blanks that end a name.
      name.erase(name.find_last_not_of(". ") + 1);
      if (!name.empty()) {
        names.push_back(std::move(name));
      }
    }
    start = end + 1;
  }
  std::string path{static_cast<char>(std::toupper(static_cast<unsigned char>(typed[0]))), ':'};
  // Reached when every name was resolved away, as with "c:\..", which gives "C:\".
  if (names.empty()) {
    return path + "\\";
  }
  for (const std::string& name : names) {
    path += "\\" + name;
  }
  return path;
}

std::string InstallRoot(const std::string& path) {
  if (!path.empty() && path.back() == '\\') {
    // Skipping the tail's leading "\" keeps a drive root such as "D:\" from producing a doubled
    // separator.
    return path + (kRootTail + 1);
  }
  return path + kRootTail;
}

std::string RecordedAppPath(const std::string& path) {
  return InstallRoot(path);
}

std::string DatabasePath(const std::string& path) {
  return InstallRoot(path) + "\\" + kDatabaseEntry;
}

std::string DirectoryPart(const std::string& target) {
  // For "C:\R\Prog.EXE" the last "\" is at the end of "C:\R\", which is returned with that
  // separator.
  const std::size_t last = target.find_last_of("\\:");
  return last == std::string::npos ? std::string() : target.substr(0, last + 1);
}

std::string TemplateYearFile(const std::string& root) {
  return root + "\\Ex_Data\\DBEx_20xx.FDB";
}

std::string YearFile(const std::string& root, int year) {
  return root + "\\Ex_Data\\DBEx_" + std::to_string(year) + ".FDB";
}

std::vector<TShortcut> Shortcuts(const std::string& root) {
  using platform::TSpecialFolder;
  const std::string desktop = platform::SpecialFolderPath(TSpecialFolder::Desktop);
  const std::string programs = platform::SpecialFolderPath(TSpecialFolder::Programs);
  const std::string publisher_folder =
      platform::SpecialFolderPath(TSpecialFolder::CommonPrograms) + kPublisherFolder;
  // Each shortcut's working directory comes from its target through DirectoryPart.
  const auto shortcut = [](std::string file, std::string target) {
    std::string directory = DirectoryPart(target);
    return TShortcut{std::move(file), std::move(target), std::move(directory)};
  };
  const std::string program = root + "\\Quorvex.EXE";
  return {
      shortcut(desktop + kMainShortcut, program),
      shortcut(programs + kMainShortcut, program),
      shortcut(publisher_folder + kMainShortcut, program),
      shortcut(publisher_folder + "\\What is new - Quorvex Plus 5.4 Build 1.lnk",
               root + "\\What is new - Quorvex Plus 5.4 Build 1.TXT"),
      shortcut(publisher_folder + "\\Visiter le site web de Software ZELMORIC.lnk",
               std::string(kPublisherHomePage) + "/"),
      shortcut(publisher_folder + "\\Visiter le Forum de Software ZELMORIC.lnk", kPublisherForum),
  };
}

// The path value records R through RecordedAppPath, not the chosen folder P.
std::vector<std::pair<std::string, std::string>> RegistryValues(const std::string& path) {
  return {{"ZLMC Application", "Quorvex_Plus"},
          {"ZLMC Version", "5.4"},
          {"ZLMC Build", "1"},
          {"ZLMC Path", RecordedAppPath(path)}};
}

}  // namespace app
