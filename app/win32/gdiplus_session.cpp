/*
 * Starts GDI+ for the lifetime of one session object and serves PNG resources decoded into bitmaps
 * through Picture, which finds the running session through a global pointer and keeps each result
 * in the session's map by name. Decoding reads the resource's bytes through a memory stream and
 * redraws them into a new premultiplied bitmap, so the stream is released at once. The destructor
 * empties the map before GdiplusShutdown, because no bitmap may outlive GDI+.
 */
#include "app/win32/gdiplus_session.h"

#include <shlwapi.h>

#include <stdexcept>

#include "app/win32/win32_text.h"

namespace app {
namespace {

TGdiplusSession* g_session = nullptr;  // the running session; not owned

// Decodes the PNG resource `name` into a bitmap of its own, so that nothing keeps the
// resource's stream.
std::unique_ptr<Gdiplus::Bitmap> Decode(const char* name) {
  const std::wstring wide = Widen(name);
  HRSRC const found = FindResourceW(nullptr, wide.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (found == nullptr) {
    return nullptr;
  }
  HGLOBAL const loaded = LoadResource(nullptr, found);
  const void* const bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) {
    return nullptr;
  }
  IStream* const stream = SHCreateMemStream(static_cast<const BYTE*>(bytes),
                                            SizeofResource(nullptr, found));
  if (stream == nullptr) {
    return nullptr;
  }
  // A bitmap made by FromStream keeps reading from its stream, so its pixels are drawn into a
  // fresh 32-bit PARGB bitmap that owes nothing to the stream.
  std::unique_ptr<Gdiplus::Bitmap> decoded(Gdiplus::Bitmap::FromStream(stream));
  std::unique_ptr<Gdiplus::Bitmap> copy;
  if (decoded != nullptr && decoded->GetLastStatus() == Gdiplus::Ok) {
    copy = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(decoded->GetWidth()),
                                             static_cast<INT>(decoded->GetHeight()),
                                             PixelFormat32bppPARGB);
    Gdiplus::Graphics graphics(copy.get());
    graphics.DrawImage(decoded.get(), 0, 0, static_cast<INT>(decoded->GetWidth()),
                       static_cast<INT>(decoded->GetHeight()));
  }
  // The decoded bitmap goes before the stream is released, so it never holds a released stream.
  decoded.reset();
  stream->Release();
  return copy;
}

}  // namespace

TGdiplusSession::TGdiplusSession() {
  Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) {
    throw std::runtime_error("GDI+ did not start");
  }
  // Set only once startup has succeeded; a throw leaves any earlier value in place.
  g_session = this;
}

TGdiplusSession::~TGdiplusSession() {
  g_session = nullptr;
  pictures_.clear();  // before GDI+ stops
  Gdiplus::GdiplusShutdown(token_);
}

Gdiplus::Bitmap* Picture(const char* name) {
  if (g_session == nullptr) {
    return nullptr;
  }
  auto found = g_session->pictures_.find(name);
  if (found == g_session->pictures_.end()) {
    // A failed decode is stored as null too, so a missing picture is looked for once and later
    // calls return null at once.
    found = g_session->pictures_.emplace(name, Decode(name)).first;
  }
  return found->second.get();
}

}  // namespace app
