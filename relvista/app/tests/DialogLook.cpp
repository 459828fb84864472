// Shows the curve definition dialog and a window reopened from its file, and
// writes what they look like to pictures (run under a display to look at them).
#include "CurveState.h"
#include "GCCourbe.h"
#include "RvcCommands.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "TsaisieY.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>

using namespace relvista;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  const QString file = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  GCY curve('T', 1, 1);
  curve.setLabels("sin(3*T)", "cos(2*T)");
  TsaisieY dialog(curve, true);
  dialog.show();
  TMainForm form(QCoreApplication::applicationDirPath(), out + QStringLiteral("/look.ini"));
  form.show();
  if (!file.isEmpty()) {
    OpenWindowFiles(&form, {file});
    for (FrameWindow* w : form.openWindows())
      if (w->number() == 2) qobject_cast<QMdiSubWindow*>(w->parentWidget())->resize(620, 600);
  }
  QTimer::singleShot(1500, [&] {
    dialog.grab().save(out + QStringLiteral("/dialog.png"));
    form.grab().save(out + QStringLiteral("/window.png"));
    app.quit();
  });
  return app.exec();
}
