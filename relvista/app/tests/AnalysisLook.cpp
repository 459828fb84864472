// A plot window with measured points and their regression curves, the value
// table of the points with its prediction and residual columns ("residuals"),
// with the statistics dialog too ("stats"), or the regression dialog instead of
// the table ("models"), for a look at the screen (run under Xvfb and take a screenshot). Quits by
// itself after the given seconds.
#include "AnalysisCommands.h"
#include "AnalysisDialogs.h"
#include "AnalysisSetup.h"
#include "CurveState.h"
#include "TEchant.h"
#include "TForm1.h"
#include "TMainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTimer>
#include <cstdlib>
#include <cstring>

using namespace relvista;

// The arguments are the seconds before quitting (8 by default) and a mode, "residuals" by default.
// "fourier" and "histogram" set up their own windows, and any mode not tested below shows the
// residual table.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 8;
  const char* mode = argc > 2 ? argv[2] : "residuals";
  const bool stats = std::strcmp(mode, "stats") == 0;
  // A run uses its own settings file in the temporary folder.
  const QString settings = QDir::temp().filePath(QStringLiteral("relvista-analysis-look.ini"));
  TMainForm form(QCoreApplication::applicationDirPath(), settings);
  form.resize(1580, 960);
  form.show();
  auto* w = qobject_cast<TForm1*>(form.openWindows().value(0));

  auto list = std::make_unique<GCCourbe>('L', w->nextCurveNumber(), w->number());
  // Eleven measured ordinates at x = -4, -3.2, ..., 4 (steps of 0.8), drawn as unconnected filled
  // circles.
  const double ys[] = {-3.1, -2.2, -1.4, -0.1, 0.3, 1.4, 2.1, 2.4, 3.6, 4.1, 4.4};
  std::vector<PointRecord> records;
  PointsFileWriter file;
  file.open(list->FichierPoints);
  for (int i = 0; i < 11; ++i) {
    records.push_back(PointRecord{double(i), -4 + 0.8 * i, ys[i], PenStart});
    file.write(records.back());
  }
  file.close();
  list->Connecte = 0;
  list->Point.Visible = 1;
  list->Point.Forme = MarkerCircle;
  list->Point.Epaisseur = 6;
  list->Point.Rempli = 1;
  list->Couleur = clBlack;
  GCCourbe* data = w->addCurve(std::move(list));
  RegressionSettings s;
  // The same records give the linear fit (model 1) and the cubic fit (model 3), drawn in blue and
  // red over the points.
  auto line = MakeRegressionCurve(*data, records, 1, s, w->nextCurveNumber(), w->number());
  line->Couleur = clBlue;
  line->Epaisseur = 2;
  w->addCurve(std::move(line));
  auto cubic = MakeRegressionCurve(*data, records, 3, s, w->nextCurveNumber(), w->number());
  cubic->Couleur = clRed;
  cubic->Epaisseur = 2;
  w->addCurve(std::move(cubic));
  if (QMdiSubWindow* sub = form.mdiArea()->subWindowList().value(0))
    sub->setGeometry(0, 0, 820, 800);
  w->surfaceImage();

  if (std::strcmp(mode, "fourier") == 0) {
    // The amplitude and phase windows of a two-tone signal, beside the sampling dialog.
    auto tone = std::make_unique<GCY>('Y', w->nextCurveNumber(), w->number());
    tone->setLabels("COS(2*PI*2*X)+0.5*SIN(2*PI*5*X)", "");
    tone->Debut = "-5";
    tone->Fin = "5";
    tone->Pas = "0.01";
    GCCourbe* signal = w->addCurve(std::move(tone));
    w->surfaceImage();
    // The last candidate is taken, and every analysis dialog is accepted with part 2 ticked along
    // with the parts ticked at start.
    CurveState.ChooseCandidate = [](const std::vector<std::string>& lines) {
      return int(lines.size()) - 1;
    };
    RunAnalysisDialog = [](QDialog& d) {
      if (auto* t = dynamic_cast<TcoefEchn*>(&d)) t->part(2)->setChecked(true);
      return true;
    };
    (void)signal;
    RunFourierTransform(w);
    const auto windows = form.mdiArea()->subWindowList();
    // The transform windows are stacked to the right of the plot, 440 pixels apart.
    for (int i = 1; i < windows.size(); ++i)
      windows[i]->setGeometry(830, 10 + (i - 1) * 440, 700, 430);
    auto* sampling = new TcoefEchn(&form);
    sampling->move(form.x() + 420, form.y() + 500);
    sampling->show();
    auto* points = new TPPtip(&form);
    points->move(form.x() + 80, form.y() + 500);
    points->show();
    // std::_Exit ends the process at once, running no destructors and no Qt shutdown.
    QTimer::singleShot(seconds * 1000, [] { std::_Exit(0); });
    return app.exec();
  }
  if (std::strcmp(mode, "histogram") == 0) {
    // Classes of width 2 from -4 to 4. The two dialogs beside the histogram show these settings
    // and an unequal-class set.
    auto* table = new TEchant(w, {data}, {records}, false, &form);
    HistogramSettings h;
    h.start = "-4";
    h.end = "4";
    h.width = "2";
    h.coordinate = "1";
    table->makeHistogram(h);
    const auto windows = form.mdiArea()->subWindowList();
    windows.last()->setGeometry(830, 10, 700, 430);
    auto* dialog = new TSaisHist(h, QDir::tempPath(), &form);
    dialog->move(form.x() + 850, form.y() + 480);
    dialog->show();
    auto* unequal = new TSaisHist(HistogramSettings{"0", "10", "0", "0", "0", "", 0, 0},
                                  QDir::tempPath(), &form);
    unequal->move(form.x() + 1250, form.y() + 480);
    unequal->show();
    QTimer::singleShot(seconds * 1000, [] { std::_Exit(0); });
    return app.exec();
  }
  if (std::strcmp(mode, "models") == 0) {
    auto* models = new TRegPoly(&form);
    models->model(3)->setChecked(true);
    models->move(form.x() + 850, form.y() + 60);
    models->show();
    QTimer::singleShot(seconds * 1000, [] { std::_Exit(0); });
    return app.exec();
  }
  // Predictions go into the table first. Then the residuals go into the selected column 4, and the
  // standardised residuals into the selected column 5.
  auto* table = new TEchant(w, {data}, {records}, false, &form);
  table->fillColumn(SheetColumn::Predictions);
  table->book()->sheet(1)->setRangeSelected(QTableWidgetSelectionRange(0, 3, 0, 3), true);
  table->fillColumn(SheetColumn::Residuals);
  table->book()->sheet(1)->clearSelection();
  table->book()->sheet(1)->setRangeSelected(QTableWidgetSelectionRange(0, 4, 0, 4), true);
  table->fillColumn(SheetColumn::Standardised);
  table->resize(700, 470);
  table->move(form.x() + 850, form.y() + 60);
  table->show();
  if (stats) {
    auto* info = new TInfoStat(table->statistics(), &form);
    info->move(form.x() + 850, form.y() + 560);
    info->show();
  }
  QTimer::singleShot(seconds * 1000, [] { std::_Exit(0); });
  return app.exec();
}
