#pragma once
// The names the wizard's tables give the Win32 windows: which form holds a control, its name
// and its kind. The layout probe reports the named windows; the tour and the tests find
// controls by name. One register per program run, used on the window thread only; a
// destroyed window drops out of it.

#include "app/win32/win32_api.h"

#include <string>
#include <string_view>
#include <vector>

#include "app/wizard/control_table.h"

namespace app {

struct TNamedControl {
  HWND handle;
  std::string form;  // "Form_Main", "Form_Params", ...
  std::string name;  // unique within its form while its window lives
  TControlKind kind;
};

class TControlNames final {
 public:
  void Add(HWND handle, std::string form, std::string name, TControlKind kind);
  // The named controls whose windows still exist, in the order they were named.
  std::vector<TNamedControl> Living();
  // The named control of `handle`, or nullptr.
  const TNamedControl* Find(HWND handle);
  // The newest living window named `name` in `form`, or nullptr.
  HWND Handle(std::string_view form, std::string_view name);

 private:
  void Purge();

  std::vector<TNamedControl> controls_;
};

TControlNames& ControlNames();

}  // namespace app
