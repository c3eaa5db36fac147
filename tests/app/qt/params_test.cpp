/*
 * Drives the wizard's installation parameters page through its real widgets; the fixture reaches
 * the page by clicking Next twice from the welcome page. The tests check each edit's geometry,
 * length limit, tooltip and tab order, and the rule that enables the main window's Next button
 * from the mandatory fields and the path. They also cover Enter moving the focus, Windows-1252
 * filtering of typed text, the capital's grouped display outside editing, label and star
 * placement, and one font family across the controls. The last test reads the displayed capital
 * back through the database's text-to-number conversion.
 */
#include "app/qt/params.h"

#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTest>
#include <QTreeWidget>

#include "app/qt/folder_picker.h"
#include "app/qt/framed_edit.h"
#include "app/qt/numeric_edit.h"
#include "app/qt/text_1252.h"
#include "database/access/value_convert.h"
#include "platform/locale_format.h"
#include "wizard_fixture.h"

namespace {

using app::Form_Params;

// The next control that Tab reaches from `widget`.
QWidget* NextTabStop(QWidget* widget) {
  // Follows the focus chain past controls that take no Tab focus or are hidden or disabled. If
  // none qualifies, the walk comes back round to the widget itself and returns it, so the loop
  // always ends.
  QWidget* next = widget->nextInFocusChain();
  while (next != widget &&
         !((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled())) {
    next = next->nextInFocusChain();
  }
  return next;
}

// Types `text` one character at a time, as a keyboard with those characters would.
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    // Each event carries Key_unknown and only the character as its text, so any character,
    // including one that no Qt key code names, reaches the edit as typed input and meets its
    // filtering.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

class ParamsTest : public app_test::WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    // The first click goes from the welcome page to the agreement and the second to the parameters
    // page, which Form_Params then points to.
    main_->Btn_Next->click();
    main_->Btn_Next->click();
    ASSERT_NE(Form_Params, nullptr);
    // The window is made active so that the setFocus calls in the tests move the application's
    // focus widget, which the focus and focus-out display checks read.
    QApplication::setActiveWindow(main_.get());
  }
  // The page's rule acts on the main window's Next button, so its enabled state is the rule's
  // verdict.
  bool NextEnabled() const { return main_->Btn_Next->isEnabled(); }
};

