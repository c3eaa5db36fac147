#include "app/core/unattended.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/core/capital_text.h"
#include "app/core/dry_run.h"
#include "app/core/install.h"
#include "app/core/install_enable_rule.h"
#include "app/core/install_journal.h"
#include "app/core/install_record.h"
#include "app/core/param_fields.h"
#include "app/core/publisher.h"
#include "app/core/setup_options.h"
#include "platform/code_page.h"
#include "platform/dialogs.h"
#include "platform/folder_tree.h"
#include "platform/url_opener.h"

namespace app {
namespace {

using platform::TDialogButton;

// Values that cannot be used: the run stops before anything is changed.
class EBadValues final : public platform::EError {
 public:
  explicit EBadValues(const std::string& message) : EError(message) {}
};

std::string Utf8(const std::string& ansi) {
  return platform::AnsiToUtf8(ansi);
}

// A UTF-8 text with its control characters written as JSON writes them ("\u0000"), so that a
// message quoting it shows all of it.
std::string Printable(const std::string& utf8) {
  std::string shown;
  for (const char ch : utf8) {
    if (static_cast<unsigned char>(ch) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(ch));
      shown += escape;
    } else {
      shown += ch;
    }
  }
  return shown;
}

// Reads VALUES.json into the page's values, applying what the page's edits apply: the
// maximum lengths, the code page, and the capital's display format.
TInstallValues ReadValues(const std::string& file_name) {
  // The name comes from the command line in UTF-8.
  std::string reason;
  const std::optional<std::string> text = platform::ReadSmallFile(file_name, reason);
  if (!text) {
    throw EBadValues("cannot read \"" + file_name + "\": " + reason);
  }
  nlohmann::json document;
  // A key given twice would have its first value dropped without a word: refused instead.
  std::vector<std::vector<std::string>> keys_seen(1);
  std::string duplicate;
  const nlohmann::json::parser_callback_t note_keys =
      [&keys_seen, &duplicate](int depth, nlohmann::json::parse_event_t event,
                               nlohmann::json& parsed) {
        const auto level = static_cast<std::size_t>(depth);
        if (keys_seen.size() <= level) {
          keys_seen.resize(level + 1);
        }
        if (event == nlohmann::json::parse_event_t::object_start) {
          keys_seen.resize(level + 2);
          keys_seen[level + 1].clear();
        } else if (event == nlohmann::json::parse_event_t::key) {
          std::vector<std::string>& keys = keys_seen[level];
          const std::string& key = parsed.get_ref<const std::string&>();
          if (std::find(keys.begin(), keys.end(), key) != keys.end() && duplicate.empty()) {
            duplicate = key;
          }
          keys.push_back(key);
        }
        return true;
      };
  try {
    document = nlohmann::json::parse(*text, note_keys);
  } catch (const nlohmann::json::exception& error) {
    throw EBadValues(file_name + ": not valid JSON (" + error.what() + ")");
  }
  if (!duplicate.empty()) {
    throw EBadValues(file_name + ": the key \"" + Printable(duplicate) + "\" is given twice");
  }
  if (!document.is_object()) {
    throw EBadValues(file_name + ": the values must be one JSON object of strings");
  }
  TInstallValues values;
  for (const auto& [key, value] : document.items()) {
    const TParamField* const known = FindParamField(key);
    if (known == nullptr) {
      throw EBadValues(file_name + ": unknown key \"" + Printable(key) + "\"");
    }
    if (!value.is_string()) {
      throw EBadValues(key + ": the value must be a string");
    }
    const std::string& text = value.get_ref<const std::string&>();
    const std::string ansi = platform::Utf8ToAnsi(text);
    // Every character must have a Windows-1252 byte (each then takes one), and no control
    // character is typed into an edit.
    if (platform::AnsiToUtf8(ansi) != text || std::any_of(ansi.begin(), ansi.end(), [](char c) {
          return static_cast<unsigned char>(c) < 0x20;
        })) {
      throw EBadValues(key + ": a character of \"" + Printable(text) +
                       "\" cannot be stored (Windows-1252 text without control characters)");
    }
    if (known->max_length > 0 && ansi.size() > static_cast<std::size_t>(known->max_length)) {
      throw EBadValues(key + ": at most " + std::to_string(known->max_length) + " characters");
    }
    // A mandatory value of blanks only fills nothing in.
    if (known->mandatory && !ansi.empty() && ansi.find_first_not_of(' ') == std::string::npos) {
      throw EBadValues(key + ": only blanks; the value is required");
    }
    values.*(known->member) = ansi;
  }
  if (!values.capital_s.empty()) {
    if (!ParseTypedCapital(values.capital_s).has_value()) {
      throw EBadValues("CapitalS: \"" + Utf8(values.capital_s) + "\" is not a number");
    }
    values.capital_s = FormatCapital(values.capital_s, CapitalGroupSeparator());
  }
  const std::string disabled = InstallDisabledReason(values);
  if (disabled == "Tel" && !values.tel.empty()) {
    throw EBadValues("Tel: at least " + std::to_string(kMinTelLength) + " characters");
  }
  if (!disabled.empty()) {
    throw EBadValues("missing values: " + disabled);
  }
  return values;
}

// Answers the engines' prompts as a script wants them (overwrite all, abort on a failed
// entry, no password), saying on standard error what was asked and what it answered. The
// procedure's own questions are settled by its policy; its error boxes only inform.
class TScriptDialogs final : public platform::IDialogs {
 public:
  explicit TScriptDialogs(std::ostream& err) : err_(err) {}

