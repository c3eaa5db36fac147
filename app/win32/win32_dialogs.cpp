/*
 * Shows the platform's message boxes and the two text dialogs on Win32. MessageBox looks for a
 * MessageBoxW style whose buttons match the request's exactly and in order; any other set goes to
 * a task dialog found in comctl32 at run time, with French captions and ids counted from 1000. The
 * input query and the login build a dialog template in memory and run it modally through
 * QueryProcedure, which trades text through a TQuery passed as the dialog's parameter. Texts are
 * widened from Windows-1252 and answers narrowed back to it.
 */
#include "app/win32/win32_dialogs.h"

#include "app/win32/win32_api.h"
#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/win32/win32_text.h"
#include "app/wizard/main_window.h"

namespace app {
namespace {

using platform::TDialogButton;
using platform::TDialogIcon;

// A set of buttons a message box has, in its order.
struct TBoxKind {
  UINT type;
  std::vector<TDialogButton> buttons;
};

// Each entry pairs a MessageBoxW style with its buttons in display order; MessageBox compares
// whole vectors, so {No, Yes} matches no entry.
const std::vector<TBoxKind>& BoxKinds() {
  static const std::vector<TBoxKind> kinds = {
      {MB_OK, {TDialogButton::Ok}},
      {MB_OKCANCEL, {TDialogButton::Ok, TDialogButton::Cancel}},
      {MB_YESNO, {TDialogButton::Yes, TDialogButton::No}},
      {MB_YESNOCANCEL, {TDialogButton::Yes, TDialogButton::No, TDialogButton::Cancel}},
      {MB_ABORTRETRYIGNORE, {TDialogButton::Abort, TDialogButton::Retry, TDialogButton::Ignore}},
      {MB_RETRYCANCEL, {TDialogButton::Retry, TDialogButton::Cancel}},
  };
  return kinds;
}

// None, and any value not listed, gives 0: no icon.
UINT IconStyle(TDialogIcon icon) {
  switch (icon) {
    case TDialogIcon::Information:
      return MB_ICONINFORMATION;
    case TDialogIcon::Warning:
      return MB_ICONWARNING;
    case TDialogIcon::Error:
      return MB_ICONERROR;
    case TDialogIcon::Question:
      return MB_ICONQUESTION;
    case TDialogIcon::None:
      break;
  }
  return 0;
}

// A 0 return from MessageBoxW, or any unlisted command, gives None.
TDialogButton FromCommand(int command) {
  switch (command) {
    case IDOK:
      return TDialogButton::Ok;
    case IDCANCEL:
      return TDialogButton::Cancel;
    case IDYES:
      return TDialogButton::Yes;
    case IDNO:
      return TDialogButton::No;
    case IDABORT:
      return TDialogButton::Abort;
    case IDRETRY:
      return TDialogButton::Retry;
    case IDIGNORE:
      return TDialogButton::Ignore;
    default:
      return TDialogButton::None;
  }
}

// The captions of a French Windows' buttons, for those a message box does not have.
const wchar_t* FrenchCaption(TDialogButton button) {
  switch (button) {
    case TDialogButton::Ok:
      return L"OK";
    case TDialogButton::Cancel:
      return L"Annuler";
    case TDialogButton::Yes:
      return L"&Oui";
    case TDialogButton::No:
      return L"&Non";
    case TDialogButton::Abort:
      return L"&Abandonner";
    case TDialogButton::Retry:
      return L"&Réessayer";
    case TDialogButton::Ignore:
      return L"&Ignorer";
    case TDialogButton::YesToAll:
      return L"Oui pour &tout";
    case TDialogButton::NoToAll:
      return L"Non pour t&out";
    case TDialogButton::None:
      break;
  }
  return L"";
}

std::wstring CaptionOf(const std::string& caption) {
  // An empty caption falls back to the application title, widened as UTF-8; a given caption is
  // read as Windows-1252.
  return caption.empty() ? Widen(kApplicationTitle) : WidenFrom1252(caption);
}

HWND Owner() {
  // With no active window on this thread this is null, and MessageBox then makes the box
  // task-modal.
  return GetActiveWindow();
}

using TTaskDialogIndirect = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// The box as a task dialog, for buttons a message box lacks; nothing when the system's
// common controls have no task dialog.
std::optional<TDialogButton> TaskDialogBox(const platform::TMessageBoxRequest& request) {
  // Through the program's manifest the common controls 6, which alone have the task dialog;
  // the module stays loaded for the program's run.
  HMODULE const controls = LoadLibraryW(L"comctl32.dll");
  // Resolved by name at run time, so a comctl32 without TaskDialogIndirect gives nullopt and the
  // caller returns None.
  const auto show = controls != nullptr ? reinterpret_cast<TTaskDialogIndirect>(reinterpret_cast<void*>(
                                              GetProcAddress(controls, "TaskDialogIndirect")))
                                        : nullptr;
  if (show == nullptr) {
    return std::nullopt;
  }
  // Ids are kFirstId plus the button's index: with {Yes, YesToAll, No}, a press of 1001 maps back
  // to YesToAll.
  constexpr int kFirstId = 1000;
  std::vector<TASKDIALOG_BUTTON> buttons;
  for (std::size_t i = 0; i < request.buttons.size(); ++i) {
    buttons.push_back({kFirstId + static_cast<int>(i), FrenchCaption(request.buttons[i])});
  }
  const std::wstring caption = CaptionOf(request.caption);
  const std::wstring text = WidenFrom1252(request.text);
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof(config);
  config.hwndParent = Owner();
  config.dwFlags = TDF_POSITION_RELATIVE_TO_WINDOW;
  // These pointers stay valid because caption, text and buttons outlive the call to show.
  config.pszWindowTitle = caption.c_str();
  config.pszContent = text.c_str();
  config.cButtons = static_cast<UINT>(buttons.size());
  config.pButtons = buttons.data();
  switch (request.icon) {
    case TDialogIcon::Warning:
      config.pszMainIcon = TD_WARNING_ICON;
      break;
    case TDialogIcon::Error:
      config.pszMainIcon = TD_ERROR_ICON;
      break;
    case TDialogIcon::Information:
    case TDialogIcon::Question:
      config.pszMainIcon = TD_INFORMATION_ICON;
      break;
    case TDialogIcon::None:
      break;
  }
  // If the default button appears twice the later index wins; if absent, nDefaultButton stays 0.
  for (std::size_t i = 0; i < request.buttons.size(); ++i) {
    if (request.buttons[i] == request.default_button) {
      config.nDefaultButton = kFirstId + static_cast<int>(i);
    }
  }
  int pressed = 0;
  if (FAILED(show(&config, &pressed, nullptr, nullptr))) {
    return std::nullopt;
  }
  // Any id outside kFirstId to kFirstId plus the count minus one gives None.
  const int index = pressed - kFirstId;
  if (index >= 0 && index < static_cast<int>(request.buttons.size())) {
    return request.buttons[static_cast<std::size_t>(index)];
  }
  return TDialogButton::None;
}

// A dialog made in memory: its template, then each control's, aligned as the system reads
// them. Sizes are in dialog units.
class TDialogTemplate final {
 public:
  // Header fields in order: style, extended style, the item count (kept at count_at_), position
  // 0,0 with DS_CENTER doing the placing, size, menu, class and title; DS_SETFONT requires the
  // point size and face name that follow.
  TDialogTemplate(const std::wstring& caption, short width, short height) {
    Add32(DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    Add32(0);
    count_at_ = words_.size();
    words_.push_back(0);
    for (const short value : {short{0}, short{0}, width, height}) {
      words_.push_back(static_cast<WORD>(value));
    }
    words_.push_back(0);  // no menu
    words_.push_back(0);  // the standard class
    AddText(caption);
    words_.push_back(8);  // points
    AddText(L"MS Shell Dlg");
  }

  // `kind`: 0x0080 button, 0x0081 edit, 0x0082 static.
  void Add(WORD kind, const std::wstring& text, WORD id, short x, short y, short width,
           short height, DWORD style) {
    // Each item must start on a DWORD boundary; as words_ starts DWORD-aligned, an even word count
    // is enough, so an odd one gets a padding word.
    if (words_.size() % 2 != 0) {
      words_.push_back(0);
    }
    Add32(style | WS_CHILD | WS_VISIBLE);
    Add32(0);
    for (const short value : {x, y, width, height}) {
      words_.push_back(static_cast<WORD>(value));
    }
    words_.push_back(id);
    // 0xFFFF before `kind` gives the class by ordinal rather than by name.
    words_.push_back(0xFFFF);
    words_.push_back(kind);
    AddText(text);
    words_.push_back(0);  // no creation data
    // The header's item count grows with each control, so the system creates exactly the controls
    // added.
    ++words_[count_at_];
  }

  // Valid only until the next Add, which may move the storage.
  const DLGTEMPLATE* Data() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void Add32(DWORD value) {
    words_.push_back(LOWORD(value));
    words_.push_back(HIWORD(value));
  }
  void AddText(const std::wstring& text) {
    words_.insert(words_.end(), text.begin(), text.end());
    words_.push_back(0);
  }

  std::vector<WORD> words_;  // starts DWORD-aligned: vector storage is
  std::size_t count_at_ = 0;
};

constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;
constexpr WORD kPromptId = 200;
constexpr WORD kValueId = 201;
constexpr WORD kNameId = 202;

struct TQuery {
  std::wstring value;
  std::wstring read_only;  // the login's database name
};

std::wstring ItemText(HWND dialog, int id) {
  return WindowText(GetDlgItem(dialog, id));
}

INT_PTR CALLBACK QueryProcedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null until WM_INITDIALOG stores the TQuery; messages before it fall to the default branch and
  // do not read it.
  auto* query = reinterpret_cast<TQuery*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      query = reinterpret_cast<TQuery*>(lparam);
      SetDlgItemTextW(dialog, kValueId, query->value.c_str());
      SetDlgItemTextW(dialog, kNameId, query->read_only.c_str());
      SetFocus(GetDlgItem(dialog, kValueId));
      SendDlgItemMessageW(dialog, kValueId, EM_SETSEL, 0, -1);
      // FALSE keeps the system from setting the focus itself, which would undo the SetFocus above.
      return FALSE;  // the focus is set
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) {
        // The value is read only on OK; Cancel leaves query untouched and RunQuery reports false.
        query->value = ItemText(dialog, kValueId);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

bool RunQuery(const TDialogTemplate& dialog, TQuery& query) {
  // Modal: returns only after EndDialog, so the caller's TQuery outlives every message the
  // procedure handles.
  return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Data(), Owner(),
                                 &QueryProcedure, reinterpret_cast<LPARAM>(&query)) == IDOK;
}

}  // namespace

TDialogButton TWin32Dialogs::MessageBox(const platform::TMessageBoxRequest& request) {
  // Example: Yes, No, Cancel with default No finds No at index 1 and sets MB_DEFBUTTON2; a default
  // not in the set gives an index equal to the size and falls to MB_DEFBUTTON1.
  for (const TBoxKind& kind : BoxKinds()) {
    if (kind.buttons != request.buttons) {
      continue;
    }
    UINT style = kind.type | IconStyle(request.icon);
    const auto default_at =
        std::find(kind.buttons.begin(), kind.buttons.end(), request.default_button);
    const std::size_t index = static_cast<std::size_t>(default_at - kind.buttons.begin());
    style |= index == 1 ? MB_DEFBUTTON2 : index == 2 ? MB_DEFBUTTON3 : MB_DEFBUTTON1;
    const std::wstring caption = CaptionOf(request.caption);
    const std::wstring text = WidenFrom1252(request.text);
    HWND const owner = Owner();
    return FromCommand(MessageBoxW(owner, text.c_str(), caption.c_str(),
                                   style | (owner == nullptr ? MB_TASKMODAL : 0u)));
  }
  // No message box style fits; if the task dialog is unavailable or fails, the result is None.
  if (const std::optional<TDialogButton> pressed = TaskDialogBox(request)) {
    return *pressed;
  }
  return TDialogButton::None;
}

bool TWin32Dialogs::InputQuery(const std::string& caption, const std::string& prompt,
                               std::string& value) {
  TDialogTemplate dialog(CaptionOf(caption), 220, 66);
  dialog.Add(kStaticClass, WidenFrom1252(prompt), kPromptId, 7, 7, 206, 10, SS_LEFT);
  dialog.Add(kEditClass, L"", kValueId, 7, 20, 206, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
  dialog.Add(kButtonClass, L"OK", IDOK, 109, 44, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
  dialog.Add(kButtonClass, L"Annuler", IDCANCEL, 163, 44, 50, 14, WS_TABSTOP);
  TQuery query{WidenFrom1252(value), L""};
  if (!RunQuery(dialog, query)) {
    return false;
  }
  // Narrowed without best fit, so a character outside Windows-1252 comes back as the default
  // character.
  value = To1252(query.value);
  return true;
}

bool TWin32Dialogs::Login(const std::string& database_name, std::string& password) {
  TDialogTemplate dialog(L"Database Login", 188, 78);
  dialog.Add(kStaticClass, L"Database:", kPromptId, 10, 12, 48, 10, SS_LEFT);
  dialog.Add(kEditClass, L"", kNameId, 58, 10, 120, 12, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL);
  dialog.Add(kStaticClass, L"Password:", kPromptId, 10, 30, 48, 10, SS_LEFT);
  dialog.Add(kEditClass, L"", kValueId, 58, 28, 120, 12,
             WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL);
  dialog.Add(kButtonClass, L"&OK", IDOK, 74, 54, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
  dialog.Add(kButtonClass, L"&Cancel", IDCANCEL, 128, 54, 50, 14, WS_TABSTOP);
  // The password starts empty; the read-only edit shows the database name.
  TQuery query{L"", WidenFrom1252(database_name)};
  if (!RunQuery(dialog, query)) {
    return false;
  }
  password = To1252(query.value);
  return true;
}

}  // namespace app
