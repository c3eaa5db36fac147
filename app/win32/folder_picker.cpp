/*
 * Implements the drop-down folder picker. TFolderPicker paints its closed face: the frame, the
 * arrow, and the folder icon with the path. On a click or key it creates a TFolderList, a pop-up
 * owned through list_ that holds a tree view rooted at root_. The tree fills lazily. Each item
 * stores an index into paths_ and populated_, and expanding an item lists its subfolders through
 * SubfolderNames. Choosing or leaving hides the list, gives back the focus and posts kCloseList;
 * the picker frees the list only when that message arrives. A chosen path goes through SetText,
 * which tells the parent only when the text changed.
 */
#include "app/win32/folder_picker.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "app/win32/dpi.h"
#include "app/win32/skin.h"
#include "app/win32/win32_text.h"
#include "app/wizard/palette.h"

namespace app {
namespace {

// This height is in 96-DPI pixels and is scaled in Open.
constexpr int kListHeight = 260;
// Private message posted to the picker. Handling it frees a hidden list once the list's own
// message has returned.
constexpr UINT kCloseList = WM_APP + 1;
constexpr int kTextPadding = 4;
// Width kept free at the right for the arrow. The text stops before it, and the arrow is centred
// in it.
constexpr int kArrowRoom = 16;

constexpr int kIconSize = 16;  // at 96 DPI

// The shell's small folder icon, made once per program run and kept until it ends; null when
// the shell has none.
HICON FolderIcon() {
  // A static local is initialised only once, and the icon is never destroyed.
  static const HICON icon = [] {
    // The icon of any folder, by its attributes alone: nothing on the disk is looked at.
    SHFILEINFOW info{};
    return SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof(info),
                          SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES) != 0
               ? info.hIcon
               : nullptr;
  }();
  return icon;
}

std::wstring Joined(const std::wstring& folder, const std::wstring& name) {
  // Adds a backslash only when one is missing. For example, "D:\" with "Apps" gives "D:\Apps", and
  // "D:\Apps" with "Data" gives "D:\Apps\Data".
  return folder.empty() || folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

}  // namespace

std::vector<std::wstring> SubfolderNames(const std::wstring& path) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  // The directory limit is only advisory to the file system, so the attribute is still tested
  // below. FindExInfoBasic skips the short names.
  HANDLE const search = FindFirstFileExW(Joined(path, L"*").c_str(), FindExInfoBasic, &found,
                                         FindExSearchLimitToDirectories, nullptr, 0);
  // A missing or unreadable folder gives no names, and Populate then turns its item into a leaf.
  if (search == INVALID_HANDLE_VALUE) {
    return names;
  }
  do {
    const std::wstring name = found.cFileName;
    // Skips plain files, "." and "..", hidden or system folders, and any name with a character
    // outside Windows-1252.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || name == L"." || name == L".." ||
        (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0 ||
        !std::all_of(name.begin(), name.end(), Is1252)) {
      continue;
    }
    names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // Sorted with the user's locale, ignoring case, so "apps" and "Apps" compare equal and their
  // relative order is unspecified.
  std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
           CSTR_LESS_THAN;
  });
  return names;
}

// The open list: a borderless pop-up holding the tree of folders below the root. Owned by
// its picker, which it tells of the folder chosen.
class TFolderList final : public TView {
 public:
  explicit TFolderList(TFolderPicker& picker) : TView(kMemoBackground), picker_(picker) {}

