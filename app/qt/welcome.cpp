/*
 * Builds the welcome page from its control table: each of its three labels takes its text,
 * rectangle and font from the table entry of the same name. Only the third label gets the accent
 * colour.
 */
#include "app/qt/welcome.h"

#include "app/qt/skin.h"
#include "app/qt/smooth_label.h"
#include "app/wizard/text_pages.h"

namespace app {
namespace {

// The label is parented to the page, which owns it, and keeps the table name as its object name.
TSmoothLabel* MakeLabel(const char* name, const QColor& colour, QWidget* page) {
  const TControlDef& spec = FindControl(WelcomePageControls(), name);
  auto* const label = new TSmoothLabel(QString::fromUtf8(spec.text), colour, page);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(ToQRect(spec.rect));
  label->setFont(SpecFont(spec.font));
  return label;
}

}  // namespace

TForm_Welcome::TForm_Welcome(QWidget* parent)
    : TPage(QString::fromUtf8(kWelcomePageCaption), parent) {
  setObjectName(QStringLiteral("Form_Welcome"));
  SmoothLabel1 = MakeLabel("SmoothLabel1", Qt::black, this);
  SmoothLabel2 = MakeLabel("SmoothLabel2", Qt::black, this);
  SmoothLabel3 = MakeLabel("SmoothLabel3", ToQColor(kWelcomeAccent), this);
}

}  // namespace app
