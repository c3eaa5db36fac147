#pragma once
// The splash on Win32: a borderless, topmost, layered window of 601 x 371 centred on the
// screen, drawn whole with GDI+ into its own 32-bit premultiplied pixels and handed to the
// system with UpdateLayeredWindow at every change, so that each change shows at once even
// though the sequence blocks the thread with plain waits: the background picture at opacity
// 249/255, the title and version lines in anti-aliased text with their colour gradients, the
// list whose lines embed the named pictures, and the gradient progress bar showing "%.0f%%".
// Owned by the main window; window thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "app/win32/view.h"
#include "app/wizard/splash_script.h"

namespace app {

// One line of the list as the splash draws it: the picture it names (empty for none) and its
// text with its size and colour.
struct TSplashLine {
  std::string picture;
  std::wstring text;
  float points = 11.0f;  // the font size; the list's own font when the line gives none
  TColour colour{0, 0, 0};
};

// Reads a list line of the form <IMG src="name"><FONT size="16" color="#A45302">text</FONT><br>
// (the picture, the font and the break each optional; the text UTF-8).
TSplashLine ParseSplashLine(const std::string& html);

class TSplash final : public TView, public ISplashView {
 public:
  // `main_window`: the window the focus goes to once the sequence ends; not owned.
  explicit TSplash(HWND main_window);
  ~TSplash() override;

  // ISplashView
  void Show() override;
  void BeginUpdate() override;
  void EndUpdate() override;
  std::string VersionText() const override;
  void SetVersionText(const std::string& text) override;
  void SetVersionLeft(int x) override;
  TRect ListRect() const override;
  void SetListRect(const TRect& rect) override;
  void AddListLine(const std::string& html) override;
  void ClearList() override;
  double Progress() const override { return progress_; }
  void SetProgress(double position) override;
  void HandOverFocus() override;

  // The main window has shown: the splash closes.
  void MainWindowShown();

  // What the progress bar reads, "%.0f%%" of the position.
  std::wstring ProgressText() const;
  // The pixel last handed to the system at (x, y), premultiplied, 0xAARRGGBB.
  std::uint32_t PixelAt(int x, int y) const;
  // How many times the whole splash has been drawn.
  int Renders() const { return renders_; }

 protected:
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void Changed();
  void Render();

  HWND main_window_;  // not owned
  HBITMAP pixels_ = nullptr;  // owned; a top-down 32-bit section of the splash's size
  std::uint32_t* bits_ = nullptr;  // the section's pixels
  int update_depth_ = 0;
  bool shown_ = false;
  std::wstring version_text_;
  int version_left_;
  int version_top_;
  TRect list_rect_;
  std::vector<TSplashLine> lines_;
  double progress_ = 0.0;
  int renders_ = 0;
  int width_;   // the window's size in the screen's pixels
  int height_;
};

}  // namespace app
