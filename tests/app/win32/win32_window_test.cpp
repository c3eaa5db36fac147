#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/capital_text.h"
#include "app/win32/balloon_hints.h"
#include "app/win32/control_names.h"
#include "app/win32/layout_probe.h"
#include "app/win32/params.h"
#include "app/win32/program.h"
#include "app/win32/skin.h"
#include "app/win32/splash.h"
#include "app/win32/unit_main.h"
#include "app/win32/win32_dialogs.h"
#include "app/win32/win32_api.h"
#include "app/win32/win32_text.h"
#include "app/wizard/centring.h"
#include "app/wizard/main_window.h"
#include "app/wizard/params_page.h"
#include "app/wizard/splash_script.h"

#include <commctrl.h>

namespace app {
namespace {

class TNoWait final : public ISleeper {
 public:
  void Sleep(std::chrono::milliseconds) override {}
};

// A 32-bit top-down picture to paint into and read back, pixel by pixel.
class TCanvas final {
 public:
  TCanvas(int width, int height) : width_(width) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<std::uint32_t*>(bits);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~TCanvas() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  HDC Dc() const { return dc_; }
  TColour At(int x, int y) const {
    GdiFlush();
    const std::uint32_t pixel = bits_[y * width_ + x];
    return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
            static_cast<std::uint8_t>(pixel)};
  }

 private:
  int width_;
  HBITMAP bitmap_;
  std::uint32_t* bits_;
  HDC dc_;
  HGDIOBJ old_;
};

bool Near(const TColour& a, const TColour& b, int tolerance) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance;
}

std::string Describe(const TColour& c) {
  char text[16];
  std::snprintf(text, sizeof(text), "#%02X%02X%02X", c.red, c.green, c.blue);
  return text;
}

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

class Win32Window : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts with an empty message queue: nothing left over ends its boxes.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  TWindowEnvironment environment_;
};

// The skinned button in each of its states: the frame's colour along the top edge, the fill
// in the middle of the face, and the caption's colour somewhere on it.
TEST_F(Win32Window, SkinnedButtonsAreOwnerDrawnInTheirStates) {
  struct TCase {
    const char* what;
    bool enabled, pressed, hot, focused;
    TColour frame, middle, text;
  };
  const TCase cases[] = {
      {"normal", true, false, false, false, kButtonNormal.frame, kButtonNormal.middle,
       kButtonNormal.text},
      {"under the mouse", true, false, true, false, kButtonHot.frame, kButtonHot.middle,
       kButtonHot.text},
      {"with the focus", true, false, false, true, kButtonFocusFrame, kButtonNormal.middle,
       kButtonNormal.text},
      {"pressed", true, true, false, false, kButtonNormal.frame, kButtonPressed,
       kButtonNormal.text},
      {"disabled", false, false, false, false, kButtonDisabled.frame, kButtonDisabled.middle,
       kButtonDisabled.text},
  };
  const TRect place = FindControl(MainWindowControls(), "Btn_Quit").rect;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TCanvas canvas(place.width, place.height);
    TSkinButtonLook look;
    look.caption = L"&Quitter";
    look.enabled = c.enabled;
    look.pressed = c.pressed;
    look.hot = c.hot;
    look.focused = c.focused;
    PaintSkinButton(canvas.Dc(), RECT{0, 0, place.width, place.height}, Font(kTahoma13Bold), look);
    EXPECT_TRUE(Near(canvas.At(place.width / 2, 0), c.frame, 2))
        << Describe(canvas.At(place.width / 2, 0));
    // The middle row, at the left where no caption lies.
    EXPECT_TRUE(Near(canvas.At(6, place.height / 2), c.middle, 12))
        << Describe(canvas.At(6, place.height / 2));
    bool caption_seen = false;
    for (int x = 0; x < place.width && !caption_seen; ++x) {
      for (int y = 2; y < place.height - 2 && !caption_seen; ++y) {
        caption_seen = Near(canvas.At(x, y), c.text, 8);
      }
    }
    EXPECT_TRUE(caption_seen);
    // The corners are rounded: the window's own colour shows there.
    EXPECT_TRUE(Near(canvas.At(0, 0), kMainWindowColour, 40)) << Describe(canvas.At(0, 0));
  }
}

