/*
 * Keeps the welcome page's three label definitions and the agreement page's single memo definition
 * as constant tables, and hands each out as a span over that static storage, so callers neither
 * copy nor own them. The agreement text is built anew on each call, with the publisher's home page
 * appended after the fixed lines.
 */
#include "app/wizard/text_pages.h"

#include "app/core/publisher.h"

namespace app {
namespace {

// The face and size shared by the second and third welcome labels; the first label uses the same
// face at a larger size.
constexpr TFontDef kTahoma21{"Tahoma", 21, false};

// clang-format off
constexpr TControlDef kWelcomePageControls[] = {
    {"SmoothLabel1", TControlKind::Label, {48, 21, 521, 68}, {"Tahoma", 27, false}, kNoTabStop,
     "Bienvenu dans l'assistant d'installation de Software ZELMORIC", "", true, true},
    {"SmoothLabel2", TControlKind::Label, {1, 112, 616, 50}, kTahoma21, kNoTabStop,
     "Software ZELMORIC Installer v3.6 pour Quorvex Plus version 5.4 build 1 , date de "
     "réalisation : 15/12/2015", "", true, true},
    {"SmoothLabel3", TControlKind::Label, {40, 195, 545, 134}, kTahoma21, kNoTabStop,
     "L'assistant d'installation va vous guider dans l'installation de l'application Quorvex "
     "Plus sur votre ordinateur. Veuillez svp bien suivre les étapes requises pour finir "
     "l'installation. Cliquez sur suivant svp.", "", true, true},
};

// The memo's text is ContratText(), set when the page is made.
constexpr TControlDef kContratPageControls[] = {
    {"Memo", TControlKind::Memo, {0, 0, 631, 402}, {"Tahoma", 15, false}, kNoTabStop, "", "",
     true, true},
};
// clang-format on

}  // namespace

// The span views a namespace-scope array, so it stays valid for the whole run of the program.
std::span<const TControlDef> WelcomePageControls() {
  return kWelcomePageControls;
}

std::span<const TControlDef> ContratPageControls() {
  return kContratPageControls;
}

// Seven lines joined by "\n": the fixed text ends with an empty line, and kPublisherHomePage is
// appended as the seventh line.
std::string ContratText() {
  // The third line ends in a blank: the memo shows the lines as they were written.
  return std::string(
             "Contrat d'utilisation des produits de Software ZELMORIC pour utilisateur finale.\n"
             "\n"
             "Vous pouvez consulter la version en ligne sur notre site web. Vous allez trouver "
             "la dernière \n"
             "mise à jour de contrat d'utilisation.\n"
             "Merci de votre compréhension et merci de visiter notre site web.\n"
             "\n") +
         kPublisherHomePage;
}

}  // namespace app