  void Open(const RECT& place) {
    // The pop-up is owned by the picker's top-level window, so it stays above that window.
    HWND const root_window = GetAncestor(picker_.Handle(), GA_ROOT);
    CreateTopLevel(L"", WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, root_window,
                   place.left, place.top, place.right - place.left, place.bottom - place.top);
    RECT client;
    GetClientRect(Handle(), &client);
    tree_ = CreateWindowExW(0, WC_TREEVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES |
                                TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                            0, 0, client.right, client.bottom, Handle(), nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    // The tree borrows the picker's font handle, which the picker's own WM_GETFONT returns; the
    // tree does not own it.
    SendMessageW(tree_, WM_SETFONT, static_cast<WPARAM>(SendMessageW(picker_.Handle(), WM_GETFONT, 0, 0)), FALSE);
    if (FolderIcon() != nullptr) {
      // The list holds one icon at the scaled size. Every item shows image 0, because AddItem
      // zeroes the item and sets TVIF_IMAGE.
      images_ = ImageList_Create(Scaled(kIconSize), Scaled(kIconSize), ILC_COLOR32 | ILC_MASK, 1, 1);
      ImageList_AddIcon(images_, FolderIcon());
      SendMessageW(tree_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_));
    }
    SendMessageW(tree_, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(ColourRef(kMemoBackground)));
    SendMessageW(tree_, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(ColourRef(kPickerText)));
    // "D:" alone would mean the current directory on that drive, so the root item's path gets a
    // backslash while its label stays "D:".
    const std::wstring root_path = picker_.root_ + L"\\";
    HTREEITEM const top = AddItem(TVI_ROOT, picker_.root_, root_path);
    // Expanding raises TVN_ITEMEXPANDING, which fills in the root's subfolders before the list is
    // shown.
    SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(top));
    SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(top));
    ShowWindow(Handle(), SW_SHOW);
    SetFocus(tree_);
  }

  ~TFolderList() override {
    if (images_ != nullptr) {
      ImageList_Destroy(images_);
    }
  }

  HWND Tree() const { return tree_; }

 protected:
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_NOTIFY: {
        const auto* const header = reinterpret_cast<const NMHDR*>(lparam);
        if (header->hwndFrom != tree_) {
          break;
        }
        if (header->code == TVN_ITEMEXPANDINGW) {
          const auto* const change = reinterpret_cast<const NMTREEVIEWW*>(lparam);
          // Fills in the item's subfolders before it opens; returning FALSE lets the expansion go
          // ahead.
          Populate(change->itemNew.hItem, static_cast<std::size_t>(change->itemNew.lParam));
          return FALSE;
        }
        if (header->code == TVN_KEYDOWN) {
          const WORD key = reinterpret_cast<const NMTVKEYDOWN*>(lparam)->wVKey;
          if (key == VK_ESCAPE) {
            Leave();
            return TRUE;
          }
          if (key == VK_RETURN) {
            ChooseSelected();
            return TRUE;
          }
        }
        if (header->code == NM_RETURN) {
          ChooseSelected();
          return TRUE;
        }
        // NM_CLICK carries no point, so the cursor is hit-tested. Only a hit on an item's label or
        // icon chooses it, so a click on the expand button only expands.
        if (header->code == NM_CLICK) {
          TVHITTESTINFO hit{};
          GetCursorPos(&hit.pt);
          ScreenToClient(tree_, &hit.pt);
          HTREEITEM const item = reinterpret_cast<HTREEITEM>(
              SendMessageW(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
          if (item != nullptr && (hit.flags & TVHT_ONITEM) != 0) {
            Choose(item);
            return TRUE;
          }
        }
        break;
      }
      case WM_ACTIVATE:
        // A click elsewhere deactivates the pop-up and closes it. The check on leaving_ stops
        // Leave from running again when its own change of active window sends this message.
        if (LOWORD(wparam) == WA_INACTIVE && !leaving_) {
          Leave();
        }
        return 0;
      default:
        break;
    }
    return TView::OnMessage(message, wparam, lparam);
  }

 private:
  // paths_ and populated_ grow together, so lParam stays a valid index into both. Setting
  // cChildren to 1 shows an expand button before the subfolders are known.
  HTREEITEM AddItem(HTREEITEM parent, const std::wstring& label, const std::wstring& path) {
    paths_.push_back(path);
    populated_.push_back(false);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<wchar_t*>(label.c_str());
    insert.item.lParam = static_cast<LPARAM>(paths_.size() - 1);
    insert.item.cChildren = 1;
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  }

  void Populate(HTREEITEM item, std::size_t index) {
    if (index >= populated_.size() || populated_[index]) {
      return;
    }
    populated_[index] = true;
    // folder is a copy because AddItem pushes into paths_, and a reallocation there would leave a
    // reference dangling.
    const std::wstring folder = paths_[index];
    const std::vector<std::wstring> names = SubfolderNames(folder);
    for (const std::wstring& name : names) {
      AddItem(item, name, Joined(folder, name));
    }
    // A folder with no listed subfolders loses its expand button.
    if (names.empty()) {
      TVITEMW none{};
      none.mask = TVIF_CHILDREN | TVIF_HANDLE;
      none.hItem = item;
      none.cChildren = 0;
      SendMessageW(tree_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&none));
    }
  }

  void ChooseSelected() {
    HTREEITEM const item =
        reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (item != nullptr) {
      Choose(item);
    }
  }

  void Choose(HTREEITEM item) {
    TVITEMW read{};
    read.mask = TVIF_PARAM | TVIF_HANDLE;
    read.hItem = item;
    SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read));
    const auto index = static_cast<std::size_t>(read.lParam);
    // The path is copied before Leave, and the list is hidden before the parent hears of the new
    // text.
    const std::wstring path = index < paths_.size() ? paths_[index] : std::wstring();
    Leave();
    if (!path.empty()) {
      picker_.Chosen(path);
    }
  }

  // Hides the list and gives the focus back to the picker; the picker frees the list later,
  // outside the list's own messages.
  void Leave() {
    // leaving_ is set first so the WM_ACTIVATE caused by the steps below is ignored. The list is
    // posted for freeing rather than destroyed here, because this code runs inside the list's own
    // messages.
    leaving_ = true;
    HWND const picker = picker_.Handle();
    ShowWindow(Handle(), SW_HIDE);
    SetActiveWindow(GetAncestor(picker, GA_ROOT));
    SetFocus(picker);
    PostMessageW(picker, kCloseList, 0, 0);
  }

  TFolderPicker& picker_;  // owns this list
  HWND tree_ = nullptr;    // owned by the list's window
  HIMAGELIST images_ = nullptr;  // owned; the folder icon of every item
  std::vector<std::wstring> paths_;  // by item, the folder's full path
  // For each index in paths_, whether that folder's subfolders have been added.
  std::vector<bool> populated_;
  bool leaving_ = false;
};

