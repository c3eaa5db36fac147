#pragma once
// The folder picker of the parameters page on Win32: a drop-down whose text is the full path
// of the chosen folder ("D:\", "D:\Apps\Data"), and whose list is the folder tree below a
// custom root drive, in a tree view. The list opens on a click, F4, Alt+Down or the space bar,
// below the picker (above it when the screen has no room below); a click or Enter on a folder
// chooses it; Escape, or a click elsewhere, closes it and keeps the choice made before.
// Folders hidden by the system, and those whose names Windows-1252 cannot store, are not
// offered. The parent hears of every change of the text through WM_COMMAND with
// kPathChanged.

#include <memory>
#include <string>
#include <vector>

#include "app/win32/view.h"

namespace app {

class TFolderList;

class TFolderPicker final : public TView {
 public:
  // The notification code of WM_COMMAND that the parent gets when the text changed.
  static constexpr WORD kPathChanged = 0x5150;

  // `root`: the drive, "D:". `drop_down_width`: the list's width in pixels.
  TFolderPicker(std::wstring root, int drop_down_width);
  ~TFolderPicker() override;

  std::wstring Text() const;
  // Sets the text as if that folder had been chosen; tells the parent when it changed.
  void SetText(const std::wstring& text);

  // Opens the list (nothing when it is open already).
  void Open();
  // Closes it, choosing nothing.
  void Close();
  // The list's tree view while it is open, else nullptr.
  HWND List() const;

 protected:
  void Paint(HDC dc, const RECT& client) override;
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  friend class TFolderList;
  void Chosen(const std::wstring& path);

  std::wstring root_;
  int drop_down_width_;
  HFONT font_ = nullptr;  // not owned
  bool mouse_over_ = false;
  std::unique_ptr<TFolderList> list_;  // while open
};

// The folders right below `path` ("D:\", "D:\Apps"), by name, ignoring case.
std::vector<std::wstring> SubfolderNames(const std::wstring& path);

}  // namespace app
