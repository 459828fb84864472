// Shows the point-list, implicit-curve and differential-equation dialogs and a
// window holding curves of several computed kinds, and writes what they look
// like to pictures (run under a display to look at them).
#include "CurveState.h"
#include "GCCourbe.h"
#include "GCL.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "TSaisieI.h"
#include "TSaisieL.h"
#include "TsaisieY.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QTimer>

using namespace relvista;

// Builds one plot window and four dialogs, then three single-shot timers grab pictures in stages.
// At 1.2 s it saves the list and implicit dialogs, at 2.2 s the equation, dichotomy and integral
// dialogs, and at 3.2 s the whole main window, then quits. The lambdas capture locals by
// reference, which holds because app.exec() runs inside main while those locals live.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The first argument names the folder for the pictures, the data file, the settings file and the
  // work folder. It defaults to the current folder.
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  CurveState.WorkFolder = out.toStdString();
  TMainForm form(QCoreApplication::applicationDirPath(), out + QStringLiteral("/look.ini"));
  form.resize(1100, 820);
  form.show();
  // Takes the first open window, or makes a new one when the main form opened none.
  auto* w = qobject_cast<TForm1*>(form.openWindows().value(0));
  if (!w) w = qobject_cast<TForm1*>(form.newWindow());
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->resize(760, 640);

  QFile data(out + QStringLiteral("/nuage.txt"));
  // The data file is written with CRLF line ends, and the point-list curve reads it through the
  // name in Libelle1. When the open fails nothing is written, but the curve still names the file.
  if (data.open(QIODevice::WriteOnly)) data.write("-4;1;A hd\r\n-3;2\r\n-2;1.5\r\n-1;3;B h\r\n0;2.5\r\n");
  data.close();
  auto l = std::make_unique<GCL>(w->nextCurveNumber(), w->number());
  l->Libelle1 = data.fileName().toStdString();
  l->setName("nuage");
  l->Connecte = 0;
  l->Point.Epaisseur = 4;
  l->Point.Rempli = 1;
  l->Point.Couleur = 0x800080;
  auto e = std::make_unique<GCE>('E', w->nextCurveNumber(), w->number());
  e->setLabels("-0.3*Y'-Y", "");
  e->Ordre = 2;
  e->Conditions = {"0", "3", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
  e->Couleur = 0x0000C0;
  e->Epaisseur = 2;
  e->setName("oscill");
  auto i = std::make_unique<GCI>('I', w->nextCurveNumber(), w->number());
  i->SousType = 2;
  i->Coefficients = {"1", "0", "4", "0", "0", "-16"};
  i->Couleur = 0x008000;
  i->Epaisseur = 2;
  i->setName("ellipse");
  auto s = std::make_unique<GCRS>('S', w->nextCurveNumber(), w->number());
  s->setLabels("2*SIN(N*X)/N", "");
  s->Texte1 = "1";
  s->Texte2 = "8";
  s->Pas = "0.02";
  s->Couleur = 0xC00000;
  s->setName("serie");
  auto h = std::make_unique<GCRS>('H', w->nextCurveNumber(), w->number());
  h->setLabels("Y", "-SIN(X)");
  h->Xo = 0;
  h->Yo = 1.5;
  h->Pas = "0.05";
  h->Couleur = 0x808000;
  h->setName("pendule");
  // The dialogs, filled as a user would leave them.
  TSaisieL listDialog(*l, true, out);
  listDialog.fileName()->setText("nuage.txt");
  // The text box gets the same points as the file, but with LF line ends.
  listDialog.points()->setPlainText("-4;1;A hd\n-3;2\n-2;1.5\n-1;3;B h\n0;2.5\n");
  TSaisieI implicitDialog(*i, true);
  TsaisieY equationDialog(*e, true);
  // Numbered 99 and never added to the window, this curve exists only for its dialog and lives on
  // the stack until main returns.
  GCRS integral('J', 99, w->number());
  integral.setLabels("EXP(-Y*X^2)", "");
  integral.Texte1 = "0";
  integral.Texte2 = "PI";
  TsaisieY integralDialog(integral, true);
  w->addCurve(std::move(l));
  w->addCurve(std::move(e));
  w->addCurve(std::move(i));
  w->addCurve(std::move(s));
  w->addCurve(std::move(h));
  w->setWindowTitle(QStringLiteral("Courbes calculées"));
  listDialog.move(20, 20);
  listDialog.show();
  implicitDialog.move(560, 20);
  implicitDialog.show();
  // The equation dialog takes the list dialog's place. It is shown only after the list dialog is
  // hidden at 1.2 s, so the two never overlap in a picture.
  equationDialog.move(20, 20);
  TDichotomies dicho;
  QTimer::singleShot(1200, [&] {
    listDialog.grab().save(out + QStringLiteral("/saisieL.png"));
    implicitDialog.grab().save(out + QStringLiteral("/saisieI.png"));
    listDialog.hide();
    implicitDialog.hide();
    equationDialog.show();
    dicho.show();
    integralDialog.move(600, 20);
    integralDialog.show();
  });
  QTimer::singleShot(2200, [&] {
    equationDialog.grab().save(out + QStringLiteral("/saisieE.png"));
    dicho.grab().save(out + QStringLiteral("/dichotomies.png"));
    integralDialog.grab().save(out + QStringLiteral("/saisieJ.png"));
    integralDialog.hide();
    equationDialog.hide();
    dicho.hide();
  });
  // Quitting ends app.exec(), so main returns and the stack dialogs and curves are destroyed.
  QTimer::singleShot(3200, [&] {
    form.grab().save(out + QStringLiteral("/window.png"));
    app.quit();
  });
  return app.exec();
}
