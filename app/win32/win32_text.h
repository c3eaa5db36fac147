#pragma once
// Text at the Win32 boundary: the wizard's tables are UTF-8, the installation's values
// Windows-1252, and every window of this folder speaks UTF-16.

#include <string>
#include <string_view>

#include "app/win32/win32_api.h"

namespace app {

std::wstring Widen(std::string_view utf8);
std::string Utf8Of(std::wstring_view wide);

std::wstring WidenFrom1252(std::string_view ansi);
// A character Windows-1252 cannot hold becomes "?".
std::string To1252(std::wstring_view wide);
// Whether Windows-1252 holds `c` (the edits refuse what the record could not store).
bool Is1252(wchar_t c);

// "\n" line ends as a multi-line edit wants them ("\r\n"), and back.
std::wstring WithCrLf(std::wstring_view text);
std::wstring WithoutCr(std::wstring_view text);

// The text of `window` (a control's caption or an edit's content); empty for a null handle.
std::wstring WindowText(HWND window);

}  // namespace app
