// The scripted operator of the Win32 window: starts the wizard with a short splash, walks it
// through its pages with the window's own messages (keys typed into the fields, Enter, Alt and
// a mnemonic, clicks on the buttons and in the folder list), installs the product (into the
// folder D:\Apps, from the package in the current folder), and saves a PNG of the screen at
// every step into the folder named by its one argument, with beside each, as
// NAME.layout.json, what the main window shows then (the same report as the Qt tour's), and
// fails where a label or a button cannot show its text whole. Then
// it tries a few hostile sequences on a second wizard (Enter everywhere, Escape, Alt+F4
// answered "Non" on every page, a double click on "&Installer"), and prints what it saw.
// The wizard itself reads no arguments; this separate program drives it.
#include "app/win32/win32_api.h"
#include <commctrl.h>
#include <objidl.h>
#include <gdiplus.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/win32/balloon_hints.h"
#include "app/win32/control_names.h"
#include "app/win32/folder_picker.h"
#include "app/win32/layout_probe.h"
#include "app/win32/params.h"
#include "app/win32/program.h"
#include "app/win32/unit_main.h"
#include "app/win32/url_opening.h"
#include "app/win32/win32_text.h"
#include "platform/code_page.h"
#include "platform/tool_process.h"
#include "platform/url_opener.h"

namespace {

using app::TForm_Main;

std::wstring g_out_dir;
std::vector<std::wstring> g_saved;
std::vector<std::pair<std::wstring, app::TWindowLayout>> g_layouts;
TForm_Main* g_main = nullptr;  // the wizard being walked, once its splash is over
int g_failures = 0;

void Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  std::fflush(stdout);
  if (!ok) {
    ++g_failures;
  }
}

bool PngEncoder(CLSID& clsid) {
  UINT count = 0;
  UINT size = 0;
  Gdiplus::GetImageEncodersSize(&count, &size);
  std::vector<BYTE> buffer(size);
  auto* const encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  Gdiplus::GetImageEncoders(count, size, encoders);
  for (UINT i = 0; i < count; ++i) {
    if (std::wstring(encoders[i].MimeType) == L"image/png") {
      clsid = encoders[i].Clsid;
      return true;
    }
  }
  return false;
}

// The whole screen as a PNG, and the main window's layout report, probed now and written
// once the tour ends, so that the steps keep their pace.
void SaveScreen(const std::wstring& name) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  HDC const screen = GetDC(nullptr);
  HDC const memory = CreateCompatibleDC(screen);
  HBITMAP const bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ const old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY | CAPTUREBLT);
  SelectObject(memory, old);
  const std::wstring path = g_out_dir + L"\\" + name + L".png";
  {
    Gdiplus::Bitmap shot(bitmap, nullptr);
    CLSID png;
    if (PngEncoder(png)) {
      shot.Save(path.c_str(), &png, nullptr);
    }
  }
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  g_saved.push_back(path);
  app::TWindowLayout layout;
  if (g_main != nullptr) {
    layout = app::ProbeLayout(g_main->Handle());
    // At any DPI every text shows whole: a font that grows faster than its box cuts it.
    for (const std::string& clipped : app::ClippedTexts(g_main->Handle())) {
      Check(false, (app::Utf8Of(name) + ": text cut: " + clipped).c_str());
    }
  }
  g_layouts.emplace_back(g_out_dir + L"\\" + name + L".layout.json", std::move(layout));
}

void WriteLayouts() {
  for (const auto& [path, layout] : g_layouts) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out << app::LayoutJson(layout);
  }
}

// Waits a tenth of each splash wait for real, and photographs the splash while its last
// check line shows and once the climb has reached 100.
class TTourSleeper final : public app::ISleeper {
 public:
  explicit TTourSleeper(bool photograph) : photograph_(photograph) {}
  void Sleep(std::chrono::milliseconds duration) override {
    std::this_thread::sleep_for(duration / 10);
    ++calls_;
    if (photograph_ && (calls_ == 6 || calls_ == 57)) {
      SaveScreen(calls_ == 6 ? L"01_splash_checks" : L"02_splash_start");
    }
  }

 private:
  bool photograph_;
  int calls_ = 0;
};

// The steps of a walk, each run from a timer once the one before has ended and its delay has
// passed; messages the step posted are handled before the next one starts. A step with a
// `ready` condition waits for it (a box answered and gone) as long as kReadyTimeout, then runs
// all the same, so that a slow machine delays the walk rather than failing it.
struct TStep {
  int delay_ms;
  std::function<void()> run;
  std::function<bool()> ready;
  std::chrono::steady_clock::time_point waiting_since{};
};
std::deque<TStep> g_steps;
bool g_step_running = false;
constexpr auto kReadyTimeout = std::chrono::seconds(20);
constexpr UINT kReadyPollMs = 50;

