#pragma once
// The registry keys the installation writes, under HKEY_LOCAL_MACHINE. On the host they live
// in a REGEDIT4 text file in the Windows root W, "HKEY_LOCAL_MACHINE.reg", which regedit can
// import. A write reads the file, changes one value line and replaces the file whole (written
// aside, pushed to the disk, renamed over), under an advisory lock on the folder W itself, so
// that two processes writing at once never lose each other's values, a crash never leaves
// half a file, and no lock file is ever left in W. Readers take no lock: they see the file
// before or after a write, never during one.
//
// A key can be opened when a write could be done: W is a folder this process may write and
// that does not carry the read-only attribute, and so is the file when it exists. Read-only
// (the owner's write permission, as everywhere on the host) counts even for a user whom the
// system would let write anyway.

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace platform {

class TRegistryText;

enum class TRegistryRoot { LocalMachine };

// An open key. Holds the file's host path and the key's full name, no handle: it may be
// copied and needs no closing. The key's section appears in the file with its first value.
class TRegistryKey final {
 public:
  // Opens the key `path` ("\SOFTWARE\Software ZELMORIC\": leading and trailing "\" are not
  // part of the name) under `root`, creating it when missing. Nothing when the key cannot be
  // opened: the registry file cannot be read or parsed or is read-only, W cannot be made, is
  // read-only or cannot be written, or the name holds an empty part ("A\\B"), "]", a line
  // break or NUL. A file that does not exist yet is no obstacle: it is created by the first
  // write. Opening writes nothing in W; it creates W itself when missing.
  static std::optional<TRegistryKey> OpenOrCreate(TRegistryRoot root, const std::string& path);

  // The key `path` under `root` for reading, whatever the state of W and of the file:
  // ReadString then finds what is there, and writes may fail. Nothing when the name cannot
  // name a key or W cannot be found.
  static std::optional<TRegistryKey> OpenForReading(TRegistryRoot root, const std::string& path);

  // Whether OpenOrCreate would open the key, changing nothing at all: a missing W counts as
  // openable when its nearest existing parent folder could take it.
  static bool CanOpen(TRegistryRoot root, const std::string& path);

  // Sets string value `name` ("" for the default value) to `value` (Windows-1252), keeping
  // every other line of the file as it was. Raises EPlatformError with the reason, leaving
  // the file as it was, when the file cannot be read, parsed or replaced, W or the file has
  // become read-only since the key was opened, or the name or value holds a line break or NUL.
  void WriteString(const std::string& name, const std::string& value);

  // The data of string value `name`; nothing when the file, key or value is missing or the
  // value is not a string. Raises EPlatformError when the file cannot be read or parsed.
  std::optional<std::string> ReadString(const std::string& name) const;

  // Removes value `name`; false when there was none (the file is then left untouched). Raises
  // as WriteString does.
  bool DeleteValue(const std::string& name);

  // Removes the key when it holds no value and no subkey; false when it is missing or not
  // empty (the file is then left untouched). Raises as WriteString does.
  bool DeleteIfEmpty();

 private:
  TRegistryKey(std::string file, std::string key) : file_(std::move(file)), key_(std::move(key)) {}

  // Applies `change` to the file's text under the lock and replaces the file when it says
  // something changed; returns what it said.
  bool Update(const std::function<bool(TRegistryText&)>& change);

  std::string file_;  // host path of the registry file, fixed when the key was opened
  std::string key_;   // full name: "HKEY_LOCAL_MACHINE\SOFTWARE\Software ZELMORIC"
};

// The host path of the registry file: W + "/HKEY_LOCAL_MACHINE.reg". Raises EPlatformError
// when W has to be created and cannot be.
std::string RegistryFilePath();

}  // namespace platform
