/*
 * Walks every descendant widget of a window and turns each visible, named, non-form one into a
 * control record. The kind and shown text come from the widget's class, the form from its nearest
 * Form_ ancestor, and the rectangle is in window coordinates. The focused widget's name is added
 * when the focus lies inside the window.
 */
#include "app/qt/layout_probe.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QWidget>

#include "app/qt/folder_picker.h"
#include "app/qt/framed_edit.h"
#include "app/qt/numeric_edit.h"
#include "app/qt/smooth_label.h"
#include "app/wizard/control_table.h"

namespace app {
namespace {

bool IsForm(const QWidget* widget) {
  return widget->objectName().startsWith(QStringLiteral("Form_"));
}

// The kind and the text a widget shows, by its class.
std::pair<TControlKind, QString> KindAndText(const QWidget& widget) {
  // TNumericEdit derives from TFramedEdit, so it must be tested first, or every numeric edit would
  // be reported as a plain Edit.
  if (const auto* edit = qobject_cast<const TNumericEdit*>(&widget)) {
    return {TControlKind::NumericEdit, edit->text()};
  }
  if (const auto* edit = qobject_cast<const TFramedEdit*>(&widget)) {
    return {TControlKind::Edit, edit->text()};
  }
  if (const auto* picker = qobject_cast<const TFolderPicker*>(&widget)) {
    return {TControlKind::FolderPicker, picker->Text()};
  }
  if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
    return {TControlKind::Button, button->text()};
  }
  if (const auto* memo = qobject_cast<const QPlainTextEdit*>(&widget)) {
    return {TControlKind::Memo, memo->toPlainText()};
  }
  if (const auto* bar = qobject_cast<const QProgressBar*>(&widget)) {
    return {TControlKind::ProgressBar, bar->text()};
  }
  if (const auto* label = qobject_cast<const TSmoothLabel*>(&widget)) {
    return {TControlKind::Label, label->Caption()};
  }
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    // A label holding a pixmap is a picture, whatever its text.
    if (!label->pixmap().isNull()) {
      return {TControlKind::Picture, QString()};
    }
    // A link label shows its text, not the markup that makes it a link.
    if (label->textFormat() == Qt::RichText) {
      // Parsing the HTML drops the anchor markup, so a link built by MakeLink yields its shown
      // text.
      QTextDocument document;
      document.setHtml(label->text());
      return {TControlKind::Label, document.toPlainText()};
    }
    return {TControlKind::Label, label->text()};
  }
  if (qobject_cast<const QGroupBox*>(&widget) != nullptr) {
    return {TControlKind::GroupBox, QString()};
  }
  // Any other widget, a plain QWidget included, counts as a panel.
  return {TControlKind::Panel, QString()};
}

// The form that holds `widget`: its nearest ancestor named "Form_...".
QString FormOf(const QWidget& widget) {
  // Starts at the parent, so a form is never reported as its own form; the name is empty when no
  // ancestor is a form.
  for (const QWidget* parent = widget.parentWidget(); parent != nullptr;
       parent = parent->parentWidget()) {
    if (IsForm(parent)) {
      return parent->objectName();
    }
  }
  return QString();
}

}  // namespace

TWindowLayout ProbeLayout(const QWidget& window) {
  TWindowLayout layout;
  // findChildren searches recursively, so controls inside group boxes are found too.
  for (const QWidget* widget : window.findChildren<QWidget*>()) {
    // Qt names some parts of its own widgets ("qt_scrollarea_viewport"): they are not controls.
    const QString name = widget->objectName();
    if (name.isEmpty() || name.startsWith(QStringLiteral("qt_")) || IsForm(widget) ||
        !widget->isVisible()) {
      continue;
    }
    const auto [kind, text] = KindAndText(*widget);
    // mapTo needs `window` to be an ancestor, which findChildren guarantees.
    const QPoint origin = widget->mapTo(&window, QPoint(0, 0));
    layout.controls.push_back({FormOf(*widget).toStdString(), widget->objectName().toStdString(),
                               std::string(ControlKindName(kind)),
                               TRect{origin.x(), origin.y(), widget->width(), widget->height()},
                               text.toStdString(), widget->isEnabled(), true});
  }
  if (const QWidget* focused = QApplication::focusWidget();
      focused != nullptr && window.isAncestorOf(focused)) {
    layout.focused = focused->objectName().toStdString();
  }
  return layout;
}

}  // namespace app
