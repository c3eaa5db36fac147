/*
 * Builds the agreement page: the memo takes its rectangle and font from the page's control-table
 * entry named "Memo" and is filled once with the agreement text, read-only.
 */
#include "app/qt/contrat.h"

#include <QPlainTextEdit>

#include "app/qt/skin.h"
#include "app/wizard/text_pages.h"

namespace app {

TForm_Contrat::TForm_Contrat(QWidget* parent)
    : TPage(QString::fromUtf8(kContratPageCaption), parent) {
  setObjectName(QStringLiteral("Form_Contrat"));
  const TControlDef& spec = FindControl(ContratPageControls(), "Memo");
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setGeometry(ToQRect(spec.rect));
  Memo->setFont(SpecFont(spec.font));
  Memo->setReadOnly(true);
  Memo->setPlainText(QString::fromStdString(ContratText()));
}

}  // namespace app
