#pragma once
// The two pages that carry only text, as every window builds them: the welcome page's three
// smooth labels and the agreement page's read-only memo. Moving on from the agreement page is
// the acceptance: it has no box to tick.

#include <span>
#include <string>

#include "app/wizard/control_table.h"

namespace app {

inline constexpr char kWelcomePageCaption[] = "Welcome";
inline constexpr char kContratPageCaption[] = "Contrat";

// SmoothLabel1 to SmoothLabel3 (black, black, #A2BDFD), relative to the page.
std::span<const TControlDef> WelcomePageControls();

// Memo, covering the page.
std::span<const TControlDef> ContratPageControls();

// The memo's seven lines joined by "\n", the last one the publisher's home page. UTF-8.
std::string ContratText();

}  // namespace app
