#pragma once
// The registry keys the installation writes, under HKEY_LOCAL_MACHINE: opened (created when
// missing), string values written, read and deleted, an empty key removed. Two processes
// writing at once never lose each other's values, and a crash never leaves a value half
// written. Each backend says where the keys live: Windows' own registry (win32/registry.cpp),
// or, on the POSIX host, a REGEDIT4 text file in the Windows root that regedit can import
// (posix/registry.cpp).

#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class TRegistryRoot { LocalMachine };

// An open key: its full name and what its backend needs to find its store, no open handle:
// it may be copied and needs no closing.
class TRegistryKey final {
 public:
  // Opens the key `path` ("\SOFTWARE\Software ZELMORIC\": leading and trailing "\" are not
  // part of the name) under `root`, creating it when missing. Nothing when the key cannot be
  // opened: this process may not write there (on the POSIX host: the registry file cannot be
  // read or parsed or is read-only, W cannot be made, is read-only or cannot be written; a
  // file that does not exist yet is no obstacle, the first write creates it, and opening
  // writes nothing in W but creates W itself when missing), or the name holds an empty part
  // ("A\\B"), "]", a line break or NUL.
  static std::optional<TRegistryKey> OpenOrCreate(TRegistryRoot root, const std::string& path);

  // The key `path` under `root` for reading, whatever may be written: ReadString then finds
  // what is there, and writes may fail. Nothing when the name cannot name a key or the store
  // cannot be found.
  static std::optional<TRegistryKey> OpenForReading(TRegistryRoot root, const std::string& path);

  // Whether OpenOrCreate would open the key, changing nothing at all (on the POSIX host a
  // missing W counts as openable when its nearest existing parent folder could take it).
  static bool CanOpen(TRegistryRoot root, const std::string& path);

  // Sets string value `name` ("" for the default value) to `value` (Windows-1252), keeping
  // every other value as it was. Raises EPlatformError with the reason, leaving the store as
  // it was, when it cannot be written (on the POSIX host: the file cannot be read, parsed or
  // replaced, or W or the file has become read-only since the key was opened), or the name or
  // value holds a line break or NUL.
  void WriteString(const std::string& name, const std::string& value);

  // The data of string value `name`; nothing when the store, key or value is missing or the
  // value is not a string. Raises EPlatformError when the store cannot be read or parsed.
  std::optional<std::string> ReadString(const std::string& name) const;

  // Removes value `name`; false when there was none (the store is then left untouched).
  // Raises as WriteString does.
  bool DeleteValue(const std::string& name);

  // Removes the key when it holds no value and no subkey; false when it is missing or not
  // empty (the store is then left untouched). Raises as WriteString does.
  bool DeleteIfEmpty();

 private:
  // What the backend keeps to find the key's store, fixed when the key was opened (the POSIX
  // host: the registry file's path). Shared by the copies of a key and never changed.
  struct THost;

  TRegistryKey(std::shared_ptr<const THost> host, std::string key);

  std::shared_ptr<const THost> host_;  // null where the backend needs nothing
  std::string key_;                    // full name: "HKEY_LOCAL_MACHINE\SOFTWARE\Software ZELMORIC"
};

// Where the keys are kept when the backend keeps them in a file of its own: on the POSIX host,
// W + "/HKEY_LOCAL_MACHINE.reg" (raises EPlatformError when W has to be created and cannot
// be); on Windows, whose registry is no file of ours, "".
std::string RegistryFilePath();

}  // namespace platform
