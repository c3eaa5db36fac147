/*
 * Writes registry values into the Wine prefix found by WindowsRoot, by writing a REGEDIT4 file
 * into its drive C and running Wine's regedit on it. WinePrefixReachable is the gate: without a
 * prefix's system.reg and a Wine loader ImportIntoWinePrefix returns false and touches nothing.
 * Otherwise it builds the text, maps SOFTWARE keys of a 64-bit prefix under Wow6432Node, spawns
 * regedit with the prefix pinned in its environment, waits for it and removes the file on every
 * way out.
 */
#include "platform/wine_registry.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/atomic_write.h"
#include "platform/code_page.h"
#include "platform/error.h"
#include "platform/scope_guard.h"
#include "platform/whole_file.h"
#include "platform/windows_path.h"

// The process environment, copied into the child's below.
extern char** environ;

namespace platform {
namespace {

// The Wine loader: the 64-bit one first, as the wrapper adds a hint about 32-bit Wine to
// every program's standard error.
std::optional<std::string> WineProgram() {
  // The fixed location is checked before any PATH search.
  if (::access("/usr/lib/wine/wine64", X_OK) == 0) {
    return "/usr/lib/wine/wine64";
  }
  const char* const path = std::getenv("PATH");
  // An unset PATH falls back to the usual system folders.
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  for (const char* name : {"wine64", "wine"}) {
    std::size_t start = 0;
    // Walks the colon-separated folders; empty entries such as the middle of "/a::/b" are skipped
    // by the end > start test.
    while (start <= folders.size()) {
      std::size_t end = folders.find(':', start);
      if (end == std::string::npos) {
        end = folders.size();
      }
      const std::string candidate = folders.substr(start, end - start) + "/" + name;
      if (end > start && ::access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
      // After the last folder end equals the size, so start passes it and the loop ends.
      start = end + 1;
    }
  }
  return std::nullopt;
}

// A REGEDIT4 string: "\" and quotes escaped.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char ch : text) {
    if (ch == '\\' || ch == '"') {
      quoted += '\\';
    }
    quoted += ch;
  }
  return quoted + "\"";
}

// Strips leading and trailing backslashes: "\SOFTWARE\X\" gives "SOFTWARE\X", and a path of
// backslashes only gives "".
std::string Trimmed(const std::string& path) {
  const std::size_t first = path.find_first_not_of('\\');
  const std::size_t last = path.find_last_not_of('\\');
  return first == std::string::npos ? std::string() : path.substr(first, last - first + 1);
}

}  // namespace

// Needs both a regular system.reg in the root and a Wine loader that can be run.
bool WinePrefixReachable() {
  struct stat info {};
  return ::stat((WindowsRoot() + "/system.reg").c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         WineProgram().has_value();
}

bool ImportIntoWinePrefix(const std::string& path, const std::vector<TWineValue>& values,
                          bool delete_key) {
  // No prefix is no error, just false; every failure after this raises.
  if (!WinePrefixReachable()) {
    return false;
  }
  const std::string root = WindowsRoot();
  const std::optional<std::string> system = ReadWholeFile(root + "/system.reg", "system.reg");
  // A 64-bit prefix keeps the 32-bit programs' view of the machine's software apart.
  const bool win64 = system && system->find("#arch=win64") != std::string::npos;
  std::string key = Trimmed(path);
  const std::string software = "SOFTWARE\\";
  // Example: "software\Vendor" becomes "software\Wow6432Node\Vendor"; only the key's side is
  // upper-cased, so the match ignores case and the key keeps its own spelling. "SOFTWARE\" alone
  // is not redirected, as the size must exceed the prefix.
  if (win64 && key.size() > software.size() &&
      std::equal(software.begin(), software.end(), key.begin(),
                 [](char a, char b) { return a == std::toupper(static_cast<unsigned char>(b)); })) {
    key = key.substr(0, software.size()) + "Wow6432Node\\" + key.substr(software.size());
  }
  const std::string full = "HKEY_LOCAL_MACHINE\\" + key;
  std::string text = "REGEDIT4\r\n\r\n";
  if (delete_key) {
    // "[-key]" deletes the whole key in REGEDIT4, so `values` are ignored.
    text += "[-" + full + "]\r\n";
  } else {
    text += "[" + full + "]\r\n";
    for (const auto& [name, value] : values) {
      // A value without data is written as "-", which deletes it.
      text += Quoted(name) + "=" + (value ? Quoted(*value) : std::string("-")) + "\r\n";
    }
  }
  // The file lies in the prefix's drive C:, which Wine reaches whatever drives it maps.
  const std::string name = "qv_import_" + std::to_string(::getpid()) + ".reg";
  // The process id in the name keeps two processes importing at once from sharing one file.
  const std::string host_file = root + "/drive_c/" + name;
  WriteFileAtomically(host_file,
                      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                      Utf8ToAnsi(host_file));
  // Removes the file however the function leaves, including the throws below.
  const TScopeGuard remove_file([&host_file] { ::unlink(host_file.c_str()); });

  // WinePrefixReachable has just found a loader, so the optional holds one.
  std::string program = *WineProgram();
  std::string regedit = "regedit";
  std::string silent = "/S";
  std::string windows_file = "C:\\" + name;
  // The pointers refer to the local strings above, which outlive the spawn and wait.
  char* const argv[] = {program.data(), regedit.data(), silent.data(), windows_file.data(),
                        nullptr};
  // The prefix named as the root was found, and Wine kept quiet.
  std::vector<std::string> env_texts = {"WINEPREFIX=" + root, "WINEDEBUG=-all",
                                        "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d"};
  // Inherited entries are copied except the three set above, so the child sees only the values
  // chosen here.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text_entry = *entry;
    if (!text_entry.starts_with("WINEPREFIX=") && !text_entry.starts_with("WINEDEBUG=") &&
        !text_entry.starts_with("WINEDLLOVERRIDES=")) {
      env_texts.push_back(text_entry);
    }
  }
  std::vector<char*> env;
  for (std::string& entry : env_texts) {
    env.push_back(entry.data());
  }
  env.push_back(nullptr);
  pid_t child = 0;
  // posix_spawn returns its error number rather than setting errno.
  if (const int error = ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, env.data());
      error != 0) {
    throw EPlatformError("Cannot start Wine (" + program + "): " + std::strerror(error));
  }
  int status = 0;
  // A wait interrupted by a signal is retried; any other failure raises.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      throw EPlatformError(std::string("Cannot wait for Wine's regedit: ") + std::strerror(errno));
    }
  }
  // A death by signal or a non-zero exit both count as a failed import.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw EPlatformError("Wine's regedit could not import the values into " + root);
  }
  return true;
}

}  // namespace platform