  TDialogButton MessageBox(const platform::TMessageBoxRequest& request) override {
    const auto has = [&request](TDialogButton button) {
      return std::find(request.buttons.begin(), request.buttons.end(), button) !=
             request.buttons.end();
    };
    if (has(TDialogButton::YesToAll)) {
      Say(Utf8(request.text) + ": yes to all");
      return TDialogButton::YesToAll;
    }
    if (has(TDialogButton::Abort)) {
      Say(Utf8(request.text) + ": abort");
      return TDialogButton::Abort;
    }
    return request.buttons.empty() ? TDialogButton::None : request.buttons.front();
  }

  bool InputQuery(const std::string& caption, const std::string& prompt, std::string&) override {
    Say(Utf8(caption) + " - " + Utf8(prompt) + "no password is given unattended");
    return false;
  }

  bool Login(const std::string& database_name, std::string&) override {
    Say("the database " + Utf8(database_name) + " asks for a password; none is given");
    return false;
  }

  void Say(const std::string& line) { err_ << kProgramPrefix << line << '\n'; }

 private:
  std::ostream& err_;
};

// The progress as a bar redrawn in place on a terminal, as plain lines otherwise.
class TScriptObserver final : public IInstallObserver {
 public:
  TScriptObserver(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}
  ~TScriptObserver() override { EndLine(); }

  void Progress(int percent) override {
    if (!terminal_) {
      err_ << kProgramPrefix << "progress " << percent << "%\n";
      return;
    }
    constexpr int kWidth = 40;
    const int filled = percent * kWidth / 100;
    err_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(kWidth - filled), ' ') << "] " << percent << '%'
         << std::flush;
    bar_open_ = true;
  }

  void Committed() override { committed_ = true; }

  void ReplacingEarlierInstallation() override {
    err_ << kProgramPrefix << "an earlier installation is replaced (--overwrite)\n";
  }

  bool IsCommitted() const { return committed_; }

  // Ends a bar drawn in place, so that what follows starts on a line of its own.
  void EndLine() {
    if (bar_open_) {
      err_ << '\n';
      bar_open_ = false;
    }
  }

 private:
  std::ostream& err_;
  bool terminal_;
  bool committed_ = false;
  bool bar_open_ = false;
};

}  // namespace