TFolderPicker::TFolderPicker(std::wstring root, int drop_down_width)
    : TView(kPickerBackground), root_(std::move(root)), drop_down_width_(drop_down_width) {}

TFolderPicker::~TFolderPicker() = default;

std::wstring TFolderPicker::Text() const {
  return WindowText(Handle());
}

void TFolderPicker::SetText(const std::wstring& text) {
  // An unchanged text sends no notification.
  if (text == Text()) {
    return;
  }
  SetWindowTextW(Handle(), text.c_str());
  InvalidateRect(Handle(), nullptr, FALSE);
  // The parent is told at once, through the control's ID and kPathChanged.
  SendMessageW(GetParent(Handle()), WM_COMMAND,
               MAKEWPARAM(GetDlgCtrlID(Handle()), kPathChanged),
               reinterpret_cast<LPARAM>(Handle()));
}

void TFolderPicker::Chosen(const std::wstring& path) {
  SetText(path);
}

HWND TFolderPicker::List() const {
  // A list that is hidden but not yet freed counts as closed.
  return list_ != nullptr && IsWindowVisible(list_->Handle()) ? list_->Tree() : nullptr;
}

void TFolderPicker::Open() {
  if (List() != nullptr) {
    return;
  }
  // Frees a hidden list whose kCloseList has not arrived yet.
  list_.reset();
  RECT place;
  GetWindowRect(Handle(), &place);
  // drop_down_width_ is in 96-DPI pixels. When it is 0 or less, the list takes the picker's width.
  const int width = drop_down_width_ > 0 ? Scaled(drop_down_width_) : place.right - place.left;
  // Below the picker when the list fits there, otherwise above it; never off the screen.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& area = monitor.rcWork;
  const int height = Scaled(kListHeight);
  int top = place.bottom;
  // For example, with a work-area bottom of 1040, a picker spanning 876 to 900 and a height of
  // 260, the list would end at 1160. 876 - 260 = 616 lies inside the work area, so top becomes
  // 616. When neither side fits, the list is pinned to the work area's bottom but not above its
  // top.
  if (top + height > area.bottom) {
    top = place.top - height >= area.top ? place.top - height
                                         : std::max(area.top, area.bottom - height);
  }
  // The max keeps clamp's upper bound at or above its lower bound when the list is wider than the
  // work area.
  const int left = std::clamp(place.left, area.left,
                              std::max(area.left, static_cast<LONG>(area.right - width)));
  list_ = std::make_unique<TFolderList>(*this);
  list_->Open(RECT{left, top, left + width, top + height});
}

