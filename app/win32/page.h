#pragma once
// The common frame of a wizard page on Win32: a borderless white child window filling the
// main window's page area, holding its controls; Tab moves among them. A page is made with
// its controls, hidden, then shown in the page area; closing it hides it. The caption is part
// of the form's definition, never visible.

#include <string>

#include "app/win32/dpi.h"
#include "app/win32/view.h"

namespace app {

class TBalloonHints;
class TWizard;

// What a page needs of its main window; every reference outlives the page.
struct TPageContext {
  TBalloonHints& hints;
  TWizard& wizard;
};

class TPage : public TView {
 public:
  // Makes a page of class TPageForm in `host`, filling its client area, with its controls;
  // hidden until ShowIn. The page's window owns it.
  template <class TPageForm>
  static TPageForm* Make(HWND host, const TPageContext& context) {
    RECT area;
    GetClientRect(host, &area);
    auto page = std::make_unique<TPageForm>(context);
    const std::wstring caption = page->Caption();
    TPageForm* const made = CreateChild(std::move(page), host,
                                        {0, 0, Unscaled(area.right), Unscaled(area.bottom)},
                                        WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, caption.c_str());
    static_cast<TPage*>(made)->CreateControls();
    return made;
  }

  const char* FormName() const { return form_name_; }
  // Shown and not closed since.
  bool Showing() const;
  // Shows the page; its FormShow runs then.
  void Show();
  // Hides the page (it is not destroyed).
  void Close();

 protected:
  TPage(const char* form_name, const char* caption, const TPageContext& context);

  std::wstring Caption() const;
  virtual void CreateControls() = 0;
  virtual void FormShow() {}

  TPageContext context_;

 private:
  const char* form_name_;
  const char* caption_;
};

}  // namespace app