TEST_F(ParamsTest, EditsKeepTheirLayoutLengthHintAndTabOrder) {
  struct TCase {
    app::TFramedEdit* edit;
    QRect layout;
    int max_length;
    const char* hint;
  };
  app::TForm_Params& p = *Form_Params;
  const TCase cases[] = {
      // Societe, URL and CBank take no more than the record's fields hold (40, 40, 50).
      {p.Edit_Societe,
       {126, 150, 430, 22},
       40,
       "Dénomination : Raison sociale ou Nom du propriétaire"},
      {p.Edit_Activite, {126, 174, 180, 22}, 100, "Activité : L'activité commerciale"},
      {p.Edit_Adresse, {126, 198, 180, 22}, 80, "Adresse : Adresse de l'activité"},
      {p.Edit_Tel, {126, 222, 180, 22}, 30, "Numéro de Téléphone"},
      {p.Edit_Fax, {126, 247, 180, 22}, 30, "Numéro de Fax"},
      {p.Edit_Email, {126, 271, 180, 22}, 60, "Votre E-Mail professionnel (Facultatif)"},
      {p.Edit_URL, {126, 296, 180, 22}, 40, "Adresse de votre Site Web (Facultatif)"},
      {p.Edit_Licence, {126, 323, 180, 22}, 50, "Nom du propriétaire dont la licence est accordée"},
      {p.Edit_CBank,
       {396, 178, 160, 22},
       50,
       "Votre Compte Bancaire : Numéro & Banque (Facultatif)"},
      {p.Edit_RC, {396, 202, 160, 22}, 20, "Le numéro de votre Registre de Commerce"},
      {p.Edit_MF, {396, 226, 160, 22}, 15, "Le numéro de votre Matricule Fiscal"},
      {p.Edit_AI, {396, 250, 160, 22}, 11, "Le numéro de votre Article d'Imposition"},
      {p.Edit_NIF, {396, 274, 160, 22}, 15, "Le numéro de votre Identité Fiscale"},
      {p.Edit_NIS, {396, 298, 160, 22}, 15, "NIS"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE(c.edit->objectName().toStdString());
    EXPECT_EQ(c.edit->geometry(), c.layout);
    EXPECT_EQ(c.edit->toolTip(), QString::fromUtf8(c.hint));
    // Typing one character past the maximum length is refused.
    c.edit->setFocus();
    QTest::keyClicks(c.edit, QString(c.max_length + 1, QLatin1Char('7')));
    EXPECT_EQ(c.edit->text().size(), c.max_length);
    // Tab follows the order of the table. NIS, the table's last edit, leads to the capital edit,
    // which is checked separately below because its geometry and tooltip differ.
    const QWidget* next =
        i + 1 < std::size(cases) ? cases[i + 1].edit : static_cast<QWidget*>(p.Edit_CapitalS);
    EXPECT_EQ(NextTabStop(c.edit), next);
  }
  // The capital edit is 21 pixels high, one less than the table's edits. After it, Tab reaches the
  // folder picker, and neither carries a tooltip.
  EXPECT_EQ(p.Edit_CapitalS->geometry(), QRect(396, 323, 160, 21));
  EXPECT_EQ(NextTabStop(p.Edit_CapitalS), p.Combo_Path);
  EXPECT_TRUE(p.Edit_CapitalS->toolTip().isEmpty());
  EXPECT_TRUE(p.Combo_Path->toolTip().isEmpty());
  // The picker starts rooted at D:. The install button is not shown within the page's own layout.
  EXPECT_EQ(p.Combo_Path->Root(), QStringLiteral("D:"));
  EXPECT_EQ(p.PBar->geometry(), QRect(65, 375, 489, 17));
  EXPECT_FALSE(p.Btn_Install->isVisibleTo(&p));
}

TEST_F(ParamsTest, InstallButtonFollowsTheRuleAsTheOperatorTypes) {
  app::TForm_Params& p = *Form_Params;
  p.Edit_Societe->setText(QStringLiteral("ZELMORIC"));
  p.Edit_Activite->setText(QStringLiteral("Commerce"));
  p.Edit_Adresse->setText(QStringLiteral("1 rue X"));
  p.Edit_Licence->setText(QStringLiteral("M. Ben Salah"));
  p.Combo_Path->SetText(QStringLiteral("D:\\Apps"));
  p.Edit_Tel->setFocus();
  // The telephone needs at least nine characters. Eight leave the button disabled, the ninth
  // enables it, and a Backspace back to eight disables it again.
  QTest::keyClicks(p.Edit_Tel, QStringLiteral("71234567"));
  EXPECT_FALSE(NextEnabled()) << "8 characters";
  QTest::keyClicks(p.Edit_Tel, QStringLiteral("8"));
  EXPECT_TRUE(NextEnabled()) << "9 characters";
  QTest::keyClick(p.Edit_Tel, Qt::Key_Backspace);
  EXPECT_FALSE(NextEnabled()) << "back to 8";

  // Any nine characters pass, dashes included, so the rule looks at the length and not at digits.
  p.Edit_Tel->setText(QStringLiteral("1-2-3-4-5"));
  EXPECT_TRUE(NextEnabled());

  // The optional fields never change the button, either way.
  for (QLineEdit* optional :
       {static_cast<QLineEdit*>(p.Edit_Fax), static_cast<QLineEdit*>(p.Edit_Email),
        static_cast<QLineEdit*>(p.Edit_URL), static_cast<QLineEdit*>(p.Edit_CBank),
        static_cast<QLineEdit*>(p.Edit_RC), static_cast<QLineEdit*>(p.Edit_MF),
        static_cast<QLineEdit*>(p.Edit_AI), static_cast<QLineEdit*>(p.Edit_NIF),
        static_cast<QLineEdit*>(p.Edit_NIS), static_cast<QLineEdit*>(p.Edit_CapitalS)}) {
    // The button is forced to the opposite of what the rule would give before each change. If an
    // optional field's handler applied the rule, setText with every mandatory field filled would
    // enable it and clear would leave it enabled, so the unchanged state proves no handler ran.
    main_->Btn_Next->setEnabled(false);
    optional->setText(QStringLiteral("123"));
    EXPECT_FALSE(NextEnabled()) << optional->objectName().toStdString();
    main_->Btn_Next->setEnabled(true);
    optional->clear();
    EXPECT_TRUE(NextEnabled()) << optional->objectName().toStdString();
  }

  p.Edit_Societe->clear();
  EXPECT_FALSE(NextEnabled()) << "clearing the company name disables at once";
  // A single space counts as filled, so the rule tests for empty text and does not trim.
  p.Edit_Societe->setText(QStringLiteral(" "));
  EXPECT_TRUE(NextEnabled()) << "a blank is content";
  p.Combo_Path->SetText(QString());
  EXPECT_FALSE(NextEnabled()) << "the path picker's change applies the rule too";
}

TEST_F(ParamsTest, EnterMovesOnAndEditsTakeOnlyWindows1252) {
  app::TForm_Params& p = *Form_Params;
  // Showing the page puts the focus on the company name edit, so the operator can type at once.
  EXPECT_EQ(QApplication::focusWidget(), p.Edit_Societe) << "the page gives the focus to it";
  // Return and keypad Enter both move the focus on to the next edit in tab order.
  QTest::keyClick(p.Edit_Societe, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), p.Edit_Activite);
  QTest::keyClick(p.Edit_Activite, Qt::Key_Enter);
  EXPECT_EQ(QApplication::focusWidget(), p.Edit_Adresse);

  // The ideograph has no Windows-1252 code and is dropped, leaving the two spaces that surrounded
  // it. The euro sign exists in code page 1252 and is kept.
  Type(p.Edit_Adresse, QStringLiteral("Sfax \u6F22 \u20AC"));
  EXPECT_EQ(p.Edit_Adresse->text(), QStringLiteral("Sfax  \u20AC"));
}

