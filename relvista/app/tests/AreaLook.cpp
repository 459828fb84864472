// Shows a Mandelbrot set and a hatched inequality system in plot windows, then
// the process and constraint dialogs, for looking at under a display.
// Usage: relvista_area_look windows|sequence|process|constraints
#include "AreaCommands.h"
#include "CurveDefinition.h"
#include "GCAire.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "TSaisAire.h"
#include "TsaisPrDyn.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>

using namespace relvista;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // With no argument the scene is "windows"; any argument other than windows, sequence or process
  // falls through to the constraints dialog at the end.
  const QString scene = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("windows");
  // The settings file is placed in the temp folder under a fixed name, and the form is sized so
  // that both 700-pixel windows fit side by side.
  TMainForm form(QCoreApplication::applicationDirPath(), QDir::tempPath() + QStringLiteral("/area_look.ini"));
  form.resize(1500, 900);
  form.show();
  // w is the form's first window. Only the windows scene uses it.
  auto* w = qobject_cast<TForm1*>(form.openWindows().value(0));
  if (scene == QStringLiteral("windows")) {
    // Replacing RunCurveDialog fills each definition dialog and closes it without a user. A
    // process dialog gets threshold 4 and 120 iterations. An area dialog gets three relations,
    // brush index 7 and a colour.
    RunCurveDialog = [](QDialog& d) {
      if (auto* p = qobject_cast<TsaisPrDyn*>(&d)) {
        p->threshold()->setText("4");
        p->iterations()->setText("120");
      } else if (auto* a = qobject_cast<TSaisAire*>(&d)) {
        a->relations()->setPlainText("Y<sin(X)+1\nY>X^2/4-3\nX^2+Y^2<16");
        a->brushStyle()->setCurrentIndex(7);
        a->setColour(0x0000C0);
      }
      // done() sets the result, so the hook returns Accepted just as exec() would.
      d.done(QDialog::Accepted);
      return d.result();
    };
    qobject_cast<QMdiSubWindow*>(w->parentWidget())->setGeometry(0, 0, 700, 700);
    w->Frame().GrH.XinfTexte = "-2.2";
    DefineProcess(w, 'M');
    auto* second = qobject_cast<TForm1*>(form.newWindow());
    qobject_cast<QMdiSubWindow*>(second->parentWidget())->setGeometry(710, 0, 700, 700);
    DefineInequalitySystem(second);
    // The 2.5 s delay lets both windows paint before the form is grabbed. Quitting makes
    // app.exec() return, so the program ends on its own.
    QTimer::singleShot(2500, [&] {
      form.grab().save(QStringLiteral("area_windows.png"));
      app.quit();
    });
    return app.exec();
  }
  if (scene == QStringLiteral("sequence")) {
    DynDefinition def;
    def.SousType = 2;
    def.Formule1 = "x/2+1";
    def.Yo = "5";
    TsaisPrDyn dialog(def, true, QCoreApplication::applicationDirPath());
    dialog.show();
    QTimer::singleShot(1200, [&] {
      dialog.grab().save(QStringLiteral("area_sequence.png"));
      app.quit();
    });
    return app.exec();
  }
  if (scene == QStringLiteral("process")) {
    GCProcDyn area('M', 1, 1);
    area.loadPalette();
    DynDefinition def = ProcessDefinition(area);
    TsaisPrDyn dialog(def, true, QCoreApplication::applicationDirPath());
    dialog.show();
    QTimer::singleShot(1200, [&] {
      dialog.grab().save(QStringLiteral("area_process.png"));
      app.quit();
    });
    return app.exec();
  }
  // This is the default scene: a constraints dialog showing two relations.
  GCAire area(1, 1);
  area.Relations = {"X^2+Y^2<4", "Y>X"};
  area.StyleBrosse = 4;
  TSaisAire dialog(area, true);
  dialog.show();
  QTimer::singleShot(1200, [&] {
    dialog.grab().save(QStringLiteral("area_constraints.png"));
    app.quit();
  });
  return app.exec();
}
