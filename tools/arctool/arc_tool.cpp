/*
 * Runs one arctool command from start to finish. RunArcTool answers --help and --version, has
 * Parse check the arguments against the command, and opens the archive read-only. It then either
 * prints the directory with List or passes the archiver to Process for extract and test. Process
 * installs callbacks on the archiver that count failed entries, ask for a password only when stdin
 * is a terminal, and feed a throttled progress line on stderr. The exit status comes from that
 * failure count, and a rebuilt directory turns a success into 1.
 */
#include "tools/arctool/arc_tool.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>

#include "archive/arc_dir_manager.h"
#include "archive/arc_exception.h"
#include "archive/central_header_format.h"
#include "archive/local_header_format.h"
#include "archive/zip_archiver.h"
#include "platform/code_page.h"

namespace arctool {

using namespace archive;
namespace {

// RunArcTool returns 0 when every entry worked, 1 when any entry failed or the directory had to be
// rebuilt, and 2 for bad usage or an archive that cannot be opened.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: arctool list ARCHIVE\n"
    "       arctool extract ARCHIVE -d DESTDIR [-p PASSWORD] [MASK]\n"
    "       arctool test ARCHIVE [-p PASSWORD]\n"
    "       arctool --help | --version\n";

constexpr const char* kVersion = "arctool (Software ZELMORIC Installer 3.6)\n";

// Parse fills this in. has_dest_dir records that -d was given at all. positional holds the archive
// first and the optional extract mask second.
struct TArguments {
  std::string command;
  std::string archive;
  std::string dest_dir;
  bool has_dest_dir = false;
  std::string password;
  std::vector<std::string> positional;
};

// Returns false for every form that must print usage: no arguments, -d or -p as the last argument,
// any other dash option, no archive, or an option or extra argument the command does not take; "-"
// alone counts as positional. For "extract a.zip -d out *.txt", positional is {a.zip, *.txt},
// extra is 1 and -d is set, so it passes.
bool Parse(const std::vector<std::string>& args, TArguments& parsed) {
  if (args.empty()) {
    return false;
  }
  parsed.command = args[0];
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-d" || a == "-p") {
      if (i + 1 >= args.size()) {
        return false;
      }
      (a == "-d" ? parsed.dest_dir : parsed.password) = platform::Utf8ToAnsi(args[++i]);
      parsed.has_dest_dir = parsed.has_dest_dir || a == "-d";
    } else if (a.size() > 1 && a[0] == '-') {
      return false;
    } else {
      parsed.positional.push_back(platform::Utf8ToAnsi(a));
    }
  }
  if (parsed.positional.empty()) {
    return false;
  }
  parsed.archive = parsed.positional.front();
  const std::size_t extra = parsed.positional.size() - 1;
  if (parsed.command == "list") {
    // list reads no entry data, so it refuses a password as well as a destination.
    return extra == 0 && !parsed.has_dest_dir && parsed.password.empty();
  }
  if (parsed.command == "test") {
    return extra == 0 && !parsed.has_dest_dir;
  }
  if (parsed.command == "extract") {
    return extra <= 1 && parsed.has_dest_dir && !parsed.dest_dir.empty();
  }
  return false;
}

std::string MethodName(std::uint16_t method) {
  switch (method) {
    case kMethodStored:
      return "Stored";
    case kMethodDeflated:
      return "Deflated";
    case kMethodDeflate64:
      return "Deflate64";
    case kMethodBZip2:
      return "BZip2";
    case kMethodLzma:
      return "LZMA";
    case kMethodZstd:
      return "Zstd";
    case kMethodXz:
      return "XZ";
    case kMethodPpmd:
      return "PPMd";
    case kMethodAes:
      return "AES";
    default:
      // An unknown code still prints: 99 gives "Method99".
      return "Method" + std::to_string(method);
  }
}

// Draws "NN% name" on one terminal line, at most ten times a second.
class TProgressLine final {
 public:
  TProgressLine(std::ostream& err, bool active) : err_(err), active_(active) {}
  ~TProgressLine() { Clear(); }
  TProgressLine(const TProgressLine&) = delete;
  TProgressLine& operator=(const TProgressLine&) = delete;

  // The first call after construction or Clear always draws, because drawn_ is false; later calls
  // within 100 ms are dropped. A percent of 42.7 gives the head " 42% ". The line is cut to 70
  // bytes, and the carriage return with erase-to-end redraws it in place.
  void Show(double percent, const std::string& name) {
    if (!active_) {
      return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && now - last_ < std::chrono::milliseconds(100)) {
      return;
    }
    last_ = now;
    char head[16];
    std::snprintf(head, sizeof head, "%3d%% ", static_cast<int>(percent));
    std::string line = head + platform::AnsiToUtf8(name);
    if (line.size() > 70) {
      line = line.substr(0, 70);
    }
    err_ << '\r' << line << "\x1b[K" << std::flush;
    drawn_ = true;
  }
  // Erasing before any other stderr output keeps a message from starting in the middle of a
  // progress line. Resetting drawn_ also lets the next Show draw at once.
  void Clear() {
    if (drawn_) {
      err_ << "\r\x1b[K" << std::flush;
      drawn_ = false;
    }
  }

 private:
  std::ostream& err_;
  bool active_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_{};
};

