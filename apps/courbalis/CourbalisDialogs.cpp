#include "CourbalisDialogs.h"

#include "InfosFonction.h"
#include "MessageBox.h"
#include "PlanEditeurForm.h"

#include <QApplication>

void InstallCourbalisDialogs() {
  InstallPlanEditeur();
  InstallInfosFonction();
  TInfosFonctionForm::ErrorHook = [](QWidget* parent, const QString& message) {
    showMessage(parent, {QMessageBox::Critical, QStringLiteral("Courbalis"), message,
                         QMessageBox::Ok, QMessageBox::Ok});
  };
}
