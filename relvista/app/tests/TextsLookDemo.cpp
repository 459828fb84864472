// A plot window with free texts whose field codes read a curve's point and
// statistics, a hatched plate, a tangent drawn by the tangent tool, and the
// text dialog open beside it, for a look at the screen (run under Xvfb and
// take a screenshot). Quits by itself after the given seconds.
#include "CurveState.h"
#include "GCCourbe.h"
#include "PlotCommands.h"
#include "TAttachCrb.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "TVisuCach.h"
#include "Tdialogtxt.h"
#include "TextCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMdiSubWindow>
#include <QTimer>
#include <cstdlib>

using namespace relvista;

namespace {
GCCourbe* addY(TForm1* w, const std::string& formula, const std::string& from, const std::string& to, TColor colour) {
  const int n = w->nextCurveNumber();
  auto c = std::make_unique<GCY>('Y', n, w->number());
  c->setLabels(formula, "");
  c->Tampon = GCCourbe::MakeStamp(n);
  c->Debut = from;
  c->Fin = to;
  c->Pas = "0.05";
  c->Couleur = colour;
  c->Epaisseur = 2;
  return w->addCurve(std::move(c));
}

GCTexte* addText(TForm1* w, const std::string& x, const std::string& y, const std::string& templ) {
  auto t = std::make_unique<GCTexte>();
  t->Numero = NextTextNumber(w);
  t->setWorldPosition(x, y);
  t->Modele = t->Attribut.TexteVrai = templ;
  t->Fonte.Name = QStringLiteral("Arial");
  t->Fonte.Size = 12;
  GCTexte* p = t.get();
  w->Texts.add(std::move(t));
  return p;
}
} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 8;
  const QString settings = QDir::temp().filePath(QStringLiteral("relvista-texts-look.ini"));
  TMainForm form(QCoreApplication::applicationDirPath(), settings);
  form.resize(1500, 950);
  form.show();
  auto* w = qobject_cast<TForm1*>(form.openWindows().value(0));
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->setGeometry(0, 0, 640, 640);

  GCCourbe* sine = addY(w, "SIN(X)+1", "-5", "5", 0xC00000);
  GCCourbe* hill = addY(w, "3-X*X/2", "-2", "2", 0x008000);
  auto plate = CreateCurve('A', w->nextCurveNumber(), w->number());
  auto* a = static_cast<GCA*>(plate.get());
  a->attach(*hill, 1);
  a->Couleur = 0x4080FF;
  a->StyleBrosse = 6; // "Quadrillage"
  a->Tampon = GCCourbe::MakeStamp(a->Numero);
  w->addCurve(std::move(plate));
  w->surfaceImage();

  // The tangent tool at x = 1 on the sine.
  DialogRunner = [](QDialog& d) {
    if (auto* t = qobject_cast<TAttachCrb*>(&d)) t->box(2)->setChecked(true);
    return int(QDialog::Accepted);
  };
  PlotState.CurrentCurve = sine->Numero;
  TangentClick(w, QPoint(w->Frame().XToPixel(1, 0), w->Frame().YToPixel(1, 0)));
  DialogRunner = nullptr;

  GCTexte* point = addText(w, "-4.8", "4.6", "Point n°&num : (&abs ; &ord)");
  point->LienPoint = sine->Tampon;
  point->NumPoint = 41;
  GCTexte* stats = addText(w, "-4.8", "3.9", "Moyenne des y : &moyy, max : &maxy");
  stats->LienStat = sine->Tampon;
  GCTexte* area = addText(w, "-1.2", "-0.6", "Aire = &aire0");
  area->LienAire = w->Curves.at(2).Tampon;
  GCTexte* cond = addText(w, "1.5", "-1.5", "a positif");
  cond->Attribut.TexteFaux = "a négatif ou nul";
  cond->Attribut.Conditions = {"a>0"};
  w->invalidate();

  QList<Tdialogtxt::Candidate> curves;
  for (std::size_t i = 0; i < w->Curves.size(); ++i) {
    const GCCourbe& c = w->Curves.at(i);
    curves.append({QString::number(w->number()) + ";" + QString::number(c.Numero) + "\\Y : " +
                       QString::fromStdString(c.Libelle1) + "; ;" + QString::fromStdString(c.Nom),
                   c.Tampon});
  }
  // "full": the window in full-screen display instead of the dialog.
  const bool full = argc > 2 && QByteArray(argv[2]) == "full";
  Tdialogtxt dialog(*point, true, curves, {}, &form);
  dialog.move(form.x() + 720, form.y() + 60);
  if (full)
    QTimer::singleShot(500, w, [w] { EnterFullScreen(w); });
  else
    dialog.show();
  QTimer::singleShot(seconds * 1000, [] { std::_Exit(0); });
  return app.exec();
}