void CALLBACK StepTimer(HWND, UINT, UINT_PTR, DWORD);

void ArmNextStep() {
  if (!g_steps.empty()) {
    SetTimer(nullptr, 0, static_cast<UINT>(g_steps.front().delay_ms), &StepTimer);
  }
}

void CALLBACK StepTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (g_step_running || g_steps.empty()) {
    return;
  }
  TStep& next = g_steps.front();
  if (next.ready && !next.ready()) {
    const auto now = std::chrono::steady_clock::now();
    if (next.waiting_since == std::chrono::steady_clock::time_point{}) {
      next.waiting_since = now;
    }
    if (now - next.waiting_since < kReadyTimeout) {
      SetTimer(nullptr, 0, kReadyPollMs, &StepTimer);
      return;
    }
  }
  TStep step = std::move(next);
  g_steps.pop_front();
  g_step_running = true;
  step.run();
  g_step_running = false;
  ArmNextStep();
}

void Step(std::function<void()> run, int delay_ms = 250) {
  g_steps.push_back({delay_ms, std::move(run), nullptr});
}

bool NoBoxShowing();

// A step that runs once every box asked for has been answered and has gone.
void StepOnceAnswered(std::function<void()> run, int delay_ms = 250);

// The next message box gets `button` pressed (its command: IDOK, IDNO, ...), after a
// photograph named `shot` when one is given.
struct TAnswer {
  std::wstring shot;
  int button;
};
std::deque<TAnswer> g_answers;
int g_boxes_answered = 0;

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring(name) == L"#32770" && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// A box nobody expected is photographed, reported and closed after a few seconds, so that
// the walk goes on (and fails) rather than waiting for ever.
constexpr int kUnexpectedBoxTicks = 30;
int g_unexpected_ticks = 0;
int g_unexpected_boxes = 0;

void CloseUnexpected(HWND box) {
  wchar_t text[512] = {};
  HWND const label = GetDlgItem(box, 0xFFFF);
  GetWindowTextW(label != nullptr ? label : box, text, 512);
  SaveScreen(L"unexpected_box_" + std::to_wstring(++g_unexpected_boxes));
  Check(false, ("no box expected here: \"" + app::Utf8Of(text) + "\"").c_str());
  for (const int command : {IDCANCEL, IDNO, IDOK}) {
    if (HWND const button = GetDlgItem(box, command)) {
      SendMessageW(button, BM_CLICK, 0, 0);
      return;
    }
  }
  PostMessageW(box, WM_CLOSE, 0, 0);
}

void CALLBACK AnswerTimer(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindBox, reinterpret_cast<LPARAM>(&box));
  if (box == nullptr) {
    g_unexpected_ticks = 0;
    return;
  }
  if (g_answers.empty()) {
    if (++g_unexpected_ticks >= kUnexpectedBoxTicks) {
      g_unexpected_ticks = 0;
      CloseUnexpected(box);
    }
    return;
  }
  g_unexpected_ticks = 0;
  const TAnswer answer = g_answers.front();
  g_answers.pop_front();
  if (!answer.shot.empty()) {
    SaveScreen(answer.shot);
  }
  HWND const button = GetDlgItem(box, answer.button);
  if (button != nullptr) {
    SendMessageW(button, BM_CLICK, 0, 0);
  } else {
    PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(answer.button), 0);
  }
  ++g_boxes_answered;
}

void Answer(int button, const std::wstring& shot = L"") {
  g_answers.push_back({shot, button});
}

bool NoBoxShowing() {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindBox, reinterpret_cast<LPARAM>(&box));
  return box == nullptr;
}

void StepOnceAnswered(std::function<void()> run, int delay_ms) {
  g_steps.push_back({delay_ms, std::move(run), [] { return g_answers.empty() && NoBoxShowing(); }});
}

HWND Named(const char* form, const char* name) {
  return app::ControlNames().Handle(form, name);
}

HWND Focused() {
  return GetFocus();
}

// Keys, as the keyboard would send them to the control that has the focus.
void Type(const std::wstring& text) {
  HWND const target = Focused();
  for (const wchar_t c : text) {
    PostMessageW(target, WM_CHAR, c, 1);
  }
}

