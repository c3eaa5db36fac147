#pragma once
// The registry keys the installation writes, under HKEY_LOCAL_MACHINE. On the host they live
// in a REGEDIT4 text file in the Windows root W, "HKEY_LOCAL_MACHINE.reg", which regedit can
// import. A write reads the file, changes one value line and replaces the file whole (written
// aside, pushed to the disk, renamed over), under an advisory lock on a sidecar file
// "HKEY_LOCAL_MACHINE.reg.lock", so that two processes writing at once never lose each
// other's values and a crash never leaves half a file. Readers take no lock: they see the
// file before or after a write, never during one.

#include <optional>
#include <string>
#include <utility>

namespace platform {

enum class TRegistryRoot { LocalMachine };

// An open key. Holds the file's host path and the key's full name, no handle: it may be
// copied and needs no closing. The key's section appears in the file with its first value.
class TRegistryKey final {
 public:
  // Opens the key `path` ("\SOFTWARE\Software ZELMORIC\": leading and trailing "\" are not
  // part of the name) under `root`, creating it when missing. Nothing when the key cannot be
  // opened: the registry file cannot be read or parsed, W cannot be made or written, or the
  // name holds an empty part ("A\\B"), "]", a line break or NUL. A file that does not exist
  // yet is no obstacle: it is created by the first write. Opening writes nothing but the
  // sidecar lock file.
  static std::optional<TRegistryKey> OpenOrCreate(TRegistryRoot root, const std::string& path);

  // Sets string value `name` ("" for the default value) to `value` (Windows-1252), keeping
  // every other line of the file as it was. Raises EPlatformError with the reason, leaving
  // the file as it was, when the file cannot be read, parsed or replaced, or when the name or
  // value holds a line break or NUL.
  void WriteString(const std::string& name, const std::string& value);

  // The data of string value `name`; nothing when the file, key or value is missing or the
  // value is not a string. Raises EPlatformError when the file cannot be read or parsed.
  std::optional<std::string> ReadString(const std::string& name) const;

 private:
  TRegistryKey(std::string file, std::string key) : file_(std::move(file)), key_(std::move(key)) {}

  std::string file_;  // host path of the registry file, fixed when the key was opened
  std::string key_;   // full name: "HKEY_LOCAL_MACHINE\SOFTWARE\Software ZELMORIC"
};

// The host path of the registry file: W + "/HKEY_LOCAL_MACHINE.reg". Raises EPlatformError
// when W has to be created and cannot be.
std::string RegistryFilePath();

}  // namespace platform