// Every hint of the main window's and the parameters page's tables shows as a balloon over its
// control, in Tahoma 11 px; the controls without a hint have none.
TEST_F(Win32Window, EveryHintShowsAsABalloon) {
  TNoWait no_wait;
  TForm_Main main(no_wait);
  main.Show();
  main.Wizard().Next();
  main.Wizard().Next();
  ASSERT_NE(main.ParamsPage(), nullptr);

  HWND const tooltip = main.Hints().Handle();
  EXPECT_NE(GetWindowLongW(tooltip, GWL_STYLE) & TTS_BALLOON, 0);
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(tooltip, WM_GETFONT, 0, 0)), sizeof(font), &font);
  EXPECT_EQ(font.lfHeight, -11);
  EXPECT_EQ(std::wstring(font.lfFaceName), L"Tahoma");

  struct TTable {
    const char* form;
    std::span<const TControlDef> controls;
  };
  int checked = 0;
  for (const TTable& table : {TTable{"Form_Main", MainWindowControls()},
                              TTable{"Form_Params", ParamsPageControls()}}) {
    for (const TControlDef& control : table.controls) {
      if (control.kind != TControlKind::Button && control.kind != TControlKind::Edit &&
          control.kind != TControlKind::NumericEdit && control.kind != TControlKind::FolderPicker) {
        continue;
      }
      SCOPED_TRACE(control.name);
      HWND const handle = ControlNames().Handle(table.form, control.name);
      ASSERT_NE(handle, nullptr);
      EXPECT_EQ(main.Hints().HintOf(handle), Widen(control.hint));
      ++checked;
    }
  }
  EXPECT_EQ(checked, 3 + 14 + 2 + 1);
}

// The splash is a borderless, topmost, layered window of 601 x 371 centred on the screen; every
// change outside an update bracket is drawn at once, a bracket once, when it closes; its
// background shows at opacity 249/255 and its bar reads "%.0f%%".
TEST_F(Win32Window, SplashIsALayeredWindowDrawnAtEveryChange) {
  TSplash splash(nullptr);
  HWND const window = splash.Handle();
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  const LONG ex_style = GetWindowLongW(window, GWL_EXSTYLE);
  EXPECT_NE(style & WS_POPUP, 0);
  EXPECT_EQ(style & WS_CAPTION, 0);
  EXPECT_NE(ex_style & WS_EX_LAYERED, 0);
  EXPECT_NE(ex_style & WS_EX_TOPMOST, 0);
  RECT place;
  GetWindowRect(window, &place);
  EXPECT_EQ(place.right - place.left, kSplashWidth);
  EXPECT_EQ(place.bottom - place.top, kSplashHeight);
  EXPECT_EQ(place.left, (GetSystemMetrics(SM_CXSCREEN) - kSplashWidth) / 2);

  EXPECT_EQ(splash.Renders(), 0);
  splash.Show();
  EXPECT_EQ(splash.Renders(), 1);
  // A corner far from every text and from the bar: the background alone.
  EXPECT_EQ(splash.PixelAt(kSplashWidth - 3, kSplashHeight - 3) >> 24, 249u);

  splash.SetProgress(37.4);
  EXPECT_EQ(splash.Renders(), 2);
  EXPECT_EQ(splash.ProgressText(), L"37%");
  splash.BeginUpdate();
  splash.SetVersionText("Application: Quorvex Plus 5.4 B1");
  splash.SetVersionLeft(290);
  EXPECT_EQ(splash.Renders(), 2);
  splash.EndUpdate();
  EXPECT_EQ(splash.Renders(), 3);
  splash.AddListLine(SplashCheckLines().front());
  EXPECT_EQ(splash.Renders(), 4);
  splash.SetProgress(150);
  EXPECT_EQ(splash.ProgressText(), L"100%");
}

