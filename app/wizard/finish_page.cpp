/*
 * Holds the finish page's control tables and contact lines, and runs the page's showing. The
 * tables are constexpr arrays handed out as spans over program-lifetime storage. ContactLines
 * builds its rows once because their addresses are std::string values. OpenPublisherPages reads
 * the install record before it opens anything, so a read failure opens no page.
 */
#include "app/wizard/finish_page.h"

#include <array>
#include <exception>

#include "app/core/install_journal.h"
#include "app/core/install_record.h"
#include "app/core/publisher.h"
#include "platform/url_opener.h"

namespace app {
namespace {

// clang-format off
constexpr TControlDef kFinishPageControls[] = {
    {"Image1", TControlKind::Picture, {0, -83, 632, 197}, kMsSansSerif11, kNoTabStop, "", "",
     true, true},
    {"Image2", TControlKind::Picture, {5, 15, 241, 97}, kMsSansSerif11, kNoTabStop, "", "", true,
     true},
    {"Label1", TControlKind::Label, {274, 20, 279, 39}, {"MS Sans Serif", 12, true}, kNoTabStop,
     "Félicitation, installation terminée.\n"
     "Nous vous remercions de choisir nos services et applications.", "", true, true},
    {"Label2", TControlKind::Label, {254, 71, 350, 32}, {"MS Sans Serif", 13, true}, kNoTabStop,
     "Vous pouvez dès maintenant utiliser le logiciel en plein fonctionnalités, juste un click "
     "sur le raccourci.", "", true, true},
    {"GroupBox1", TControlKind::GroupBox, {4, 112, 623, 287}, kMsSansSerif11, kNoTabStop, "", "",
     true, true},
};

constexpr TControlDef kFinishGroupControls[] = {
    {"Image3", TControlKind::Picture, {533, 195, 81, 88}, kMsSansSerif11, kNoTabStop, "", "",
     true, true},
};
// clang-format on

}  // namespace

std::span<const TControlDef> FinishPageControls() {
  return kFinishPageControls;
}

std::span<const TControlDef> FinishGroupControls() {
  return kFinishGroupControls;
}

// A function-local static, built on the first call and then kept, so the returned span stays
// valid. Only the web and e-mail rows carry an address, and the e-mail one gets a "mailto:"
// prefix. The two telephone rows keep an empty address and remain plain labels.
std::span<const TContactLine> ContactLines() {
  static const std::array<TContactLine, 4> lines = {{
      {"Site web :", "Link_Site", kPublisherHomePage, kPublisherHomePage, 219},
      {"E-Mail :", "Link_Email", kPublisherEmail, std::string("mailto:") + kPublisherEmail, 235},
      {"Service Commerciale :", "Label_Sales", kSalesTelephone, "", 250},
      {"Service Technique :", "Label_Support", kSupportTelephone, "", 265},
  }};
  return lines;
}

void OpenPublisherPages(TInstallTables& tables, const std::string& path,
                        platform::IUrlOpener& browser) {
  std::string summary;
  try {
    summary = InstallSummary(ReadInstallRecord(tables, path));
  } catch (const std::exception& error) {
    InstallLog().Failed(error.what());
    // Rethrows the same exception after logging it, so the caller's error report still sees it and
    // no browser page opens.
    throw;
  }
  // The home page opens first, then the registration address built from the summary. Each address
  // is logged only after OpenUrl returns, so one whose opener throws is never logged.
  for (const std::string& address :
       {std::string(kPublisherHomePage), RegistrationAddress(summary)}) {
    browser.OpenUrl(address);
    InstallLog().AddressOpened(address);
  }
}

}  // namespace app
