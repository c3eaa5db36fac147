/*
 * Storage for the shared form references; each QPointer starts null until start-up or a page
 * switch assigns it.
 */
#include "app/qt/forms.h"

#include "app/qt/contrat.h"
#include "app/qt/finish.h"
#include "app/qt/params.h"
#include "app/qt/unit_main.h"
#include "app/qt/welcome.h"

namespace app {

QPointer<TForm_Main> Form_Main;
QPointer<TForm_Welcome> Form_Welcome;
QPointer<TForm_Contrat> Form_Contrat;
QPointer<TForm_Params> Form_Params;
QPointer<TForm_Finish> Form_Finish;

}  // namespace app
