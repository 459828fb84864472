// Personal transformations: the eight-line groups of their file, kept from an
// operation's parameter dialog under a name, listed in the main window's menu,
// saved and loaded again, and applied to a designated curve.
#include "CurveDefinition.h"
#include "CurveOperations.h"
#include "GCOperUnaire.h"
#include "ModelMessages.h"
#include "PersonalTransformCommands.h"
#include "PlotDialogs.h"
#include "RvcFile.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "TParamOperation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

// A personal transformation is a group of eight lines, its name, six coefficients and the
// operation code, and only complete groups with a valid code are taken.
TEST(PersonalTransformFile, CompleteGroupsOfEightLines) {
  const std::vector<std::string> rotation{"Quart de tour", "0", "0", "90", "0", "0", "0", "26"};
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> names;
  };
  std::vector<std::string> two = rotation;
  two.insert(two.end(), {"Miroir", "1", "0", "0", "0", "0", "0", "19"});
  std::vector<std::string> badCode = rotation;
  badCode.back() = "vingt";
  std::vector<std::string> beyond = rotation;
  beyond.back() = "63";
  // Two complete groups plus three lines of a third give a tail that is dropped.
  std::vector<std::string> tail = two;
  tail.insert(tail.end(), {"Incomplet", "1", "2"});
  const Case cases[] = {
      {"seven lines add nothing", std::vector<std::string>(rotation.begin(), rotation.end() - 1), {}},
      {"one group", rotation, {"Quart de tour"}},
      {"two groups", two, {"Quart de tour", "Miroir"}},
      {"an incomplete last group", tail, {"Quart de tour", "Miroir"}},
      {"a code that is no number", badCode, {}},
      {"a code beyond the catalogue", beyond, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = ParsePersonalTransforms(c.lines);
    std::vector<std::string> names;
    for (const auto& t : got) names.push_back(t.Name);
    EXPECT_EQ(names, c.names);
  }
  // The coefficients start at the second line, so Coefficients[2] is the fourth line, "90", and
  // writing the group back gives the same eight lines.
  const auto one = ParsePersonalTransforms(rotation);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].Code, 26);
  EXPECT_EQ(one[0].Coefficients[2], "90");
  EXPECT_EQ(PersonalTransformLines(one[0]), rotation);
}

class PersonalTransformsTest : public ::testing::Test {
protected:
  // Each test gets a main form in a temporary folder; model and window messages go to one list,
  // curve dialogs run through script, and the name question returns givenName.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("Menus");
    QFile menu(dir.filePath("Menus/defaut.txt"));
    ASSERT_TRUE(menu.open(QIODevice::WriteOnly));
    menu.write("+&Fichier\r\n");
    menu.close();
    main = std::make_unique<TMainForm>(dir.path(), dir.filePath("relvista.ini"));
    main->showMessage = [this](const QString& m) { messages << m; };
    ShowModelMessage = [this](const std::string& m) { messages << QString::fromStdString(m); };
    main->show();
    w = qobject_cast<TForm1*>(main->openWindows().value(0));
    ASSERT_NE(w, nullptr);
    w->showMessage = [this](const QString& m) { messages << m; };
    RunCurveDialog = [this](QDialog& d) { return script(d); };
    // The test below clears givenName to act as a cancelled name question.
    AskPersonalTransformName = [this](QWidget*) { return givenName; };
    QApplication::processEvents();
  }
  void TearDown() override {
    RunCurveDialog = [](QDialog& d) { return d.exec(); };
    AskPersonalTransformName = [](QWidget*) { return QString(); };
    for (FrameWindow* f : main->openWindows()) f->confirmClose = nullptr;
    main.reset();
    ShowModelMessage = nullptr;
  }
  // Answers each curve dialog without showing it: the curve selection takes the first available
  // curve, the operation dialog gets fields and may press its keep button, and the frame warning
  // chooses the same frame.
  int script(QDialog& d) {
    if (auto* s = qobject_cast<Tselectcrb*>(&d)) {
      if (s->available()->count() > 0) s->chosen()->addItem(s->available()->item(0)->text());
      return QDialog::Accepted;
    }
    if (auto* p = qobject_cast<TParamOperation*>(&d)) {
      for (int i = 0; i < fields.size() && i < p->fieldCount(); ++i) p->field(i)->setText(fields[i]);
      if (keepFirst) {
        // The keep button must be shown for this operation, or clicking it would check nothing.
        EXPECT_TRUE(p->keepButton()->isVisibleTo(p));
        p->keepButton()->click();
      }
      p->accept();
      return p->result();
    }
    if (auto* r = qobject_cast<TRepAvert*>(&d)) {
      r->choose(TRepAvert::SameFrame);
      return r->result();
    }
    return QDialog::Accepted;
  }
  // Returns the captions of the personal menu, one per kept transformation.
  QStringList menuCaptions() const {
    QStringList out;
    for (QAction* a : main->PersonalMenu->actions()) out << a->text();
    return out;
  }

  QTemporaryDir dir;
  std::unique_ptr<TMainForm> main;
  TForm1* w = nullptr;
  QStringList messages, fields;
  QString givenName;
  bool keepFirst = false;
};

