#pragma once
// GDI+ for the wizard's windows and the pictures they draw. The pictures are PNG resources of
// the executable, named after their files ("side_banner", "files"); each is decoded once, on
// its first use, and kept until the session ends. One session lives for the program's (or a
// test's) whole run, on the window thread.

#include "app/win32/win32_api.h"
#include <objidl.h>
#include <gdiplus.h>

#include <map>
#include <memory>
#include <string>

namespace app {

class TGdiplusSession final {
 public:
  // Raises std::runtime_error when GDI+ does not start.
  TGdiplusSession();
  ~TGdiplusSession();
  TGdiplusSession(const TGdiplusSession&) = delete;
  TGdiplusSession& operator=(const TGdiplusSession&) = delete;

 private:
  friend Gdiplus::Bitmap* Picture(const char* name);

  ULONG_PTR token_ = 0;
  // Decoded pictures by name, in premultiplied 32-bit pixels; owned here.
  std::map<std::string, std::unique_ptr<Gdiplus::Bitmap>> pictures_;
};

// The picture resource `name`, decoded; owned by the running session, which must exist.
// Null when the executable holds no such picture or it cannot be decoded.
Gdiplus::Bitmap* Picture(const char* name);

}  // namespace app