// The list lines name their pictures, sizes and colours in a little HTML.
TEST(SplashLine, ReadsPictureTextSizeAndColour) {
  struct TCase {
    std::string html;
    const char* picture;
    const wchar_t* text;
    float points;
  };
  const std::vector<TCase> cases = {
      {SplashCheckLines()[0], "system", L"Vérification de système...", 16},
      {SplashCheckLines()[4], "files", L"Préparation de fichiers...", 16},
      {SplashStartLine(), "", L"Démarrage de l'assistant...", 16},
      {"plain <b>text</b>", "", L"plain text", 11},
      {"<IMG src=\"start\">", "start", L"", 11},
      {"<FONT size=\"16\" color=\"#A45302\">unclosed", "", L"unclosed", 16},
      {"<broken", "", L"", 11},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.html);
    const TSplashLine line = ParseSplashLine(c.html);
    EXPECT_EQ(line.picture, c.picture);
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.points, c.points);
  }
  EXPECT_EQ(ParseSplashLine(SplashStartLine()).colour, (TColour{0xA4, 0x53, 0x02}));
}

// The main window: a fixed dialog frame without minimise or maximise box around a client area
// of 784 x 442, placed by the centring rule.
TEST_F(Win32Window, MainWindowHasAFixedFrameCentredByTheRule) {
  TNoWait no_wait;
  TForm_Main main(no_wait);
  main.Show();
  HWND const window = main.Handle();
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
  EXPECT_NE(style & WS_CAPTION, 0);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, kMainClientWidth);
  EXPECT_EQ(client.bottom, kMainClientHeight);
  RECT frame;
  GetWindowRect(window, &frame);
  const TWindowOrigin origin =
      CentredOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(frame.left, origin.left);
  EXPECT_EQ(frame.top, origin.top);
  EXPECT_EQ(TextOf(window), Widen(kMainWindowCaption));
  EXPECT_FALSE(IsWindowVisible(main.Splash().Handle()) && main.Splash().Renders() == 0);
}

// The tour's check of cut texts: nothing is cut in the window as it opens; a label or a button
// given a text longer than its box is named, with the size it would need.
TEST_F(Win32Window, CutTextsAreNamed) {
  TNoWait no_wait;
  TForm_Main main(no_wait);
  main.Show();
  HWND const window = main.Handle();
  EXPECT_EQ(ClippedTexts(window), std::vector<std::string>{});

  const std::wstring too_long(300, L'W');
  std::vector<std::string> spoilt;
  for (const TControlKind kind : {TControlKind::Label, TControlKind::Button}) {
    for (const TNamedControl& control : ControlNames().Living()) {
      if (control.kind == kind && IsChild(window, control.handle) &&
          IsWindowVisible(control.handle)) {
        SetWindowTextW(control.handle, too_long.c_str());
        spoilt.push_back(control.form + "." + control.name);
        break;
      }
    }
  }
  ASSERT_EQ(spoilt.size(), 2u);
  const std::vector<std::string> cut = ClippedTexts(window);
  EXPECT_EQ(cut.size(), 2u);
  for (const std::string& name : spoilt) {
    EXPECT_TRUE(std::any_of(cut.begin(), cut.end(), [&](const std::string& line) {
      return line.rfind(name + " needs ", 0) == 0;
    })) << name;
  }
}

