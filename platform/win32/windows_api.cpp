/*
 * Converts text between Windows-1252, UTF-8 and the wide form the W functions take, and turns an
 * error code into the system's message. Wide and Ansi go through the project's UTF-16 code-page
 * conversions.
 */
#include "platform/win32/windows_api.h"

#include "platform/code_page.h"

namespace platform::win32 {

std::wstring Wide(std::string_view ansi) {
  const std::u16string utf16 = AnsiToUtf16(ansi);
  return std::wstring(utf16.begin(), utf16.end());
}

std::wstring WideFromUtf8(std::string_view utf8) {
  // The first call, with no buffer, measures the length; the second fills it. A failed measure
  // gives an empty text.
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  }
  return wide;
}

std::string Ansi(std::wstring_view wide) {
  return Utf16ToAnsi(std::u16string(wide.begin(), wide.end()));
}

std::string SystemMessage(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n > 0 && buffer != nullptr ? std::wstring(buffer, n) : std::wstring();
  if (buffer != nullptr) {
    LocalFree(buffer);
  }
  // Strips trailing line breaks, spaces and periods; a code with no message, or one left empty,
  // becomes "error N".
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.pop_back();
  }
  if (text.empty()) {
    return "error " + std::to_string(error);
  }
  return Ansi(text);
}

}  // namespace platform::win32