TEST_F(ParamsTest, CapitalShowsItsDisplayFormatOutsideEditing) {
  app::TForm_Params& p = *Form_Params;
  p.Edit_CapitalS->setFocus();
  // The capital edit takes only number characters, so the trailing x never enters the text.
  QTest::keyClicks(p.Edit_CapitalS, QStringLiteral("-1250000x"));
  EXPECT_EQ(p.Edit_CapitalS->text(), QStringLiteral("-1250000"));
  // Leaving the edit replaces the typed number with its display form: thousands grouped with
  // DisplayGroupSeparator and a negative value in parentheses, so -1250000 shows as (1,250,000)
  // with that separator.
  p.Edit_Societe->setFocus();
  const QChar group = app::DisplayGroupSeparator();
  EXPECT_EQ(p.Edit_CapitalS->text(),
            QStringLiteral("(1") + group + QStringLiteral("250") + group + QStringLiteral("000)"));
  // Coming back into the edit restores the raw number for editing.
  p.Edit_CapitalS->setFocus();
  EXPECT_EQ(p.Edit_CapitalS->text(), QStringLiteral("-1250000")) << "editing shows the number";

  // A capital of 10^16 and more comes back in plain digits and survives leaving again.
  p.Edit_CapitalS->clear();
  QTest::keyClicks(p.Edit_CapitalS, QStringLiteral("12345678901234567"));
  // Two rounds show that re-entering gives back the exact 17 digits, not a rounded floating-point
  // value. Leaving a second time therefore produces the same grouped text with no drift.
  for (int round = 0; round < 2; ++round) {
    p.Edit_Societe->setFocus();
    EXPECT_EQ(p.Edit_CapitalS->text(), QStringLiteral("12") + group + QStringLiteral("345") +
                                           group + QStringLiteral("678") + group +
                                           QStringLiteral("901") + group + QStringLiteral("234") +
                                           group + QStringLiteral("567"));
    p.Edit_CapitalS->setFocus();
    EXPECT_EQ(p.Edit_CapitalS->text(), QStringLiteral("12345678901234567"));
  }
}

// Each mandatory label has its star right after its text, on its line, and every label (with
// its star) keeps clear of its edit, whatever font stands in for the forms' own.
TEST_F(ParamsTest, StarsFollowTheirLabelsAndLabelsKeepClearOfTheirEdits) {
  app::TForm_Params& p = *Form_Params;
  // Looks a child up inside GroupBox2 by object name. A missing child records a failure but still
  // returns null, so the caller can stop with ASSERT.
  const auto find = [&p](const QString& name) {
    QWidget* const widget = p.GroupBox2->findChild<QWidget*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
  };
  for (const char* field : {"Societe", "Activite", "Adresse", "Tel", "Fax", "Email", "URL",
                            "Licence", "CBank", "RC", "MF", "AI", "NIF", "NIS", "CapitalS"}) {
    SCOPED_TRACE(field);
    const QWidget* const label = find(QStringLiteral("Label_") + QLatin1String(field));
    const QWidget* const edit = find(QStringLiteral("Edit_") + QLatin1String(field));
    ASSERT_TRUE(label != nullptr && edit != nullptr);
    // Not every field has a star; the loop further down requires one for each mandatory field
    // only.
    const QWidget* const star =
        p.GroupBox2->findChild<QWidget*>(QStringLiteral("Star_") + QLatin1String(field));
    // The edge to keep clear of the edit is the star's right edge when there is a star, otherwise
    // the label's. At least 3 pixels must separate it from the edit.
    const int right = star != nullptr ? star->geometry().right() : label->geometry().right();
    EXPECT_LE(right + 3, edit->x()) << "room between the label and its edit";
    if (star != nullptr) {
      EXPECT_GT(star->x(), label->geometry().right()) << "the star follows the text";
      EXPECT_EQ(star->y(), label->y()) << "on the label's line";
    }
  }
  for (const char* mandatory : {"Societe", "Activite", "Adresse", "Tel", "Licence"}) {
    EXPECT_NE(p.GroupBox2->findChild<QWidget*>(QStringLiteral("Star_") + QLatin1String(mandatory)),
              nullptr)
        << mandatory;
  }
  // The path label must keep the same 3-pixel gap from the folder picker.
  const QWidget* const path_label = find(QStringLiteral("Label_Path"));
  EXPECT_LE(path_label->geometry().right() + 3, p.Combo_Path->x());
}

