// Shortcuts on Windows: the shell's own link object (IShellLinkW) saved through IPersistFile,
// with COM initialised on the calling thread for the time of the save. A link to a web
// address is the exception: the link object takes a target for a file path (Wine makes a
// path of the current folder and the address of it) and keeps no path to read back, so such
// a link is written in the documented format itself, with the address as its target, as the
// other hosts write every link.

#include "platform/shell_link.h"

#include "platform/atomic_write.h"
#include "platform/error.h"
#include "platform/host_path.h"
#include "platform/shell_link_format.h"
#include "platform/whole_file.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// COM on this thread for the life of the guard; a thread where COM already runs keeps it.
class TComGuard final {
 public:
  TComGuard() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~TComGuard() {
    if (SUCCEEDED(result_)) {
      CoUninitialize();
    }
  }
  TComGuard(const TComGuard&) = delete;
  TComGuard& operator=(const TComGuard&) = delete;

 private:
  HRESULT result_;
};

// A COM interface pointer, released when it goes.
template <class T>
class TComPtr final {
 public:
  TComPtr() = default;
  ~TComPtr() {
    if (p_ != nullptr) {
      p_->Release();
    }
  }
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;
  T** Out() { return &p_; }
  T* operator->() const { return p_; }

 private:
  T* p_ = nullptr;
};

// "http://...", "https://...": a scheme and "://".
bool IsWebAddress(const std::string& target) {
  const std::size_t colon = target.find("://");
  return colon != std::string::npos && colon > 1 && target.find_first_of("\\/") > colon;
}

void Check(HRESULT result, const std::string& file_name) {
  if (FAILED(result)) {
    throw EPlatformError("Cannot write file \"" + file_name +
                         "\": " + win32::SystemMessage(static_cast<DWORD>(result)));
  }
}

}  // namespace

void TShellLink::SetPath(const std::string& path) {
  path_ = path;
}

void TShellLink::SetWorkingDirectory(const std::string& dir) {
  working_directory_ = dir;
}

void TShellLink::Save(const std::string& file_name) {
  if (IsWebAddress(path_)) {
    const DWORD attributes = GetFileAttributesW(win32::Wide(file_name).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      throw EPlatformError("Cannot write file \"" + file_name +
                           "\": " + win32::SystemMessage(ERROR_ACCESS_DENIED));
    }
    WriteFileAtomically(HostPath(file_name),
                        EncodeShellLink(TShellLinkData{path_, working_directory_}), file_name);
    return;
  }
  if (path_.find('\0') != std::string::npos || working_directory_.find('\0') != std::string::npos) {
    throw EPlatformError("Cannot write file \"" + file_name +
                         "\": a link cannot hold a NUL character");
  }
  const TComGuard com;
  TComPtr<IShellLinkW> link;
  Check(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                         reinterpret_cast<void**>(link.Out())),
        file_name);
  Check(link->SetPath(win32::Wide(path_).c_str()), file_name);
  Check(link->SetWorkingDirectory(win32::Wide(working_directory_).c_str()), file_name);
  TComPtr<IPersistFile> file;
  Check(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out())), file_name);
  Check(file->Save(win32::Wide(file_name).c_str(), TRUE), file_name);
}

std::optional<TShellLinkData> ReadShellLink(const std::string& file_name) {
  // A link to a web address, as Save writes it.
  try {
    const std::optional<std::string> content = ReadWholeFile(HostPath(file_name), file_name);
    if (!content) {
      return std::nullopt;
    }
    const TShellLinkData data = DecodeShellLink(
        std::span(reinterpret_cast<const std::uint8_t*>(content->data()), content->size()));
    if (IsWebAddress(data.target_path)) {
      return data;
    }
  } catch (const EPlatformError&) {
    // not in the plain form: the shell reads it below
  }
  const TComGuard com;
  TComPtr<IShellLinkW> link;
  TComPtr<IPersistFile> file;
  wchar_t target[MAX_PATH] = {};
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(link.Out()))) ||
      FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out()))) ||
      FAILED(file->Load(win32::Wide(file_name).c_str(), STGM_READ)) ||
      FAILED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) ||
      FAILED(link->GetWorkingDirectory(folder, MAX_PATH))) {
    return std::nullopt;
  }
  return TShellLinkData{win32::Ansi(target), win32::Ansi(folder)};
}

}  // namespace platform
