#include "platform/tool_process.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/win32/windows_api.h"

namespace platform {
namespace {

std::string ToUtf8(const wchar_t* wide) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
  if (n > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), n, nullptr, nullptr);
  }
  utf8.resize(utf8.size() - 1);  // the terminating NUL
  return utf8;
}

}  // namespace

void PrepareToolProcess() {
  // Byte streams, as on every other host: no CR added before LF, none taken away, no end of
  // input at a Ctrl-Z byte.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // The tools write UTF-8; a console shows it as such.
  SetConsoleOutputCP(CP_UTF8);
}

std::vector<std::string> ToolArguments(int /*argc*/, char** /*argv*/) {
  // main's argv is in the ANSI code page; the wide command line holds every character.
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) {
    args.push_back(ToUtf8(wide[i]));
  }
  LocalFree(wide);
  return args;
}

}  // namespace platform
