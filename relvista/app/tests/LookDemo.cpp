// Opens two plot windows with curves of several kinds, styles and markers, a
// selection handle and an open curve menu, for a look at the screen (run under
// Xvfb and take a screenshot). Quits by itself after the given seconds.
#include "CurveState.h"
#include "MenuConfig.h"
#include "TForm1.h"
#include "TMainForm.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>

using namespace relvista;

namespace {

GCY* add(TForm1* w, char kind, const char* l1, const char* l2, const char* from, const char* to, const char* step,
         TColor colour, int width, int style) {
  auto c = std::make_unique<GCY>(kind, w->nextCurveNumber(), w->number());
  c->setLabels(l1, l2);
  c->Debut = from;
  c->Fin = to;
  c->Pas = step;
  c->Couleur = colour;
  c->Epaisseur = width;
  c->Style = static_cast<std::uint8_t>(style);
  return static_cast<GCY*>(w->addCurve(std::move(c)));
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc > 1 && QByteArray(argv[1]) == "--menus") {
    // The menu configuration of a plot window as shipped in "Menus\\defaut.txt".
    TForm1 w(1, QStringLiteral("Fenêtre 1"), clWhite, 200, 200);
    for (const QString& line : menuConfigLines(w.menuItems())) std::printf("%s\r\n", line.toUtf8().constData());
    return 0;
  }
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 8;
  // The program folder holds the shipped menu configuration; settings go elsewhere.
  const QString settings = QDir::temp().filePath(QStringLiteral("relvista-look.ini"));
  TMainForm form(QCoreApplication::applicationDirPath(), settings);
  form.resize(1560, 960);
  form.show();
  auto* w1 = qobject_cast<TForm1*>(form.openWindows().value(0));
  auto* w2 = qobject_cast<TForm1*>(form.newWindow());
  form.mdiArea()->tileSubWindows();

  add(w1, 'Y', "2*SIN(X)", "", "-5", "5", "0.05", clRed, 2, 0);
  GCY* t = add(w1, 'T', "3*COS(2*T)", "3*SIN(3*T)", "0", "2*PI", "PI/40", clBlue, 1, 1);
  t->Point.Forme = MarkerTriangle;
  t->Point.Epaisseur = 4;
  t->Point.Rempli = 1;
  t->Point.Couleur = clAqua;
  GCY* x = add(w1, 'X', "Y*Y/4-4", "", "-4", "4", "0.5", clGreen, 1, 0);
  x->Point.Forme = MarkerSquare;
  x->Point.Epaisseur = 3;
  x->Fleches = 1;
  GCY* ln = add(w1, 'Y', "LN(X)", "", "-1", "5", "0.25", clPurple, 1, 2);
  ln->Point.Forme = MarkerStar;
  ln->Point.Epaisseur = 4;

  GCY* rose = add(w2, 'P', "4*COS(3*T)", "T", "0", "PI", "PI/90", 0x0080FF, 2, 0);
  rose->Point.Visible = 0;
  GCY* dots = add(w2, 'Y', "X*X/5-3", "", "-5", "5", "0.5", clNavy, 1, 0);
  dots->Baton = 1;
  dots->Point.Forme = MarkerCircle;
  dots->Point.Epaisseur = 3;
  dots->Point.Rempli = 1;
  dots->Point.Couleur = clYellow;
  GCY* pent = add(w2, 'T', "T", "4*EXP(-T*T/4)", "-4", "4", "1", clMaroon, 1, 3);
  pent->Point.Forme = MarkerPentagon;
  pent->Point.Epaisseur = 6;
  GCY* half = add(w2, 'Y', "-4+0*X", "", "-4", "4", "2", clBlack, 1, 0);
  half->Point.Forme = MarkerHalfCircle;
  half->Point.Epaisseur = 6;
  half->Point.Rempli = 1;
  half->Point.Couleur = clLime;
  // A plate under the bell curve, closed on the axis y=0.
  auto bell = std::make_unique<GCY>('Y', w2->nextCurveNumber(), w2->number());
  bell->setLabels("2*EXP(-(X-2)*(X-2))", "");
  bell->Debut = "0";
  bell->Fin = "4";
  bell->Pas = "0.1";
  bell->Point.Visible = 0;
  GCCourbe* mother = w2->addCurve(std::move(bell));
  auto plate = std::make_unique<GCA>('A', w2->nextCurveNumber(), w2->number());
  plate->attach(*mother, 1);
  plate->Couleur = 0xFFC8A0;
  w2->addCurve(std::move(plate));

  QTimer::singleShot(600, [w1] {
    // Select the red sine with a click: the transport handle appears.
    w1->surfaceImage();
    const QPoint p(w1->frame().XToPixel(1.5, 2 * std::sin(1.5)), w1->frame().YToPixel(1.5, 2 * std::sin(1.5)));
    w1->toggleSelection(1, p);
  });
  QTimer::singleShot(1000, [w2] {
    w2->surfaceImage();
    const QPoint p(w2->frame().XToPixel(4, 0), w2->frame().YToPixel(4, 0));
    PlotState.CurrentCurve = 5;
    w2->curvePopup()->popup(w2->surface()->mapToGlobal(p + QPoint(2, 2)));
  });
  QTimer::singleShot(seconds * 1000, [&app] { std::_Exit(0); });
  (void)app;
  return app.exec();
}
