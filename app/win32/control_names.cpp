/*
 * Keeps a list of named windows. Every operation first purges the entries whose windows are gone,
 * so lookups see only living windows. Lookups search newest first, so a re-created control, or a
 * handle that is reused, is found before any older entry.
 */
#include "app/win32/control_names.h"

#include <algorithm>

namespace app {

void TControlNames::Add(HWND handle, std::string form, std::string name, TControlKind kind) {
  Purge();
  controls_.push_back({handle, std::move(form), std::move(name), kind});
}

void TControlNames::Purge() {
  // A window handle may be reused once its window is gone: entries of dead windows go first.
  std::erase_if(controls_, [](const TNamedControl& control) { return !IsWindow(control.handle); });
}

// Returns a copy, which stays valid when later calls add or purge entries.
std::vector<TNamedControl> TControlNames::Living() {
  Purge();
  return controls_;
}

const TNamedControl* TControlNames::Find(HWND handle) {
  Purge();
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    if (it->handle == handle) {
      return &*it;
    }
  }
  return nullptr;
}

HWND TControlNames::Handle(std::string_view form, std::string_view name) {
  Purge();
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    if (it->form == form && it->name == name) {
      return it->handle;
    }
  }
  return nullptr;
}

TControlNames& ControlNames() {
  static TControlNames names;
  return names;
}

}  // namespace app