// The picker, its list and the progress bar show the same family as the edits (the form's
// Tahoma or its stand-in), not the toolkit's default.
TEST_F(ParamsTest, ControlsThatNameTahomaShowOneFamily) {
  app::TForm_Params& p = *Form_Params;
  const auto family = [](QWidget* widget) {
    // Polishing first applies any style sheet font, so QFontInfo reports the family actually
    // resolved rather than the unpolished default.
    widget->ensurePolished();
    return QFontInfo(widget->font()).family();
  };
  const QString tahoma = family(p.Edit_Societe);
  EXPECT_EQ(family(p.Combo_Path), tahoma);
  EXPECT_EQ(family(p.PBar), tahoma);
  EXPECT_EQ(family(p.Label1), tahoma);
  // The popup is opened before Popup() is read and its font checked, then closed again.
  p.Combo_Path->showPopup();
  ASSERT_NE(p.Combo_Path->Popup(), nullptr);
  EXPECT_EQ(family(p.Combo_Path->Popup()), tahoma);
  p.Combo_Path->hidePopup();
}

// Every change handler of the rule is connected: emptying any mandatory text disables the
// button at once, filling it again enables it.
TEST_F(ParamsTest, EachMandatoryTextAppliesTheRuleWhenItChanges) {
  app::TForm_Params& p = *Form_Params;
  p.Edit_Societe->setText(QStringLiteral("ZELMORIC"));
  p.Edit_Activite->setText(QStringLiteral("Commerce"));
  p.Edit_Adresse->setText(QStringLiteral("1 rue X"));
  // The telephone here has spaces and ten characters, enough for the length rule.
  p.Edit_Tel->setText(QStringLiteral("71 234 567"));
  p.Edit_Licence->setText(QStringLiteral("M. Ben Salah"));
  p.Combo_Path->SetText(QStringLiteral("D:\\Apps"));
  ASSERT_TRUE(NextEnabled());
  for (QLineEdit* edit :
       {static_cast<QLineEdit*>(p.Edit_Societe), static_cast<QLineEdit*>(p.Edit_Activite),
        static_cast<QLineEdit*>(p.Edit_Adresse), static_cast<QLineEdit*>(p.Edit_Tel),
        static_cast<QLineEdit*>(p.Edit_Licence)}) {
    SCOPED_TRACE(edit->objectName().toStdString());
    // Each edit's text is saved and put back, so the other mandatory fields stay filled and the
    // cleared field alone decides the button's state.
    const QString text = edit->text();
    edit->clear();
    EXPECT_FALSE(NextEnabled());
    edit->setText(text);
    EXPECT_TRUE(NextEnabled());
  }
}

// What the capital displays is what the installation records: the database's conversion
// must read it back as the number typed, whatever the user's locale.
TEST(DisplayGroupSeparator, TheDisplayedCapitalConvertsBackToTheNumber) {
  // The grouped display of -1250000 is converted to the Windows-1252 bytes the database conversion
  // takes. Parsing those bytes with the user's locale format must give back -1250000, parentheses
  // and separators included.
  const QString shown =
      app::FormatWholeGrouped(QStringLiteral("-1250000"), app::DisplayGroupSeparator());
  EXPECT_EQ(database::access::TextToFloat(app::ToWindows1252(shown), platform::UserLocaleFormat()),
            -1250000.0);
}

}  // namespace
