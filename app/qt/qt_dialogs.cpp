/*
 * Implements the operator dialogs with Qt widgets. Each call builds a modal box or dialog parented
 * to the active window and runs it with exec(). Texts are converted between Windows-1252 bytes and
 * QString on the way in and out. Buttons cross between the platform and Qt through ToQt, with
 * French captions in place of Qt's own, and nothing is kept from one call to the next.
 */
#include "app/qt/qt_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "app/qt/text_1252.h"

namespace app {
namespace {

using platform::TDialogButton;
using platform::TDialogIcon;

// Maps each platform button to its Qt standard button. None, and any value not listed, gives
// NoButton.
QMessageBox::StandardButton ToQt(TDialogButton button) {
  switch (button) {
    case TDialogButton::Ok:
      return QMessageBox::Ok;
    case TDialogButton::Cancel:
      return QMessageBox::Cancel;
    case TDialogButton::Yes:
      return QMessageBox::Yes;
    case TDialogButton::No:
      return QMessageBox::No;
    case TDialogButton::Abort:
      return QMessageBox::Abort;
    case TDialogButton::Retry:
      return QMessageBox::Retry;
    case TDialogButton::Ignore:
      return QMessageBox::Ignore;
    case TDialogButton::YesToAll:
      return QMessageBox::YesToAll;
    case TDialogButton::NoToAll:
      return QMessageBox::NoToAll;
    case TDialogButton::None:
      break;
  }
  return QMessageBox::NoButton;
}

// Error maps to Critical, Qt's error icon. None gives NoIcon.
QMessageBox::Icon ToQt(TDialogIcon icon) {
  switch (icon) {
    case TDialogIcon::Information:
      return QMessageBox::Information;
    case TDialogIcon::Warning:
      return QMessageBox::Warning;
    case TDialogIcon::Error:
      return QMessageBox::Critical;
    case TDialogIcon::Question:
      return QMessageBox::Question;
    case TDialogIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// The captions of a French Windows message box.
QString FrenchCaption(TDialogButton button) {
  // The & makes the next letter the button's keyboard shortcut, so "&Oui" answers to O. OK and
  // Annuler have none, and None gives an empty string.
  switch (button) {
    case TDialogButton::Ok:
      return QStringLiteral("OK");
    case TDialogButton::Cancel:
      return QStringLiteral("Annuler");
    case TDialogButton::Yes:
      return QStringLiteral("&Oui");
    case TDialogButton::No:
      return QStringLiteral("&Non");
    case TDialogButton::Abort:
      return QStringLiteral("&Abandonner");
    case TDialogButton::Retry:
      return QStringLiteral("&Réessayer");
    case TDialogButton::Ignore:
      return QStringLiteral("&Ignorer");
    case TDialogButton::YesToAll:
      return QStringLiteral("Oui pour &tout");
    case TDialogButton::NoToAll:
      return QStringLiteral("Non pour t&out");
    case TDialogButton::None:
      break;
  }
  return QString();
}

// An empty caption gives the application title, read as UTF-8. Any other caption is converted from
// Windows-1252.
QString CaptionOf(const std::string& caption) {
  return caption.empty() ? QString::fromUtf8(kApplicationTitle) : FromWindows1252(caption);
}

}  // namespace

// Returns the request's button that was clicked, or None when the box closed with no button
// clicked.
TDialogButton TQtDialogs::MessageBox(const platform::TMessageBoxRequest& request) {
  QMessageBox box(ToQt(request.icon), CaptionOf(request.caption), FromWindows1252(request.text),
                  QMessageBox::NoButton, QApplication::activeWindow());
  // Buttons are added in the request's order. addButton returns the new button, whose Qt text is
  // then replaced by the French caption.
  for (const TDialogButton button : request.buttons) {
    box.addButton(ToQt(button))->setText(FrenchCaption(button));
  }
  // A default is set only when the request names one.
  if (request.default_button != TDialogButton::None) {
    box.setDefaultButton(ToQt(request.default_button));
  }
  box.exec();
  QAbstractButton* const clicked = box.clickedButton();
  if (clicked == nullptr) {
    return TDialogButton::None;
  }
  // The clicked widget is mapped back to its standard button, then to the first request button
  // with that Qt value. So two request buttons that map to the same Qt button both answer as the
  // first.
  const QMessageBox::StandardButton pressed = box.standardButton(clicked);
  for (const TDialogButton button : request.buttons) {
    if (ToQt(button) == pressed) {
      return button;
    }
  }
  // Reached when the clicked button matches none of the request's buttons.
  return TDialogButton::None;
}

// The dialog opens with `value` as its text. On OK the edited text replaces `value` in
// Windows-1252, and on cancel `value` keeps what it held.
bool TQtDialogs::InputQuery(const std::string& caption, const std::string& prompt,
                            std::string& value) {
  bool ok = false;
  const QString text = QInputDialog::getText(QApplication::activeWindow(), CaptionOf(caption),
                                             FromWindows1252(prompt), QLineEdit::Normal,
                                             FromWindows1252(value), &ok);
  if (ok) {
    value = ToWindows1252(text);
  }
  return ok;
}

// Builds a fixed-size box: a raised panel holding the database name (read-only and out of the tab
// chain) and a masked password field, with OK and Cancel below it. Returns true and writes
// `password` only when the dialog is accepted.
bool TQtDialogs::Login(const std::string& database_name, std::string& password) {
  QDialog dialog(QApplication::activeWindow(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                                   Qt::CustomizeWindowHint);
  dialog.setWindowTitle(QStringLiteral("Database Login"));
  dialog.setFixedSize(281, 154);

  auto* back = new QFrame(&dialog);
  back->setObjectName(QStringLiteral("BackPanel"));
  back->setFrameStyle(QFrame::Panel | QFrame::Raised);
  back->setGeometry(8, 8, dialog.width() - 16, 75);
  auto* database_label = new QLabel(QStringLiteral("Database:"), back);
  database_label->move(12, 15);
  auto* password_label = new QLabel(QStringLiteral("Password:"), back);
  password_label->move(12, 45);
  // 98 is the edits' left edge (86) plus a 12-pixel right margin, the same as the labels' left
  // margin.
  const int edit_width = back->contentsRect().width() - 98;
  auto* database_edit = new QLineEdit(FromWindows1252(database_name), back);
  database_edit->setObjectName(QStringLiteral("DatabaseEdit"));
  database_edit->setGeometry(86, 12, edit_width, 21);
  database_edit->setReadOnly(true);
  database_edit->setFocusPolicy(Qt::NoFocus);
  database_edit->setBackgroundRole(QPalette::Button);
  auto* password_edit = new QLineEdit(back);
  password_edit->setObjectName(QStringLiteral("PasswordEdit"));
  password_edit->setGeometry(86, 42, edit_width, 21);
  password_edit->setEchoMode(QLineEdit::Password);

  auto* ok_button = new QPushButton(QStringLiteral("&OK"), &dialog);
  ok_button->setGeometry(109, 94, 75, 25);
  ok_button->setDefault(true);
  auto* cancel_button = new QPushButton(QStringLiteral("&Cancel"), &dialog);
  cancel_button->setGeometry(191, 94, 75, 25);
  QObject::connect(ok_button, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel_button, &QPushButton::clicked, &dialog, &QDialog::reject);

  // The box is centred on the primary screen, not over its parent. With no screen, Qt's own
  // placement stands.
  if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
    dialog.move(screen->geometry().center() - dialog.rect().center());
  }
  // Focus goes to the password, the only field the operator can type in.
  password_edit->setFocus();
  if (dialog.exec() != QDialog::Accepted) {
    return false;
  }
  password = ToWindows1252(password_edit->text());
  return true;
}

}  // namespace app
