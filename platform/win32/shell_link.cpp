// Shortcuts on Windows: the shell's own link object (IShellLinkW) saved through IPersistFile,
// with COM initialised on the calling thread for the time of the save.

#include "platform/shell_link.h"

#include "platform/error.h"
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

}  // namespace platform
