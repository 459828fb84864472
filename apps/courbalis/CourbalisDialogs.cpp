#include "CourbalisDialogs.h"

#include "Graph_Unit.h"
#include "InfosFonction.h"
#include "MessageBox.h"
#include "PlanEditeurForm.h"
#include "Traceurfx.h"

#include <QApplication>

namespace {

// The plot whose list holds the function: the dialog looks at the function
// in the view it is drawn in.
const TTraceurfx* plotHolding(const TFonction& f) {
  // The plot view declares no meta-object of its own: widgets are looked at
  // through dynamic_cast.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets << top;
    for (QWidget* w : widgets)
      if (const auto* plot = dynamic_cast<const TTraceurfx*>(w))
        for (int i = 0; i < plot->Graphes().Count(); ++i)
          if (plot->Graphes().Graph(i) == &f) return plot;
  }
  return nullptr;
}

} // namespace

FunctionView functionViewOf(const TFonction& f) {
  FunctionView view;
  view.Domain = f.Domain;
  view.A = f.A;
  view.B = f.B;
  if (const TTraceurfx* plot = plotHolding(f)) {
    view.Xmin = plot->Xmin();
    view.Xmax = plot->Xmax();
  }
  return view;
}

void InstallCourbalisDialogs() {
  InstallPlanEditeur();
  TFonction::InfoHook = [](TFonction& f) {
    TInfosFonctionForm form(QApplication::activeWindow());
    form.Execute(f.Name, f.Formula(), functionViewOf(f));
  };
  TInfosFonctionForm::ErrorHook = [](QWidget* parent, const QString& message) {
    showMessage(parent, {QMessageBox::Critical, QStringLiteral("Courbalis"), message,
                         QMessageBox::Ok, QMessageBox::Ok});
  };
}
