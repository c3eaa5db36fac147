#include "platform/code_page.h"

namespace platform {

// Hosts without OEM and ANSI code pages read archive names as a French Windows would.
std::string OemToAnsi(std::string_view oem) { return Oem850ToAnsi(oem); }

}  // namespace platform
