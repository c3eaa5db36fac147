// Registry keys on Windows: the real registry, through RegCreateKeyExW and RegSetValueExW.
//
// The keys are opened in the 32-bit view of the registry: the product the installation
// records is a 32-bit program, and Windows shows a 32-bit program HKEY_LOCAL_MACHINE\SOFTWARE
// from that view (WOW6432Node on a 64-bit Windows), so its values must be written there to be
// found. A key is reopened for each write and read, so the object holds no handle, and its
// name is all it needs.

#include "platform/registry.h"

#include "platform/error.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

constexpr REGSAM kView = KEY_WOW64_32KEY;

// The key's name under its root: leading and trailing "\" are not part of it.
std::string KeyName(const std::string& path) {
  std::size_t begin = 0;
  std::size_t end = path.size();
  while (begin < end && path[begin] == '\\') {
    ++begin;
  }
  while (end > begin && path[end - 1] == '\\') {
    --end;
  }
  return path.substr(begin, end - begin);
}

// An open key handle, closed when the guard goes.
class TKeyHandle final {
 public:
  TKeyHandle() = default;
  ~TKeyHandle() {
    if (key_ != nullptr) {
      RegCloseKey(key_);
    }
  }
  TKeyHandle(const TKeyHandle&) = delete;
  TKeyHandle& operator=(const TKeyHandle&) = delete;
  HKEY* Out() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

bool ValidText(const std::string& text) {
  return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

}  // namespace

TRegistryKey::TRegistryKey(std::shared_ptr<const THost> host, std::string key)
    : host_(std::move(host)), key_(std::move(key)) {}

std::optional<TRegistryKey> TRegistryKey::OpenOrCreate(TRegistryRoot /*root*/,
                                                       const std::string& path) {
  const std::string name = KeyName(path);
  if (name.find("\\\\") != std::string::npos || !ValidText(name)) {
    return std::nullopt;
  }
  // Opening for writing is the test of the rights: without them (a user who is not an
  // administrator) the key counts as one that cannot be opened, and nothing is written.
  TKeyHandle key;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, win32::Wide(name).c_str(), 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_SET_VALUE | KEY_QUERY_VALUE | kView, nullptr,
                      key.Out(), nullptr) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return TRegistryKey(nullptr, "HKEY_LOCAL_MACHINE\\" + name);
}

void TRegistryKey::WriteString(const std::string& name, const std::string& value) {
  if (!ValidText(name) || !ValidText(value)) {
    throw EPlatformError("A registry value cannot hold a line break or NUL");
  }
  const std::string sub_key = key_.substr(key_.find('\\') + 1);
  TKeyHandle key;
  LSTATUS status =
      RegCreateKeyExW(HKEY_LOCAL_MACHINE, win32::Wide(sub_key).c_str(), 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_SET_VALUE | kView, nullptr, key.Out(), nullptr);
  if (status == ERROR_SUCCESS) {
    const std::wstring data = win32::Wide(value);
    status = RegSetValueExW(key.Get(), win32::Wide(name).c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(data.c_str()),
                            static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  }
  if (status != ERROR_SUCCESS) {
    throw EPlatformError("Cannot write registry value \"" + name +
                         "\": " + win32::SystemMessage(static_cast<DWORD>(status)));
  }
}

std::optional<std::string> TRegistryKey::ReadString(const std::string& name) const {
  const std::string sub_key = key_.substr(key_.find('\\') + 1);
  TKeyHandle key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, win32::Wide(sub_key).c_str(), 0, KEY_QUERY_VALUE | kView,
                    key.Out()) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::wstring wide_name = win32::Wide(name);
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key.Get(), wide_name.c_str(), nullptr, &type, nullptr, &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key.Get(), wide_name.c_str(), nullptr, &type,
                       reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  data.resize(wcsnlen(data.c_str(), data.size()));
  return win32::Ansi(data);
}

std::optional<TRegistryKey> TRegistryKey::OpenForReading(TRegistryRoot /*root*/,
                                                        const std::string& path) {
  const std::string name = KeyName(path);
  if (name.empty() || name.find("\\\\") != std::string::npos || !ValidText(name)) {
    return std::nullopt;
  }
  return TRegistryKey(nullptr, "HKEY_LOCAL_MACHINE\\" + name);
}

bool TRegistryKey::CanOpen(TRegistryRoot /*root*/, const std::string& path) {
  std::string name = KeyName(path);
  if (name.empty() || name.find("\\\\") != std::string::npos || !ValidText(name)) {
    return false;
  }
  // The key itself when it exists, else its nearest existing parent, which must take a new
  // subkey. Nothing is created.
  REGSAM access = KEY_SET_VALUE;
  for (;;) {
    TKeyHandle key;
    const LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, win32::Wide(name).c_str(), 0,
                                         access | kView, key.Out());
    if (status == ERROR_SUCCESS) {
      return true;
    }
    const std::size_t separator = name.rfind('\\');
    if (status != ERROR_FILE_NOT_FOUND || separator == std::string::npos) {
      return false;
    }
    name.resize(separator);
    access = KEY_CREATE_SUB_KEY;
  }
}

bool TRegistryKey::DeleteValue(const std::string& name) {
  const std::string sub_key = key_.substr(key_.find('\\') + 1);
  TKeyHandle key;
  LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, win32::Wide(sub_key).c_str(), 0,
                                 KEY_SET_VALUE | kView, key.Out());
  if (status == ERROR_FILE_NOT_FOUND) {
    return false;
  }
  if (status == ERROR_SUCCESS) {
    status = RegDeleteValueW(key.Get(), win32::Wide(name).c_str());
    if (status == ERROR_FILE_NOT_FOUND) {
      return false;
    }
  }
  if (status != ERROR_SUCCESS) {
    throw EPlatformError("Cannot remove registry value \"" + name + "\": " +
                         win32::SystemMessage(static_cast<DWORD>(status)));
  }
  return true;
}

bool TRegistryKey::DeleteIfEmpty() {
  const std::string sub_key = key_.substr(key_.find('\\') + 1);
  {
    TKeyHandle key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, win32::Wide(sub_key).c_str(), 0,
                      KEY_QUERY_VALUE | kView, key.Out()) != ERROR_SUCCESS) {
      return false;
    }
    DWORD sub_keys = 0;
    DWORD values = 0;
    if (RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &sub_keys, nullptr, nullptr,
                         &values, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
        sub_keys != 0 || values != 0) {
      return false;
    }
  }
  const LSTATUS status =
      RegDeleteKeyExW(HKEY_LOCAL_MACHINE, win32::Wide(sub_key).c_str(), kView, 0);
  if (status != ERROR_SUCCESS) {
    throw EPlatformError("Cannot remove registry key \"" + key_ + "\": " +
                         win32::SystemMessage(static_cast<DWORD>(status)));
  }
  return true;
}

std::string RegistryFilePath() {
  return "";  // the registry of Windows is no file of ours
}

}  // namespace platform
