// A plot window with a noisy curve and three curves derived from it (a
// symmetry, a rotation and a smoothing), and the rotation's parameter dialog,
// for a look at the screen (run under Xvfb and take a screenshot). Quits by
// itself after the given seconds.
#include "GCOperUnaire.h"
#include "OperationSetup.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "TParamOperation.h"
#include "TDefopbin.h"
#include "CurveOperations.h"
#include "GCDessin.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <string>
#include <cstdlib>

using namespace relvista;

namespace {

void derive(TForm1* w, GCCourbe& mother, int code, std::array<std::string, 6> params, const char* prefix,
            TColor colour) {
  UnaryOperationRequest rq;
  rq.code = code;
  rq.params = params;
  rq.prefix = prefix;
  auto c = MakeUnaryOperation(mother, rq, w->nextCurveNumber(), w->number());
  c->Couleur = colour;
  c->Epaisseur = 2;
  w->addCurve(std::move(c));
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 8;
  const QString settings = QDir::temp().filePath(QStringLiteral("relvista-operations-look.ini"));
  TMainForm form(QCoreApplication::applicationDirPath(), settings);
  form.resize(1200, 900);
  form.show();
  auto* w = qobject_cast<TForm1*>(form.openWindows().value(0));

  auto m = std::make_unique<GCY>('Y', w->nextCurveNumber(), w->number());
  m->setLabels("SIN(X)+X/3+0.3*COS(17*X)", "");
  m->Debut = "-4";
  m->Fin = "4";
  m->Pas = "0.04";
  m->Couleur = clBlack;
  GCCourbe* mother = w->addCurve(std::move(m));
  derive(w, *mother, 19, {"-2.5", "0", "0", "0", "0", "0"}, "Sym\xC3\xA9trique ortho. de ", clRed);
  derive(w, *mother, 26, {"0", "0", "90", "0", "0", "0"}, "Rotation de ", clBlue);
  derive(w, *mother, 12, {"9", "0", "0", "0", "0", "0"}, "Moyennes mobiles de ", clGreen);

  TParamOperation dialog(26, &form);
  dialog.move(form.x() + 700, form.y() + 80);
  dialog.show();
  // The two-curve dialog on this window's curves.
  auto lister = [w](int, const QString& kinds) {
    QStringList out;
    for (const std::string& l : w->Curves.listByKinds(kinds.toStdString())) out << QString::fromStdString(l);
    return out;
  };
  TDefopbin binary(false, w->number(), {{2, QStringLiteral("Fenêtre 2")}}, lister, nullptr, &form);
  binary.move(form.x() + 480, form.y() + 300);
  binary.show();
  // With "menu": the window's operation menus opened instead of the dialogs.
  if (argc > 2 && std::string(argv[2]) == "menu") {
    dialog.hide();
    binary.hide();
    QTimer::singleShot(800, [w] {
      QMenu* actions = nullptr;
      for (QAction* a : w->windowMenuBar()->actions())
        if (a->text() == QStringLiteral("&Actions")) actions = a->menu();
      if (!actions) return;
      actions->popup(w->mapToGlobal(QPoint(240, 30)));
      QAction* tr = actions->actions().value(1);
      actions->setActiveAction(tr);
      tr->menu()->popup(w->mapToGlobal(QPoint(240 + actions->width(), 55)));
    });
  }
  // With "warn": the frame warning and a two-curve operation's settings.
  std::unique_ptr<TRepAvert> warning;
  std::unique_ptr<TParamBinaire> binarySettings;
  if (argc > 2 && std::string(argv[2]) == "warn") {
    dialog.hide();
    binary.hide();
    warning = std::make_unique<TRepAvert>(&form);
    warning->move(form.x() + 500, form.y() + 80);
    warning->show();
    binarySettings = std::make_unique<TParamBinaire>(5, std::array<std::string, 3>{"-10", "10", "300"}, &form);
    binarySettings->move(form.x() + 500, form.y() + 400);
    binarySettings->show();
  }
  // Leaves at once: closing the main window would ask about its windows.
  QTimer::singleShot(seconds * 1000, [] { std::_Exit(0); });
  return app.exec();
}