TExitStatus RunUnattended(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err, bool err_is_terminal, platform::IUrlOpener& browser) {
  std::optional<std::string> values_file;
  std::optional<std::string> log_file;
  bool overwrite = false;
  bool open_browser = false;
  bool dry_run = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == kOverwriteOption) {
      overwrite = true;
    } else if (args[i] == kOpenBrowserOption) {
      open_browser = true;
    } else if (args[i] == kDryRunOption) {
      dry_run = true;
    } else if (args[i] == kLogOption && i + 1 < args.size() && !log_file.has_value()) {
      log_file = args[++i];
    } else if (!values_file.has_value() && !args[i].starts_with("-")) {
      values_file = args[i];
    } else {
      err << kProgramPrefix << "unexpected argument \"" << args[i] << "\"\n" << kSetupUsage;
      return TExitStatus::NothingChanged;
    }
  }
  if (args.empty() || args[0] != kUnattendedOption || !values_file.has_value()) {
    err << kSetupUsage;
    return TExitStatus::NothingChanged;
  }

  std::optional<TInstallLogFile> log;
  if (log_file.has_value()) {
    try {
      log.emplace(*log_file);
    } catch (const platform::EError& error) {
      err << kProgramPrefix << error.what() << '\n';
      return TExitStatus::NothingChanged;
    }
  }
  TInstallValues values;
  try {
    values = ReadValues(*values_file);
  } catch (const EBadValues& error) {
    InstallLog().Failed(platform::Utf8ToAnsi(error.what()));
    err << kProgramPrefix << error.what() << '\n';
    return TExitStatus::NothingChanged;
  }

  TScriptDialogs dialogs(err);
  const platform::TDialogsGuard dialogs_guard(dialogs);
  TScriptObserver observer(err, err_is_terminal);
  TInstallation installation;
  // Running unattended is the confirmation; an earlier installation is replaced only when
  // asked to.
  installation.Policy.ask_confirmation = false;
  installation.Policy.earlier_installation =
      overwrite ? TInstallPolicy::TEarlier::Replace : TInstallPolicy::TEarlier::Keep;
  const auto stop_text = [&installation] {
    std::string text = installation.StopText();
    if (installation.StopReason() == TStopReason::EarlierInstallationKept) {
      text += " [--overwrite replaces it]";
    }
    return text;
  };
  if (dry_run) {
    // The same checks, then what the committed steps would need; nothing is changed, and the
    // plan is printed only when all of it would go through.
    if (!installation.Check(values, dialogs, &observer)) {
      InstallLog().Failed(platform::Utf8ToAnsi(stop_text()));
      err << kProgramPrefix << stop_text() << '\n';
      return TExitStatus::NothingChanged;
    }
    std::ostringstream plan_lines;
    TJsonLinesJournal plan(plan_lines);
    std::vector<std::string> notes;
    TInstallValues planned = values;
    planned.path = installation.Path();
    try {
      notes = PlanInstallation(planned, installation.Replacing(), installation.Clock(), plan);
    } catch (const std::exception& error) {
      InstallLog().Failed(error.what());
      err << kProgramPrefix << Utf8(error.what()) << '\n';
      return TExitStatus::NothingChanged;
    }
    for (const std::string& note : notes) {
      err << kProgramPrefix << "note: " << Utf8(note) << '\n';
    }
    out << plan_lines.str();
    out.flush();
    return TExitStatus::Done;
  }
  try {
    if (installation.Run(values, dialogs, observer) == TInstallOutcome::Stopped) {
      observer.EndLine();
      err << kProgramPrefix << stop_text() << '\n';
      return TExitStatus::NothingChanged;
    }
  } catch (const std::exception& error) {
    observer.EndLine();
    err << kProgramPrefix << Utf8(error.what()) << '\n';
    return observer.IsCommitted() ? TExitStatus::PartlyDone : TExitStatus::NothingChanged;
  }
  observer.EndLine();
  try {
    // The finish page's part: the record read back, the two addresses.
    TInstallTables tables;
    const std::string summary = InstallSummary(ReadInstallRecord(tables, installation.Path()));
    for (const std::string& address :
         {std::string(kPublisherHomePage), RegistrationAddress(summary)}) {
      out << Utf8(address) << '\n';
      if (!open_browser) {
        continue;
      }
      if (browser.OpenUrl(address)) {
        InstallLog().AddressOpened(address);
      } else {
        err << kProgramPrefix << "no browser could be started for " << Utf8(address)
            << " (--open-browser): open it by hand\n";
      }
    }
    out.flush();
    return TExitStatus::Done;
  } catch (const std::exception& error) {
    InstallLog().Failed(error.what());
    err << kProgramPrefix << Utf8(error.what()) << '\n';
    return TExitStatus::PartlyDone;
  }
}

}  // namespace app
