/*
 * Converts between UTF-16 and the program's two narrow encodings, UTF-8 and Windows-1252, through
 * the Win32 code page functions, and adjusts line ends and reads window text.
 */
#include "app/win32/win32_text.h"

#include "app/win32/win32_api.h"

namespace app {
namespace {

constexpr UINT kWindows1252 = 1252;

std::wstring WidenWith(UINT code_page, std::string_view text) {
  if (text.empty()) {
    return {};
  }
  // The first call measures with no buffer, the second fills; a failed measure gives size 0 and an
  // empty result.
  const int size = MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string NarrowWith(UINT code_page, std::wstring_view text) {
  if (text.empty()) {
    return {};
  }
  // No best fit: a character without its own form becomes the default "?", never a look-alike.
  const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size = WideCharToMultiByte(code_page, flags, text.data(),
                                       static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(code_page, flags, text.data(), static_cast<int>(text.size()), narrow.data(),
                      size, nullptr, nullptr);
  return narrow;
}

}  // namespace

std::wstring Widen(std::string_view utf8) {
  return WidenWith(CP_UTF8, utf8);
}

std::string Utf8Of(std::wstring_view wide) {
  return NarrowWith(CP_UTF8, wide);
}

std::wstring WidenFrom1252(std::string_view ansi) {
  return WidenWith(kWindows1252, ansi);
}

std::string To1252(std::wstring_view wide) {
  return NarrowWith(kWindows1252, wide);
}

bool Is1252(wchar_t c) {
  char byte = 0;
  BOOL used_default = FALSE;
  // used_default turns true when c has no Windows-1252 form of its own.
  const int size =
      WideCharToMultiByte(kWindows1252, WC_NO_BEST_FIT_CHARS, &c, 1, &byte, 1, nullptr, &used_default);
  return size == 1 && used_default == FALSE;
}

std::wstring WithCrLf(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size() + 16);
  // Every \n gets a \r before it, whatever precedes it: "a\nb" becomes "a\r\nb".
  for (const wchar_t c : text) {
    if (c == L'\n') {
      out += L'\r';
    }
    out += c;
  }
  return out;
}

std::wstring WithoutCr(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (const wchar_t c : text) {
    if (c != L'\r') {
      out += c;
    }
  }
  return out;
}

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // One extra character for the terminator GetWindowTextW writes; the resize then drops it.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace app
