#pragma once
// Where an installation puts things and under which names: the package and its passwords,
// the installation root R below the chosen folder P, the installation database, the year
// file, the six shortcuts and the four registry values. Plain functions of P or R, so that
// the procedure, its preflight and dry run, the record, the uninstallation and the finish
// page all agree on one layout without knowing each other.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

inline constexpr char kPackageFileName[] = "zmipkg_Quorvex_Plus_5.4_B1_15-12-2015.zmp";
inline constexpr char kPackagePassword[] = "quaspel";
inline constexpr char kDatabasePassword[] = "zapto";
inline constexpr char kRootTail[] = "\\ZELMORIC\\Quorvex_Plus";
inline constexpr char kRegistryKey[] = "\\SOFTWARE\\Software ZELMORIC\\";
// The same key by its full name, as the journal names it.
inline constexpr char kRegistryKeyName[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Software ZELMORIC";

// The installation database, by its path in the package and below R.
inline constexpr char kDatabaseEntry[] = "scg.zmc";

// P in the one form the installation writes everywhere (files, shortcuts, database,
// registry, records): an absolute drive path "X:\..." with "." and ".." resolved as Windows
// resolves them, repeated and trailing separators (and the trailing dots and blanks Windows
// drops from a name) removed, the drive letter in upper case; "X:\" for a drive's root.
// Nothing for anything else: a relative path, a drive without its root ("D:"), a host path
// ("/home/..."), a network path.
std::optional<std::string> NormalInstallPath(const std::string& typed);
// The installation root R: P followed by "\ZELMORIC\Quorvex_Plus", without doubling the
// separator of a drive root such as "D:\"; the same text the database and the registry
// record as the application path.
std::string InstallRoot(const std::string& path);
std::string RecordedAppPath(const std::string& path);
// The installation database R + "\scg.zmc".
std::string DatabasePath(const std::string& path);
// The directory part of a shortcut target: up to and including its last "\" or ":"; empty
// when it has neither.
std::string DirectoryPart(const std::string& target);

// The template data file R + "\Ex_Data\DBEx_20xx.FDB" and this year's, "DBEx_" + `year`.
std::string TemplateYearFile(const std::string& root);
std::string YearFile(const std::string& root, int year);

// A shortcut as it is saved: its file, its target and its working directory.
struct TShortcut {
  std::string file;
  std::string target;
  std::string working_directory;
};

// The six shortcuts of an installation into `root`, in the order they are made, in the
// special folders' Windows-form paths. Creates nothing.
std::vector<TShortcut> Shortcuts(const std::string& root);

// The four registry values of an installation into P, name and data, in the order written.
std::vector<std::pair<std::string, std::string>> RegistryValues(const std::string& path);

}  // namespace app
