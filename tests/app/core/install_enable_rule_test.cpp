/*
 * Checks app::InstallEnabled against a table of cases. Each case starts from Filled(), applies one
 * change and expects a verdict. The cases show that a blank text still counts as given, that the
 * telephone's length decides rather than its digits, and that the path is not looked up on disk.
 */
#include "app/core/install_enable_rule.h"

#include <gtest/gtest.h>

namespace {

// Every text is given, but the telephone has 8 characters, so these values alone leave
// installation disabled.
app::TInstallValues Filled() {
  app::TInstallValues values;
  values.societe = "ZELMORIC";
  values.activite = "Commerce";
  values.licence = "M. Ben Salah";
  values.path = "D:\\";
  values.tel = "71234567";
  values.adresse = "1 rue X";
  return values;
}

TEST(InstallEnabled, FollowsTheMandatoryTextsAndTelephoneLength) {
  struct TCase {
    const char* what;
    void (*change)(app::TInstallValues&);
    bool enabled;
  };
  const TCase cases[] = {
      {"telephone of 8 characters", [](app::TInstallValues&) {}, false},
      {"telephone of 9 characters", [](app::TInstallValues& t) { t.tel += '9'; }, true},
      {"telephone of 9 characters, 5 digits", [](app::TInstallValues& t) { t.tel = "1-2-3-4-5"; },
       true},
      {"telephone of 9 blanks", [](app::TInstallValues& t) { t.tel = std::string(9, ' '); }, true},
      {"company name of one blank",
       [](app::TInstallValues& t) {
         // Appending '9' makes the telephone 9 characters long, so only the text changed next
         // decides the verdict.
         t.tel += '9';
         t.societe = " ";
       },
       true},
      {"company name empty",
       [](app::TInstallValues& t) {
         t.tel += '9';
         t.societe.clear();
       },
       false},
      {"activity empty",
       [](app::TInstallValues& t) {
         t.tel += '9';
         t.activite.clear();
       },
       false},
      {"licensee empty",
       [](app::TInstallValues& t) {
         t.tel += '9';
         t.licence.clear();
       },
       false},
      {"path empty",
       [](app::TInstallValues& t) {
         t.tel += '9';
         t.path.clear();
       },
       false},
      {"address empty",
       [](app::TInstallValues& t) {
         t.tel += '9';
         t.adresse.clear();
       },
       false},
      {"telephone empty", [](app::TInstallValues& t) { t.tel.clear(); }, false},
      {"path that does not exist",
       [](app::TInstallValues& t) {
         t.tel += '9';
         t.path = "Q:\\nowhere";
       },
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case keeps one case's change from reaching the next.
    app::TInstallValues texts = Filled();
    c.change(texts);
    EXPECT_EQ(app::InstallEnabled(texts), c.enabled);
  }
}

}  // namespace
