#pragma once
// The welcome page (three smooth labels) and the agreement page (a read-only memo) on Win32.

#include "app/win32/page.h"

namespace app {

class TForm_Welcome final : public TPage {
 public:
  explicit TForm_Welcome(const TPageContext& context);

 protected:
  void CreateControls() override;
};

class TForm_Contrat final : public TPage {
 public:
  explicit TForm_Contrat(const TPageContext& context);
  ~TForm_Contrat() override;

  HWND Memo = nullptr;  // owned by the page's window

 protected:
  void CreateControls() override;
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  HBRUSH memo_brush_;  // owned
};

}  // namespace app
