#pragma once
// The last wizard page on Win32, shown once the installation has succeeded: the
// congratulation, the publisher's contact block (the web site and e-mail as links), and, when
// it shows, the installation read back from the installed database, whose summary goes to
// the publisher's registration page after the home page has been opened.

#include <memory>

#include "app/win32/page.h"

namespace app {

class TInstallTables;

class TForm_Finish final : public TPage {
 public:
  explicit TForm_Finish(const TPageContext& context);
  ~TForm_Finish() override;

 protected:
  void CreateControls() override;
  // Reads the record back (through the path the installation used), builds the summary and
  // opens the home page, then the registration page. An error leaves the page shown and opens
  // nothing; it goes on to the default error report.
  void FormShow() override;

 private:
  std::unique_ptr<TInstallTables> tables_;  // Config_tbl and Societe_tbl
};

}  // namespace app
