#pragma once
// A main window with one plot window holding a known curve, its messages
// collected, for the sound, printing and picture tests.
#include "CurveState.h"
#include "GCCourbe.h"
#include "TForm1.h"
#include "TMainForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class OutputFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("Menus");
    QFile menu(dir.filePath("Menus/defaut.txt"));
    ASSERT_TRUE(menu.open(QIODevice::WriteOnly));
    menu.write("+&Fichier\r\n");
    menu.close();
    main = std::make_unique<TMainForm>(dir.path(), dir.filePath("relvista.ini"));
    main->TempFolder = dir.path();
    main->showMessage = [this](const QString& m) { messages << m; };
    main->askYesNo = [](const QString&) { return QMessageBox::Yes; };
    main->show();
    w = qobject_cast<TForm1*>(main->openWindows().value(0));
    ASSERT_NE(w, nullptr);
    hook(w);
    QApplication::processEvents();
  }
  void TearDown() override {
    for (FrameWindow* f : main->openWindows())
      f->confirmClose = nullptr;
    main.reset();
    PlotState = PlotWindowsState{};
  }
  void hook(TForm1* f) {
    f->showMessage = [this](const QString& m) { messages << m; };
    f->askYesNo = [](const QString&) { return true; };
  }
  // y = f(x) drawn in the given colour over the frame's x range.
  relvista::GCCourbe* addFunction(const std::string& formula, TColor colour, int width = 1) {
    auto c = std::make_unique<relvista::GCY>('Y', w->nextCurveNumber(), w->number());
    c->setLabels(formula, "");
    c->Debut = "-5";
    c->Fin = "5";
    c->Pas = "0.01";
    c->Couleur = colour;
    c->Epaisseur = width;
    c->Nom = "f" + std::to_string(c->Numero);
    relvista::GCCourbe* added = w->addCurve(std::move(c));
    w->surfaceImage();
    return added;
  }
  static QString tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
  }
  // Runs a tool; its standard output, empty with a failure recorded when it fails.
  static QByteArray run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
      ADD_FAILURE() << program.toStdString()
                    << " failed: " << p.readAllStandardError().toStdString();
      return {};
    }
    return p.readAllStandardOutput();
  }

  QTemporaryDir dir;
  std::unique_ptr<TMainForm> main;
  TForm1* w = nullptr;
  QStringList messages;
};
