#include "CourbalisDialogs.h"

#include "Graph_Unit.h"
#include "InfosFonction.h"
#include "MessageBox.h"
#include "PlanEditeurForm.h"

#include <QApplication>

void InstallCourbalisDialogs() {
  InstallPlanEditeur();
  TFonction::InfoHook = [](TFonction& f) {
    TInfosFonctionForm form(QApplication::activeWindow());
    form.Execute(f.Name, f.Formula());
  };
  TInfosFonctionForm::ErrorHook = [](QWidget* parent, const QString& message) {
    showMessage(parent, {QMessageBox::Critical, QStringLiteral("Courbalis"), message,
                         QMessageBox::Ok, QMessageBox::Ok});
  };
}