void Key(UINT key) {
  HWND const target = Focused();
  PostMessageW(target, WM_KEYDOWN, key, 1);
  PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

// Alt with a key: a mnemonic, or Alt+F4.
constexpr LPARAM kAltDown = 1 << 29;
void AltChar(wchar_t c) {
  PostMessageW(Focused() != nullptr ? Focused() : g_main->Handle(), WM_SYSCHAR, c, kAltDown | 1);
}
void AltF4() {
  HWND const target = Focused() != nullptr ? Focused() : g_main->Handle();
  PostMessageW(target, WM_SYSKEYDOWN, VK_F4, kAltDown | 1);
}

// A click of the left button in the middle of `control`.
void Click(HWND control) {
  RECT rect;
  GetClientRect(control, &rect);
  const LPARAM at = MAKELPARAM(rect.right / 2, rect.bottom / 2);
  PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(control, WM_LBUTTONUP, 0, at);
}

void DoubleClick(HWND control) {
  RECT rect;
  GetClientRect(control, &rect);
  const LPARAM at = MAKELPARAM(rect.right / 2, rect.bottom / 2);
  PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(control, WM_LBUTTONUP, 0, at);
  PostMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  PostMessageW(control, WM_LBUTTONUP, 0, at);
}

// A button pressed as the mouse presses it, the handler run before the step ends.
void Press(HWND button) {
  SendMessageW(button, BM_CLICK, 0, 0);
}

// The company details, field after field, Enter moving on (Tel short by one character when
// `short_tel`), ending on the folder picker.
void FillParameters(bool short_tel) {
  const std::pair<const wchar_t*, bool> fields[] = {
      {L"Société Générale du Sud", true}, {L"Commerce de gros", true},
      {L"12, rue des Oliviers", true},    {short_tel ? L"71 234 5" : L"71 234 567", true},
      {L"", true},                        {L"contact@sgs.example", true},
      {L"", true},                        {L"M. Karim Ben Salah", true},
      {L"", true},                        {L"B123456", true},
      {L"", true},                        {L"", true},
      {L"", true},                        {L"", true},
      {L"-1250000", true}};
  Step([] { SetFocus(Named("Form_Params", "Edit_Societe")); }, 50);
  for (const auto& [text, enter] : fields) {
    std::wstring typed = text;
    Step([typed] { Type(typed); }, 30);
    Step([] { Key(VK_RETURN); }, 30);
  }
}

// Opens the folder list and chooses the first folder below the drive (D:\Apps).
void ChooseApps(bool photograph) {
  Step([] { Click(Named("Form_Params", "Combo_Path")); });
  if (photograph) {
    Step([] { SaveScreen(L"07_parameters_folder_picker"); }, 500);
  }
  Step([] { Key(VK_DOWN); }, 100);
  Step([] { Key(VK_RETURN); }, 100);
}

app::TForm_Params* Params() {
  return g_main != nullptr ? g_main->ParamsPage() : nullptr;
}

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

// Escape, and Alt+F4 answered "Non": the page stays.
void HostileOnPage(const char* page) {
  const std::string name = page;
  Step([] { Key(VK_ESCAPE); }, 100);
  Step([] {
    Answer(IDNO);
    AltF4();
  }, 100);
  StepOnceAnswered([name] {
    Check(IsWindowVisible(g_main->Handle()) && g_answers.empty(),
          (name + ": Escape and Alt+F4 answered \"Non\" leave the window").c_str());
  }, 300);
}

void TheTour() {
  Step([] { SaveScreen(L"03_welcome"); }, 700);
  Step([] { Press(g_main->Btn_Next); });
  Step([] { SaveScreen(L"04_agreement"); }, 500);
  Step([] { Press(g_main->Btn_Next); });
  Step([] { SaveScreen(L"05_parameters_empty"); }, 500);
  FillParameters(true);
  Step([] { Click(Named("Form_Params", "Edit_Tel")); });
  Step([] { SaveScreen(L"06_parameters_tel_8_chars"); }, 400);
  Step([] { Key(VK_END); }, 50);
  Step([] { Type(L"67"); }, 50);
  ChooseApps(true);
  Step([] { Click(Named("Form_Params", "Edit_Societe")); }, 300);
  Step([] { g_main->Hints().Pop(Named("Form_Params", "Edit_Societe")); }, 300);
  Step([] { SaveScreen(L"08_parameters_filled_hint"); }, 1200);
  Step([] { AltChar(L'p'); });
  Step([] { SaveScreen(L"09_back_to_agreement"); }, 500);
  Step([] { AltChar(L's'); });
  FillParameters(false);
  ChooseApps(false);
  Step([] {
    // The installation runs inside the click; the confirmation box is answered from its own
    // loop, and the bar is photographed while the package unpacks.
    Answer(IDOK, L"10_install_confirmation");
    Params()->OnProgressShown = [](int percent) {
      if (percent == 32) {
        SaveScreen(L"11_installing");
      }
    };
    Press(g_main->Btn_Next);
  }, 500);
  Step([] { SaveScreen(L"12_finish"); }, 800);
  HostileOnPage("finish");
  Step([] {
    Answer(IDNO, L"13_quit_confirmation");
    Press(g_main->Btn_Quit);
  });
  StepOnceAnswered([] {
    Check(IsWindow(g_main->Handle()) && IsWindowVisible(g_main->Handle()),
          "the finish page stays after \"Non\" to the quit confirmation");
    Answer(IDYES, L"14_quit_confirmation_again");
    PostMessageW(g_main->Handle(), WM_CLOSE, 0, 0);
  }, 800);
}

void TheHostileWalk() {
  HostileOnPage("welcome");
  Step([] { Key(VK_RETURN); }, 100);  // the focused next button
  Step([] {
    Check(TextOf(g_main->Btn_Next) == L"&Suivant" && IsWindowEnabled(g_main->Btn_Previous),
          "agreement: Enter on the next button moved on");
  }, 400);
  HostileOnPage("agreement");
  Step([] { Key(VK_RETURN); }, 100);
  Step([] {
    Check(Params() != nullptr && TextOf(g_main->Btn_Next) == L"&Installer",
          "parameters: Enter on the next button moved on");
  }, 400);
  // Enter everywhere: through every field and past the picker, nothing typed.
  for (int i = 0; i < 20; ++i) {
    Step([] { Key(VK_RETURN); }, 30);
  }
  HostileOnPage("parameters");
  FillParameters(false);
  ChooseApps(false);
  Step([] {
    // Two clicks in quick succession on "&Installer": one confirmation, answered "Annuler".
    Answer(IDCANCEL);
    DoubleClick(g_main->Btn_Next);
  }, 300);
  StepOnceAnswered([] {
    Check(g_answers.empty() && Params() != nullptr && IsWindowEnabled(g_main->Btn_Next),
          "parameters: a double click on \"&Installer\" asks once; \"Annuler\" stops");
  }, 1500);
  Step([] {
    // An earlier installation is there now: the overwrite question, answered "Annuler".
    Answer(IDOK);
    Answer(IDCANCEL);
    Press(g_main->Btn_Next);
  }, 300);
  StepOnceAnswered([] {
    Check(g_answers.empty() && Params() != nullptr,
          "parameters: the earlier installation kept, the page stays");
    Answer(IDYES);
    AltF4();
  }, 500);
}

int RunWalk(const std::function<void()>& script, bool photograph) {
  TTourSleeper sleeper(photograph);
  TForm_Main main(sleeper);
  g_main = &main;
  const auto before = std::chrono::steady_clock::now();
  main.Show();
  const auto up = std::chrono::steady_clock::now() - before;
  if (photograph) {
    std::printf("window up %.1f ms after the splash\n",
                std::chrono::duration<double, std::milli>(up).count());
  }
  script();
  ArmNextStep();
  const UINT_PTR answers = SetTimer(nullptr, 0, 100, &AnswerTimer);
  const int code = app::RunMessageLoop(main);
  KillTimer(nullptr, answers);
  g_steps.clear();
  g_main = nullptr;
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  platform::PrepareToolProcess();
  const std::vector<std::string> args = platform::ToolArguments(argc, argv);
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: quorvex_setup_tour SCREENSHOT_FOLDER\n");
    return 2;
  }
  g_out_dir = app::Widen(args[0]);
  CreateDirectoryW(g_out_dir.c_str(), nullptr);
  const app::TWindowEnvironment environment;
  platform::TUrlRecorder browser;
  const app::TUrlOpenerGuard browser_guard(browser);

  int code = RunWalk(TheTour, true);
  WriteLayouts();
  for (const std::wstring& path : g_saved) {
    std::printf("screenshot %s\n", app::Utf8Of(path).c_str());
  }
  for (const std::string& address : browser.Opened) {
    std::printf("opened %s\n", platform::AnsiToUtf8(address).c_str());
  }
  std::fflush(stdout);
  Check(browser.Opened.size() == 2, "the finish page opened the home page and the registration");

  code = std::max(code, RunWalk(TheHostileWalk, false));
  std::printf("%d failure(s)\n", g_failures);
  return g_failures == 0 ? code : 1;
}