int List(TZipArchiver& archiver, std::ostream& out) {
  for (std::size_t i = 0; i < archiver.EntryCount(); ++i) {
    const TDirItem& e = archiver.Entry(i);
    const TCentralHeader& h = e.CentralHeader;
    char line[160];
    // The time field packs hours in bits 11 to 15, minutes in bits 5 to 10 and halved seconds in
    // bits 0 to 4, so 28074 prints 13:45:20. The date field packs the year counted from 1980, the
    // month and the day in the same way.
    std::snprintf(line, sizeof line, "%12llu %12llu %-9s %-3s %08X %04d-%02d-%02d %02d:%02d:%02d ",
                  static_cast<unsigned long long>(e.UncompressedSize()),
                  static_cast<unsigned long long>(e.CompressedSize()), MethodName(h.method).c_str(),
                  (h.flags & kFlagEncrypted) != 0 ? "enc" : "-", h.crc32, 1980 + (h.date >> 9),
                  (h.date >> 5) & 0x0F, h.date & 0x1F, h.time >> 11, (h.time >> 5) & 0x3F,
                  (h.time & 0x1F) * 2);
    out << line << platform::AnsiToUtf8(e.Name) << '\n';
  }
  return kExitOk;
}

// Runs extract or test over the whole archive. Every failure goes through report, whether it comes
// from a callback or from a host error that ends the operation, so the result is 1 if report ran
// even once.
int Process(TZipArchiver& archiver, const TArguments& args, std::ostream& err,
            const TArcToolTerminal& terminal) {
  std::size_t failed = 0;
  TProgressLine progress(err, terminal.stderr_is_terminal);
  const auto report = [&](const std::string& name, const std::string& message) {
    progress.Clear();
    err << "arctool: " << platform::AnsiToUtf8(name) << ": " << platform::AnsiToUtf8(message)
        << '\n';
    ++failed;
  };
  // Without a terminal on stdin, or when the dialog gives no password, the entry is skipped and
  // counted as failed rather than blocking.
  archiver.OnPassword = [&](TArcBaseArchiver&, const std::string& name, std::string& password,
                            bool& skip) {
    progress.Clear();
    if (!terminal.stdin_is_terminal || !TArcBaseArchiver::PasswordDialog(name, password)) {
      skip = true;
      report(name, "missing or wrong password");
    }
  };
  archiver.OnProcessFileFailure = [&](TArcBaseArchiver& sender, const std::string& name,
                                      TArcProcessOperation, int, int, const std::string& message,
                                      TArcAction& action) {
    // Error 8 says only that the entry failed; when its file could not be written, the host's
    // reason follows.
    const std::string& reason = sender.LastWriteError();
    report(name, reason.empty() ? message : message + " (" + reason + ")");
    // Ignore moves on to the next entry, so one bad entry does not end the run.
    action = TArcAction::fxaIgnore;
  };
  std::string current;
  // The overall progress carries no entry name, so the last name from the file progress is kept
  // here for the progress line.
  archiver.OnFileProgress = [&](TArcBaseArchiver&, const std::string& name, double,
                                TArcProcessOperation, TArcProgressPhase, bool&) { current = name; };
  archiver.OnOverallProgress = [&](TArcBaseArchiver&, double percent, TArcProcessOperation,
                                   TArcProgressPhase phase, bool&) {
    if (phase == TArcProgressPhase::ppProcess) {
      progress.Show(percent, current);
    }
  };
  try {
    if (args.command == "extract") {
      archiver.SetBaseDir(args.dest_dir);
      // Extraction replaces files already in the destination without asking.
      archiver.Options().OverwriteMode = TArcOverwriteMode::omAlways;
      const std::string mask = args.positional.size() > 1 ? args.positional[1] : "*.*";
      archiver.ExtractFiles(mask, kDefaultSearchAttr, "");
    } else {
      archiver.TestFiles("*.*", kDefaultSearchAttr);
    }
  } catch (const platform::EError& e) {
    // A host error (a read past the end of a damaged archive, ...) ends the operation.
    report(archiver.FileName(), e.what());
  }
  return failed == 0 ? kExitOk : kExitFailed;
}

}  // namespace

int RunArcTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const TArcToolTerminal& terminal) {
  const auto has = [&args](const char* option) {
    return std::find(args.begin(), args.end(), option) != args.end();
  };
  // Help and version are found anywhere in the arguments and take priority over parsing, so
  // "arctool extract --help" prints usage and exits 0.
  if (has("--help") || has("-h")) {
    out << kUsage;
    return kExitOk;
  }
  if (has("--version")) {
    out << kVersion;
    return kExitOk;
  }
  TArguments parsed;
  if (!Parse(args, parsed)) {
    err << kUsage;
    return kExitUsage;
  }
  TZipArchiver archiver;  // no name: messages carry no component prefix
  archiver.SetFileName(parsed.archive);
  archiver.SetPassword(parsed.password);
  try {
    // Read-only: a missing archive is an error here, never a new empty one.
    archiver.OpenArchive(kOpenModeReadOnly);
  } catch (const platform::EError& e) {
    err << "arctool: cannot open " << platform::AnsiToUtf8(parsed.archive) << ": "
        << platform::AnsiToUtf8(e.what()) << '\n';
    // An archive that cannot be opened shares status 2 with bad usage.
    return kExitUsage;
  }
  // Without its end record the directory was rebuilt from the entries' own headers, which
  // finds only the entries whose headers survived: the work goes on, but cannot succeed.
  const bool rebuilt = archiver.DirManager().Rebuilt();
  if (rebuilt) {
    err << "arctool: " << platform::AnsiToUtf8(parsed.archive)
        << ": the archive's directory is missing or cut short; it was rebuilt from the local "
           "headers, and entries may be missing\n";
  }
  const int code =
      parsed.command == "list" ? List(archiver, out) : Process(archiver, parsed, err, terminal);
  // A run that otherwise succeeded still returns 1 when the directory was rebuilt; a failure code
  // is kept as it is.
  return rebuilt && code == kExitOk ? kExitFailed : code;
}

}  // namespace arctool
