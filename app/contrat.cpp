/*
 * Builds the agreement page: a fixed French notice ending with the publisher's home page, shown
 * read-only in a plain-text edit that TForm_Contrat places at the page's top-left corner.
 */
#include "app/contrat.h"

#include <QPlainTextEdit>
#include <QStringList>

#include "app/core/publisher.h"
#include "app/skin.h"

namespace app {

QString ContratText() {
  // Lines are joined with '\n', so each empty QString becomes a blank line separating the
  // paragraphs.
  return QStringList{
      QStringLiteral(
          "Contrat d'utilisation des produits de Software ZELMORIC pour utilisateur finale."),
      QString(),
      QStringLiteral("Vous pouvez consulter la version en ligne sur notre site web. Vous allez "
                     "trouver la dernière "),
      QStringLiteral("mise à jour de contrat d'utilisation."),
      QStringLiteral("Merci de votre compréhension et merci de visiter notre site web."),
      QString(),
      QString::fromLatin1(kPublisherHomePage)}
      .join(QLatin1Char('\n'));
}

TForm_Contrat::TForm_Contrat(QWidget* parent) : TPage(QStringLiteral("Contrat"), parent) {
  setObjectName(QStringLiteral("Form_Contrat"));
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName(QStringLiteral("Memo"));
  // Fixed pixel geometry, not a layout, so the memo does not follow the page's size.
  Memo->setGeometry(0, 0, 631, 402);
  Memo->setFont(TahomaFont(15));
  Memo->setReadOnly(true);
  Memo->setPlainText(ContratText());
}

}  // namespace app
