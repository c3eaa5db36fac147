// The Qt side of the operator dialogs: each box shows its French buttons and its icon, and
// the button the operator presses is the answer.
#include "app/qt/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

using platform::TDialogButton;
using platform::TDialogIcon;

// One row of the table: the platform buttons and icon requested, the Qt icon and French captions
// expected, the caption to click, and the answer that click must produce.
struct TBoxCase {
  const char* name;
  std::vector<TDialogButton> buttons;
  TDialogIcon icon;
  QMessageBox::Icon qt_icon;
  QStringList captions;  // in display order
  QString pressed;       // the caption the operator clicks
  TDialogButton answer;
};

TEST(TQtDialogs, BoxesShowFrenchButtonsAndAnswerThePressedOne) {
  const std::vector<TBoxCase> cases = {
      {"confirmation",
       {TDialogButton::Ok, TDialogButton::Cancel},
       TDialogIcon::Warning,
       QMessageBox::Warning,
       {"OK", "Annuler"},
       "Annuler",
       TDialogButton::Cancel},
      {"overwrite",
       {TDialogButton::Yes, TDialogButton::No, TDialogButton::NoToAll, TDialogButton::YesToAll},
       TDialogIcon::Question,
       QMessageBox::Question,
       {"&Oui", "&Non", "Non pour t&out", "Oui pour &tout"},
       "Oui pour &tout",
       TDialogButton::YesToAll},
      {"failure",
       {TDialogButton::Abort, TDialogButton::Retry, TDialogButton::Ignore},
       TDialogIcon::Warning,
       QMessageBox::Warning,
       {"&Abandonner", "&Réessayer", "&Ignorer"},
       "&Réessayer",
       TDialogButton::Retry},
      {"error report",
       {TDialogButton::Ok},
       TDialogIcon::Error,
       QMessageBox::Critical,
       {"OK"},
       "OK",
       TDialogButton::Ok},
  };
  for (const TBoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::TMessageBoxRequest request;
    request.caption = "Erreur d'installation";
    request.text = "Soci\xE9t\xE9";  // Windows-1252
    request.icon = c.icon;
    request.buttons = c.buttons;
    QStringList shown;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // A zero-delay timer fires once the box's modal event loop is running, so it can read the open
    // box and click a button while MessageBox is still blocked.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      text = box->text();
      icon = box->icon();
      for (QAbstractButton* button : box->buttons()) {
        shown << button->text();
      }
      // Clicking happens in a second pass, so every caption has been read before the click closes
      // the box.
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() == c.pressed) {
          button->click();
        }
      }
    });
    EXPECT_EQ(app::TQtDialogs().MessageBox(request), c.answer);
    // The Windows-1252 bytes of the request reach the box decoded, accented letters included.
    EXPECT_EQ(text, QStringLiteral("Société"));
    EXPECT_EQ(icon, c.qt_icon);
    // The order of box->buttons() need not be the display order, so both lists are sorted and only
    // the set of captions is compared.
    QStringList sorted_shown = shown, sorted_expected = c.captions;
    sorted_shown.sort();
    sorted_expected.sort();
    EXPECT_EQ(sorted_shown, sorted_expected);
  }
}

}  // namespace