void TFolderPicker::Close() {
  // Uses the same deferred freeing as Leave, but leaves the focus where it is.
  if (list_ != nullptr) {
    ShowWindow(list_->Handle(), SW_HIDE);
    PostMessageW(Handle(), kCloseList, 0, 0);
  }
}

void TFolderPicker::Paint(HDC dc, const RECT& client) {
  // The frame is drawn in the hot colour under the mouse or with the focus.
  const bool hot = mouse_over_ || GetFocus() == Handle();
  {
    // The block ends the GDI+ Graphics before GDI draws text on the same DC.
    Gdiplus::Graphics graphics(dc);
    DrawRoundedFrame(graphics, client, 2.0f, hot ? kPickerHotFrame : kSkinFrame);
    // The drop-down arrow.
    const float x = static_cast<float>(client.right - Scaled(kArrowRoom) / 2 - 1);
    const float y = static_cast<float>(client.bottom) / 2.0f;
    const Gdiplus::PointF arrow[] = {{x - 4, y - 2}, {x + 4, y - 2}, {x, y + 3}};
    Gdiplus::SolidBrush brush(GdipColour(kPickerText));
    graphics.FillPolygon(&brush, arrow, 3);
  }
  const std::wstring text = Text();
  // A chosen folder shows with the folder icon before its path.
  int text_left = Scaled(kTextPadding);
  if (!text.empty() && FolderIcon() != nullptr) {
    const int icon = Scaled(kIconSize);
    DrawIconEx(dc, text_left, (client.bottom - icon) / 2, FolderIcon(), icon, icon, 0, nullptr,
               DI_NORMAL);
    text_left += icon + Scaled(kTextPadding);
  }
  HGDIOBJ const old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColourRef(kPickerText));
  RECT rect{text_left, 0, client.right - Scaled(kArrowRoom), client.bottom};
  // DT_PATH_ELLIPSIS shortens a long path in its middle and keeps its last folder visible.
  DrawTextW(dc, text.c_str(), -1, &rect,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS);
  SelectObject(dc, old);
}

LRESULT TFolderPicker::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETFONT:
      // The handle is not owned. The tree takes it in Open, and Paint uses it.
      font_ = reinterpret_cast<HFONT>(wparam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_GETDLGCODE:
      // Asks for the arrow keys so that Down reaches WM_KEYDOWN instead of moving the dialog's
      // focus.
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
      SetFocus(Handle());
      Open();
      return 0;
    case WM_KEYDOWN:
      if (wparam == VK_F4 || wparam == VK_SPACE || wparam == VK_DOWN) {
        Open();
        return 0;
      }
      break;
    // Alt+Down arrives as a system key.
    case WM_SYSKEYDOWN:
      if (wparam == VK_DOWN) {
        Open();
        return 0;
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(Handle(), nullptr, FALSE);
      return 0;
    case WM_MOUSEMOVE:
      if (!mouse_over_) {
        mouse_over_ = true;
        // mouse_over_ limits the leave-tracking request to one per entry of the mouse.
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, Handle(), 0};
        TrackMouseEvent(&track);
        InvalidateRect(Handle(), nullptr, FALSE);
      }
      return 0;
    case WM_MOUSELEAVE:
      mouse_over_ = false;
      InvalidateRect(Handle(), nullptr, FALSE);
      return 0;
    case kCloseList:
      // Only a hidden list is freed. If Open has shown a new list before this message arrives,
      // that new list is kept.
      if (list_ != nullptr && !IsWindowVisible(list_->Handle())) {
        list_.reset();
      }
      return 0;
    default:
      break;
  }
  return TView::OnMessage(message, wparam, lparam);
}

}  // namespace app
