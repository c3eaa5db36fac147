#pragma once
// The last wizard page, shown once the installation has succeeded: the congratulation, the
// publisher's contact block, and, when it shows, the installation read back from the
// installed database, whose summary goes to the publisher's registration page after the
// home page has been opened.

#include <memory>

#include "app/qt/page.h"

class QGroupBox;
class QLabel;

namespace app {

class TInstallTables;

class TForm_Finish final : public TPage {
  Q_OBJECT

 public:
  explicit TForm_Finish(QWidget* parent = nullptr);
  ~TForm_Finish() override;

  // Every control below is owned by the form.
  QLabel* Image1;
  QLabel* Image2;
  QLabel* Label1;
  QLabel* Label2;
  QGroupBox* GroupBox1;
  QLabel* Image3;
  QLabel* Link_Site;
  QLabel* Link_Email;
  QLabel* Label_Sales;
  QLabel* Label_Support;

  // The page's two table cursors, Config_tbl and Societe_tbl.
  TInstallTables& Tables() { return *tables_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Reads the record back (through the last parameters page's path), builds the summary and
  // opens the home page, then the registration page. An error leaves the page shown and
  // opens nothing.
  void FormShow();

  std::unique_ptr<TInstallTables> tables_;
};

}  // namespace app
