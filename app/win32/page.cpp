/*
 * Shared page behaviour: the caption is widened on demand, and Show and Close only change the
 * window's visibility.
 */
#include "app/win32/page.h"

#include "app/win32/win32_text.h"

namespace app {

TPage::TPage(const char* form_name, const char* caption, const TPageContext& context)
    : TView(kPageBackground), context_(context), form_name_(form_name), caption_(caption) {}

std::wstring TPage::Caption() const {
  return Widen(caption_);
}

bool TPage::Showing() const {
  // Reads the page's own WS_VISIBLE style, so a shown page in a hidden parent still counts as
  // showing.
  return (GetWindowLongW(Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
}

void TPage::Show() {
  ShowWindow(Handle(), SW_SHOW);
  FormShow();
}

void TPage::Close() {
  ShowWindow(Handle(), SW_HIDE);
}

}  // namespace app
