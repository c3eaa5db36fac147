/*
 * Holds the parameters page's control table and the caption table of labels and stars beside its
 * fields, both as constexpr arrays served as program-lifetime spans. The control rows go in
 * creation order, with tab ranks 0 to 16 running in that same order; only the labels and PBar are
 * left out of the tab order. Each caption row names a control from the first table by its name,
 * and a window pairs the two tables through that name.
 */
#include "app/wizard/params_page.h"

namespace app {
namespace {

// Short aliases so that the edit rows fit the table's columns.
constexpr TControlKind kEdit = TControlKind::Edit;
constexpr TFontDef kEditFont = kParamsEditFont;

// clang-format off
constexpr TControlDef kParamsPageControls[] = {
    {"Label1", TControlKind::Label, {8, 8, 569, 112}, kParamsInstructionsFont, kNoTabStop,
     "Veuillez SVP faire suivre les étapes nécessaires pour une installation complète.\n"
     "\n"
     "1- Remplir les champs par les informations correctes. (  ) => Champ obligatoire\n"
     "2- Choisir le chemin d'installation (Exp : \"D:\").\n"
     "3- Cliquer sur [Installer] puis choisir [Oui] pour terminer l'installation.",
     "", true, true},
    {"Label7", TControlKind::Label, {8, 124, 605, 14}, kParamsInstructionsFont, kNoTabStop,
     "Le numéro de téléphone doit contenir au minimum 9 chiffres, sinon l'installation sera "
     "interrompue.",
     "", true, true},
    {"Edit_Societe", kEdit, {126, 150, 430, 22}, kEditFont, 0, "",
     "Dénomination : Raison sociale ou Nom du propriétaire", true, true},
    {"Edit_Activite", kEdit, {126, 174, 180, 22}, kEditFont, 1, "",
     "Activité : L'activité commerciale", true, true},
    {"Edit_Adresse", kEdit, {126, 198, 180, 22}, kEditFont, 2, "",
     "Adresse : Adresse de l'activité", true, true},
    {"Edit_Tel", kEdit, {126, 222, 180, 22}, kEditFont, 3, "", "Numéro de Téléphone", true, true},
    {"Edit_Fax", kEdit, {126, 247, 180, 22}, kEditFont, 4, "", "Numéro de Fax", true, true},
    {"Edit_Email", kEdit, {126, 271, 180, 22}, kEditFont, 5, "",
     "Votre E-Mail professionnel (Facultatif)", true, true},
    {"Edit_URL", kEdit, {126, 296, 180, 22}, kEditFont, 6, "",
     "Adresse de votre Site Web (Facultatif)", true, true},
    {"Edit_Licence", kEdit, {126, 323, 180, 22}, kEditFont, 7, "",
     "Nom du propriétaire dont la licence est accordée", true, true},
    {"Edit_CBank", kEdit, {396, 178, 160, 22}, kEditFont, 8, "",
     "Votre Compte Bancaire : Numéro & Banque (Facultatif)", true, true},
    {"Edit_RC", kEdit, {396, 202, 160, 22}, kEditFont, 9, "",
     "Le numéro de votre Registre de Commerce", true, true},
    {"Edit_MF", kEdit, {396, 226, 160, 22}, kEditFont, 10, "",
     "Le numéro de votre Matricule Fiscal", true, true},
    {"Edit_AI", kEdit, {396, 250, 160, 22}, kEditFont, 11, "",
     "Le numéro de votre Article d'Imposition", true, true},
    {"Edit_NIF", kEdit, {396, 274, 160, 22}, kEditFont, 12, "",
     "Le numéro de votre Identité Fiscale", true, true},
    {"Edit_NIS", kEdit, {396, 298, 160, 22}, kEditFont, 13, "", "NIS", true, true},
    {"Edit_CapitalS", TControlKind::NumericEdit, {396, 323, 160, 21}, kEditFont, 14, "", "",
     true, true},
    {"Combo_Path", TControlKind::FolderPicker, {199, 352, 356, 22}, kEditFont, 15, "", "",
     true, true},
    {"PBar", TControlKind::ProgressBar, {65, 375, 489, 17}, kEditFont, kNoTabStop, "", "",
     true, true},
    // The installation procedure's own button, never shown: the main window's next button
    // presses it.
    {"Btn_Install", TControlKind::Button, {568, 368, 49, 25}, kEditFont, 16, "Installer", "",
     false, true},
};

// Sixteen captions: the fourteen edits, the capital and the folder picker. Labels sit in two
// columns, at left 66 beside the edits at 126 and at 319 beside those at 396. Each label's top is
// a few pixels below its control's top, for example 153 for Edit_Societe at 150. A non-zero
// star_left marks a mandatory field; here that means Société, Activité, Adresse, Tél. and Licence
// à. Their stars sit at 114 to 116, just right of the labels and short of the edits.
constexpr TParamsCaption kParamsPageCaptions[] = {
    {"Edit_Societe", "Société", 66, 153, 114},
    {"Edit_Activite", "Activité", 66, 177, 115},
    {"Edit_Adresse", "Adresse", 66, 201, 115},
    {"Edit_Tel", "Tél.", 66, 225, 115},
    {"Edit_Fax", "Fax", 66, 250, 0},
    {"Edit_Email", "E-Mail", 66, 274, 0},
    {"Edit_URL", "Site Web", 66, 298, 0},
    {"Edit_Licence", "Licence à", 66, 326, 116},
    {"Edit_CBank", "C.Bancaire", 319, 181, 0},
    {"Edit_RC", "R.Commerce", 319, 205, 0},
    {"Edit_MF", "Mat. Fiscal", 319, 229, 0},
    {"Edit_AI", "Articel Impos", 319, 253, 0},
    {"Edit_NIF", "NIF", 319, 277, 0},
    {"Edit_NIS", "NIS", 319, 301, 0},
    {"Edit_CapitalS", "Capital Soc.", 319, 326, 0},
    {"Combo_Path", "Chemin d'installation : ", 66, 356, 0},
};
// clang-format on

}  // namespace

// The span covers the whole array, Btn_Install included, even though that button is never shown.
std::span<const TControlDef> ParamsPageControls() {
  return kParamsPageControls;
}

// Returned in the same order as the edits' tab ranks, except that no entry exists for the labels,
// PBar or Btn_Install.
std::span<const TParamsCaption> ParamsPageCaptions() {
  return kParamsPageCaptions;
}

}  // namespace app