TEST_F(PersonalTransformsTest, KeptFromTheDialogSavedLoadedAndApplied) {
  auto c = std::make_unique<GCY>('Y', w->nextCurveNumber(), w->number());
  c->setLabels("X", "");
  // The curve is the line y = x from 0 to 1 by 0.5.
  c->Debut = "0", c->Fin = "1", c->Pas = "0.5";
  c->setName("droite");
  w->addCurve(std::move(c));
  // The personal menu stays hidden while there is nothing in it.
  ASSERT_FALSE(main->PersonalMenu->menuAction()->isVisible());

  // A rotation a quarter turn about (1, 0), kept as "Quart" while it is applied.
  fields = {"1", "0", "90"};
  keepFirst = true;
  givenName = QStringLiteral("Quart");
  // Operation 26 runs on the one curve, and keeping it adds eight lines: the name, the three
  // fields, three zeros and the code.
  ASSERT_TRUE(RunOneCurveOperation(w, 26));
  EXPECT_EQ(main->PersonalTransforms,
            (QStringList{"Quart", "1", "0", "90", "0", "0", "0", "26"}));
  EXPECT_TRUE(main->PersonalMenu->menuAction()->isVisible());
  EXPECT_EQ(menuCaptions(), QStringList{"Quart"});
  // The rotated copy is added as the second curve.
  ASSERT_EQ(w->Curves.size(), 2u);

  // A cancelled name keeps nothing.
  givenName.clear();
  // keepFirst is still set, so keep is clicked again, but the empty name keeps nothing.
  ASSERT_TRUE(RunOneCurveOperation(w, 26));
  EXPECT_EQ(main->PersonalTransforms.size(), 8);

  const QString file = dir.filePath("perso.txt");
  ASSERT_TRUE(SavePersonalTransforms(main.get(), file));
  std::vector<std::string> lines;
  std::string error;
  // The file is read back as plain lines to show it holds exactly the eight lines.
  ASSERT_TRUE(LoadRvcLines(file.toStdString(), lines, error));
  EXPECT_EQ(lines, (std::vector<std::string>{"Quart", "1", "0", "90", "0", "0", "0", "26"}));

  // Loaded again: a second item; choosing it turns the designated curve.
  keepFirst = false;
  // The returned count is the number of transformations loaded, here one.
  EXPECT_EQ(LoadPersonalTransforms(main.get(), file), 1);
  EXPECT_EQ(menuCaptions(), (QStringList{"Quart", "Quart"}));
  const std::size_t before = w->Curves.size();
  // The last item applies the loaded rotation to the designated curve, which script picks as the
  // first available.
  main->PersonalMenu->actions().back()->trigger();
  ASSERT_EQ(w->Curves.size(), before + 1);
  auto* turned = dynamic_cast<GCOperUnaire*>(&w->Curves.at(before));
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->Operation, 26);
  EXPECT_EQ(turned->P[2], "90");
  // The new curve carries the transformation's name as its second label and a name made from the
  // operation and the mother curve.
  EXPECT_EQ(turned->Libelle2, "Quart");
  EXPECT_EQ(turned->Nom, "Rotation de droite");

  messages.clear();
  // A missing file loads nothing and gives one message.
  EXPECT_EQ(LoadPersonalTransforms(main.get(), dir.filePath("absent.txt")), 0);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("introuvable")) << messages[0].toStdString();
}

TEST_F(PersonalTransformsTest, NothingToSaveIsTold) {
  // With no kept transformation, saving fails with a message and writes no file.
  EXPECT_FALSE(SavePersonalTransforms(main.get(), dir.filePath("vide.txt")));
  EXPECT_EQ(messages, QStringList{"Aucune transformation personnelle à enregistrer !"});
  EXPECT_FALSE(QFile::exists(dir.filePath("vide.txt")));
}

} // namespace
