// For looking at: a family of ten curves animated by the variation bar (three
// frames saved as pictures of the screen), then each tab of the frame settings
// dialog. Run under Xvfb with the folder for the pictures as argument.
#include "CurveState.h"
#include "ParameterDialogs.h"
#include "TEditForm.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "TReperage.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTabWidget>
#include <QThread>

using namespace relvista;

namespace {

// Runs the event loop twenty times with a 20 ms pause between runs, about 400 ms in all, so
// pending layouts, repaints and window moves are done before a picture is taken.
void settle() {
  for (int i = 0; i < 20; ++i) {
    QApplication::processEvents();
    QThread::msleep(20);
  }
}

// Settles first, then grabs window id 0, which on the primary screen is the whole screen rather
// than one widget, and saves it in the format given by the path's extension.
void shot(const QString& path) {
  settle();
  QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The pictures go to the folder named by the first argument, or to the temporary folder when
  // none is given.
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  // A settings file in the temporary folder keeps this run apart from the user's own settings.
  const QString settings = QDir::temp().filePath(QStringLiteral("relvista-params-look.ini"));
  TMainForm form(QCoreApplication::applicationDirPath(), settings);
  form.resize(1200, 860);
  form.move(0, 0);
  form.show();
  // The main form opens with one plot window, and the first of its open windows is the plot window
  // used for every picture.
  auto* w = qobject_cast<TForm1*>(form.openWindows().value(0));
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->setGeometry(10, 10, 640, 640);
  w->setWindowTitle(QStringLiteral("Famille y = a·x² + k"));
  const TColor colours[10] = {clRed, clBlue, clGreen, clPurple, clNavy, clMaroon, clTeal, clOlive, 0x0080FF, clFuchsia};
  std::vector<TvarparH::Target> targets;
  for (int k = 0; k < 10; ++k) {
    auto c = std::make_unique<GCY>('Y', w->nextCurveNumber(), w->number());
    c->setLabels("A*X^2+K", "");
    c->Params[0] = "1";
    // The ten curves differ only in this parameter, set to k - 5, which gives -5, -4, ..., 4.
    c->Params[6] = std::to_string(k - 5);
    c->Pas = "0.05";
    c->Couleur = colours[k];
    c->Epaisseur = 2;
    c->Nom = GCCourbe::FreeName(c->Numero);
    // Each target pairs the window with the number of the curve that addCurve returned, which is
    // the curve the bar will move.
    targets.push_back({w, w->addCurve(std::move(c))->Numero});
  }
  settle();
  auto* bar = new TvarparH(targets, w);
  bar->move(20, 700);
  bar->show();
  // Three pictures are taken, and between two of them the first parameter takes eight downward
  // steps, so each picture shows the family moved on from the one before.
  for (int frame = 0; frame < 3; ++frame) {
    shot(QDir(out).filePath(QStringLiteral("variation%1.png").arg(frame + 1)));
    for (int s = 0; s < 8; ++s) bar->spin(0, false);
  }
  bar->close();
  settle();

  TReperage dialog(w);
  dialog.fill(w->Frame());
  dialog.move(680, 20);
  dialog.show();
  // The names follow the tab order, index 0 to 5, and only name the saved files.
  const char* names[] = {"options", "axe_x", "axe_y", "couleurs", "grille_h", "grille_v"};
  for (int t = 0; t < 6; ++t) {
    dialog.tabs()->setCurrentIndex(t);
    shot(QDir(out).filePath(QStringLiteral("reperage_%1.png").arg(QString::fromLatin1(names[t]))));
  }
  dialog.close();

  // The parameter tools.
  PersonalParams.push_back({"omega", "2*PI", "0.1", "0", "7"});
  PersonalParams.push_back({"u", "1", "0.5", "-1", "3"});
  // Binding the second personal parameter to U gives the table, the manager and the key list a
  // bound parameter to show.
  BindPersonalKey(1, 'U');
  // Places a dialog beside the plot window, shows it, saves a picture under the given file name
  // and closes it again.
  auto look = [&out](QWidget& d, const char* name) {
    d.move(680, 20);
    d.show();
    shot(QDir(out).filePath(QString::fromLatin1(name)));
    d.close();
  };
  TParminmax table(w);
  look(table, "parametres_table.png");
  TParminmax one(QStringLiteral("Modifier le paramétrage"), {{0, -1}, {-1, 1}}, w);
  look(one, "parametres_touche.png");
  Tparperso manager(QStringLiteral("Paramètres personnels"), w);
  look(manager, "parametres_perso.png");
  TAssoPar keys(QStringLiteral("u"), 'U', w);
  look(keys, "parametres_association.png");
  TdefPar add(w);
  look(add, "parametres_ajout.png");
  w->AuxFunctions[1] = QStringLiteral("sin(x)/x");
  TFnauxi aux(w->AuxFunctions, w);
  look(aux, "fonctions_auxiliaires.png");
  // The key list refuses to open while no parameter is in use, so two used names are set first.
  UsedParamNames = {"A", "K"};
  ShowKeyList();
  // The key list is shown in the shared editor, so that window is the one moved before the
  // picture.
  TEditForm::shared().move(680, 20);
  shot(QDir(out).filePath(QStringLiteral("touches.png")));
  TEditForm::shared().close();
  TNouvOrig origin(w);
  look(origin, "origine.png");
  return 0;
}
