/*
 * Opens an address by running xdg-open, found on PATH, with the address converted to UTF-8. It
 * waits for the child and reports success only on a normal exit with status 0.
 */
#include "platform/desktop_url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/code_page.h"

extern char** environ;

namespace platform {

bool TDesktopUrlOpener::OpenUrl(const std::string& address) {
  std::string program = "xdg-open";
  std::string argument = AnsiToUtf8(address);
  char* const argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  if (::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    return false;
  }
  int status = 0;
  // An interrupted wait is retried; any other waitpid failure counts as not opened.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      return false;
    }
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
