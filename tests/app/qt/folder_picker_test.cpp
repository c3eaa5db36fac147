// The folder picker on the parameters page, over a drive D: of its own: a folder chosen in
// its tree becomes the page's path and reaches the install button; its list stays on the
// screen; Escape closes it and keeps the choice made before.
#include "app/qt/folder_picker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>

#include "app/qt/forms.h"
#include "app/qt/framed_edit.h"
#include "app/qt/params.h"
#include "wizard_fixture.h"

namespace {

namespace fs = std::filesystem;

// Gives the picker a drive D: of its own: a temporary folder per process and test, linked as d:
// under the dosdevices folder of a prefix that WINEPREFIX names while the test runs.
class FolderPickerTest : public app_test::WizardTest {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs and separate tests apart, and remove_all
    // clears leftovers of an interrupted run.
    base_ = fs::temp_directory_path() /
            ("qv_picker_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    fs::create_directories(base_ / "prefix" / "dosdevices");
    fs::create_directories(base_ / "D" / "Apps");
    // An accented folder name checks that non-ASCII names pass through the tree into the path.
    fs::create_directories(base_ / "D" / "Données");
    fs::create_directory_symlink(base_ / "D", base_ / "prefix" / "dosdevices" / "d:");
    // Records whether WINEPREFIX was set and its value, so TearDown restores exactly that.
    const char* prefix = std::getenv("WINEPREFIX");
    had_prefix_ = prefix != nullptr;
    saved_prefix_ = had_prefix_ ? prefix : "";
    ::setenv("WINEPREFIX", (base_ / "prefix").c_str(), 1);
    // The environment is changed before WizardTest::SetUp runs.
    WizardTest::SetUp();
    // Two clicks pass the welcome and agreement pages to reach the parameters page.
    main_->Btn_Next->click();
    main_->Btn_Next->click();
    picker_ = app::Form_Params->Combo_Path;
  }
  void TearDown() override {
    WizardTest::TearDown();
    if (had_prefix_) {
      ::setenv("WINEPREFIX", saved_prefix_.c_str(), 1);
    } else {
      ::unsetenv("WINEPREFIX");
    }
    fs::remove_all(base_);
  }

  // The open list's item for `name` below the drive.
  QTreeWidgetItem* Child(const QString& name) {
    // Returns null when no list is open or it is empty. Only the direct children of the first
    // top-level item, the drive, are searched.
    QTreeWidget* const list = picker_->Popup();
    if (list == nullptr || list->topLevelItemCount() == 0) {
      return nullptr;
    }
    QTreeWidgetItem* const top = list->topLevelItem(0);
    for (int i = 0; i < top->childCount(); ++i) {
      if (top->child(i)->text(0) == name) {
        return top->child(i);
      }
    }
    return nullptr;
  }

  fs::path base_;
  app::TFolderPicker* picker_ = nullptr;

 private:
  std::string saved_prefix_;
  bool had_prefix_ = false;
};

TEST_F(FolderPickerTest, AFolderClickedInTheTreeBecomesThePathAndReachesTheButton) {
  app::TForm_Params& p = *app::Form_Params;
  p.Edit_Societe->setText(QStringLiteral("ZELMORIC"));
  p.Edit_Activite->setText(QStringLiteral("Commerce"));
  p.Edit_Adresse->setText(QStringLiteral("1 rue X"));
  p.Edit_Tel->setText(QStringLiteral("71 234 567"));
  p.Edit_Licence->setText(QStringLiteral("M. Ben Salah"));
  // With every other field filled, the empty path is what keeps the button disabled.
  ASSERT_FALSE(main_->Btn_Next->isEnabled()) << "no path yet";

  picker_->showPopup();
  QTreeWidgetItem* const apps = Child(QStringLiteral("Données"));
  ASSERT_NE(apps, nullptr);
  QTreeWidget* const list = picker_->Popup();
  // Clicks the centre of the item's rectangle, given in viewport coordinates.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(apps).center());
  EXPECT_EQ(picker_->Text(), QStringLiteral("D:\\Données"));
  EXPECT_TRUE(main_->Btn_Next->isEnabled());
}

TEST_F(FolderPickerTest, EscapeClosesTheListAndKeepsTheChoice) {
  picker_->SetText(QStringLiteral("D:\\Apps"));
  picker_->showPopup();
  QPointer<QTreeWidget> list = picker_->Popup();
  ASSERT_NE(list, nullptr);
  // Down moves the selection inside the list; Escape must discard that move and leave D:\Apps.
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Escape);
  // The list may be hidden or deleted; QPointer turns null in the latter case.
  EXPECT_TRUE(list.isNull() || !list->isVisible());
  EXPECT_EQ(picker_->Text(), QStringLiteral("D:\\Apps"));
}

TEST_F(FolderPickerTest, TheListStaysOnTheScreenAboveThePickerWhenBelowHasNoRoom) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The picker near the bottom of the screen, then near its top.
  for (const int window_top : {screen.bottom() - 420, screen.top() - 300}) {
    SCOPED_TRACE(window_top);
    main_->move(screen.left() + 10, window_top);
    picker_->showPopup();
    QTreeWidget* const list = picker_->Popup();
    ASSERT_NE(list, nullptr);
    const QRect shown = list->geometry();
    const QRect picker(picker_->mapToGlobal(QPoint(0, 0)), picker_->size());
    EXPECT_TRUE(screen.contains(shown)) << "list " << shown.y() << " to " << shown.bottom();
    // For example, with the picker's bottom at 900, a list 200 tall and the screen's bottom at
    // 1000, there is no room below. The list's bottom must then sit at picker.top() - 1.
    if (picker.bottom() + shown.height() <= screen.bottom()) {
      EXPECT_EQ(shown.top(), picker.bottom() + 1) << "below, when there is room";
    } else {
      EXPECT_EQ(shown.bottom(), picker.top() - 1) << "above, when there is not";
    }
    // Closing the list lets the next position open it afresh.
    picker_->hidePopup();
  }
}

}  // namespace