// What the framed edits take and show: Enter moves on; a character Windows-1252 lacks is
// refused; the numeric edit takes a number only and shows it formatted once it has lost the
// focus, as typed once it has it again.
TEST_F(Win32Window, FramedEditsTakeWhatTheRecordCanHold) {
  TNoWait no_wait;
  TForm_Main main(no_wait);
  main.Show();
  main.Wizard().Next();
  main.Wizard().Next();
  TForm_Params* const page = main.ParamsPage();
  ASSERT_NE(page, nullptr);
  HWND const societe = page->Edit("Societe");
  HWND const activite = page->Edit("Activite");
  HWND const capital = page->Edit("CapitalS");

  SetFocus(societe);
  SendMessageW(societe, WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(GetFocus(), activite);

  struct TCase {
    HWND edit;
    const wchar_t* typed;
    const wchar_t* kept;
  };
  const TCase cases[] = {
      {societe, L"Société", L"Société"},
      {societe, L"A\u4E2DB\u0142", L"AB"},  // no CJK, no Polish l in Windows-1252
      {societe, L"\u20AC\u0153", L"\u20AC\u0153"},  // the euro and oe are in it
      {capital, L"-12a50.5", L"-1250.5"},
      {capital, L"1-2", L"12"},
      {capital, L"3,25,1", L"3,251"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf8Of(c.typed));
    SetWindowTextW(c.edit, L"");
    SetFocus(c.edit);
    for (const wchar_t* ch = c.typed; *ch != 0; ++ch) {
      SendMessageW(c.edit, WM_CHAR, *ch, 1);
    }
    EXPECT_EQ(TextOf(c.edit), c.kept);
  }

  SetWindowTextW(capital, L"");
  SetFocus(capital);
  for (const wchar_t ch : std::wstring(L"-1250000")) {
    SendMessageW(capital, WM_CHAR, ch, 1);
  }
  SetFocus(societe);
  EXPECT_EQ(TextOf(capital), WidenFrom1252(FormatCapital("-1250000", CapitalGroupSeparator())));
  EXPECT_EQ(main.ParamsPage()->InstallValues().capital_s,
            FormatCapital("-1250000", CapitalGroupSeparator()));
  SetFocus(capital);
  EXPECT_EQ(TextOf(capital), L"-1250000");
}


// The box that shows next on this thread gets the command `command` (a button's identifier);
// what it showed is kept.
struct TBoxPress {
  UINT message;  // WM_COMMAND for a message box, TDM_CLICK_BUTTON for a task dialog
  int command;
  std::wstring caption;
  std::wstring text;
  bool seen = false;
};
TBoxPress* g_press = nullptr;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring(name) == L"#32770" && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK PressTimer(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindDialog, reinterpret_cast<LPARAM>(&box));
  if (box == nullptr || g_press == nullptr || g_press->seen) {
    return;
  }
  g_press->seen = true;
  g_press->caption = TextOf(box);
  g_press->text = TextOf(GetDlgItem(box, 0xFFFF));
  if (g_press->message == WM_COMMAND) {
    PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(g_press->command), 0);
  } else {
    PostMessageW(box, g_press->message, static_cast<WPARAM>(g_press->command), 0);
  }
}

// Every box is the system's own, with the buttons asked for; the button pressed comes back.
// A set of buttons a message box lacks shows in a task dialog.
TEST_F(Win32Window, BoxesAreTheSystemsWithTheButtonsAsked) {
  using platform::TDialogButton;
  struct TCase {
    std::vector<TDialogButton> buttons;
    UINT message;
    int command;
    TDialogButton expected;
  };
  const TCase cases[] = {
      {{TDialogButton::Ok}, WM_COMMAND, IDOK, TDialogButton::Ok},
      {{TDialogButton::Ok, TDialogButton::Cancel}, WM_COMMAND, IDCANCEL, TDialogButton::Cancel},
      {{TDialogButton::Yes, TDialogButton::No}, WM_COMMAND, IDNO, TDialogButton::No},
      {{TDialogButton::Abort, TDialogButton::Retry, TDialogButton::Ignore}, WM_COMMAND, IDIGNORE,
       TDialogButton::Ignore},
      // The archive's overwrite question: the fourth button, "Oui pour tout".
      {{TDialogButton::Yes, TDialogButton::No, TDialogButton::NoToAll, TDialogButton::YesToAll},
       TDM_CLICK_BUTTON, 1003, TDialogButton::YesToAll},
  };
  TWin32Dialogs dialogs;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.command);
    TBoxPress press{c.message, c.command, L"", L""};
    g_press = &press;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &PressTimer);
    platform::TMessageBoxRequest request;
    request.caption = "Erreur d'installation";
    request.text = "Le fichier \xE9tait l\xE0.";  // Windows-1252
    request.icon = platform::TDialogIcon::Warning;
    request.buttons = c.buttons;
    request.default_button = c.buttons.front();
    EXPECT_EQ(dialogs.MessageBox(request), c.expected);
    KillTimer(nullptr, timer);
    g_press = nullptr;
    EXPECT_TRUE(press.seen);
    EXPECT_EQ(press.caption, L"Erreur d'installation");
    if (c.message == WM_COMMAND) {
      EXPECT_EQ(press.text, L"Le fichier était là.");
    }
  }
}

}  // namespace
}  // namespace app
