#pragma once
// The finish page as every window builds it: the two pictures and the two congratulation
// labels on the page, and on the group box GroupBox1 the contact picture and the publisher's
// contact block (the web site and e-mail as links, the two telephone numbers), and what the
// page does when it shows (OpenPublisherPages).

#include <span>
#include <string>

#include "app/wizard/control_table.h"

namespace platform {
class IUrlOpener;
}

namespace app {

class TInstallTables;

inline constexpr char kFinishPageCaption[] = "Installation terminé";

// Image1, Image2, Label1, Label2 and GroupBox1, relative to the page.
std::span<const TControlDef> FinishPageControls();
// Image3, relative to GroupBox1.
std::span<const TControlDef> FinishGroupControls();

inline constexpr TFontDef kContactCaptionFont{"Tahoma", 13, false};
inline constexpr TFontDef kContactValueFont{"Tahoma", 13, true};
inline constexpr int kContactCaptionLeft = 10;
inline constexpr int kContactValueLeft = 147;

// A line of the contact block on GroupBox1: its caption, and beside it the value, a link
// when it has an address to open.
struct TContactLine {
  const char* caption;  // UTF-8
  const char* value_name;
  const char* value;    // what the value label shows
  std::string address;  // opened by a click; empty for a plain label
  int top;
};

std::span<const TContactLine> ContactLines();

// The finish page's showing: the company's record read back from the installation at `path`
// through `tables`, then the publisher's home page and the registration page with the record's
// summary opened in `browser`, each logged. A failure to read the record is logged and passes
// on to the caller (the window's error report).
void OpenPublisherPages(TInstallTables& tables, const std::string& path,
                        platform::IUrlOpener& browser);

}  // namespace app
