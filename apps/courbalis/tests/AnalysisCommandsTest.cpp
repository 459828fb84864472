// The analysis commands of the plotter's window: the points of interest
// listed and marked, the tangent and the normal at a point, the derivative
// curve; and their refusals, in French, where the mathematics says no.
#include "AnalysisCommands.h"
#include "FormCourbalis.h"
#include "MessageBox.h"
#include "Traceurfx.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>

namespace {

class AnalysisCommandsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    messageHook() = [this](QWidget*, const MessageRequest& r) {
      asked.push_back(r);
      return r.DefaultButton;
    };
    form = std::make_unique<TFormCourbalis>(dir.filePath(QStringLiteral("courbalis.ini")));
    form->resize(1000, 700);
    form->MyTraceurfx->resize(640, 480);
    form->Analysis->AskAbscissa = [this](const QString&, const QString&) { return abscissa; };
  }
  void TearDown() override {
    form.reset();
    messageHook() = nullptr;
  }
  TFonction* addFunction(const char* formula, const char* name = "f") {
    auto f = std::make_unique<TFonction>();
    f->SetFormula(formula);
    f->Name = name;
    return static_cast<TFonction*>(form->AddObject(std::move(f)));
  }
  TDroite* addLine(double a, double b, double c) {
    auto d = std::make_unique<TDroite>();
    d->SetA(a);
    d->SetB(b);
    d->SetC(c);
    return static_cast<TDroite*>(form->AddObject(std::move(d)));
  }

  QTemporaryDir dir;
  std::unique_ptr<TFormCourbalis> form;
  std::vector<MessageRequest> asked;
  std::optional<double> abscissa;
};

// The tangent and the normal, as lines a x + b y + c = 0 checked on two
// points each, and the refusals where f is not defined or not
// differentiable.
TEST(TangentAt, LinesAndRefusals) {
  const struct {
    const char* formula;
    double a;
    bool normal;
    // Two points the line must go through; nothing when refused.
    std::optional<std::pair<double, double>> p1, p2;
    const char* refusal;
  } cases[] = {
      {"x^2", 1, false, {{1, 1}}, {{3, 5}}, ""},
      {"x^2", 1, true, {{1, 1}}, {{3, 0}}, ""},
      {"sin(x)", 0, false, {{0, 0}}, {{2, 2}}, ""},
      {"x^3", 0, true, {{0, 0}}, {{0, 7}}, ""}, // horizontal tangent: vertical normal
      {"exp(x)", 0, false, {{0, 1}}, {{-1, 0}}, ""},
      {"abs(x)", 0, false, {}, {}, "n'est pas dérivable en x = 0"},
      {"rac(x)", 0, false, {}, {}, "n'est pas dérivable en x = 0"},
      {"1/x", 0, false, {}, {}, "n'est pas définie en x = 0"},
      {"ln(x)", -1, true, {}, {}, "n'est pas définie en x = -1"},
      {"heaviside(x-1)", 1, false, {}, {}, "n'est pas dérivable en x = 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.formula) + (c.normal ? " normale" : " tangente"));
    TFonction f;
    f.SetFormula(c.formula);
    f.Name = "f";
    QString refusal;
    const auto line = courbalis::TangentAt(f, c.a, c.normal, refusal);
    if (!c.p1) {
      EXPECT_FALSE(line);
      EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
      continue;
    }
    ASSERT_TRUE(line) << refusal.toStdString();
    for (const auto& p : {*c.p1, *c.p2})
      EXPECT_NEAR(line->A * p.first + line->B * p.second + line->C, 0, 1e-12) << p.first << " ; " << p.second;
  }
  // Outside the domain chosen for f.
  TFonction f;
  f.SetFormula("x");
  f.Domain = a_b;
  f.A = 0;
  f.B = 5;
  QString refusal;
  EXPECT_FALSE(courbalis::TangentAt(f, 6, false, refusal));
  EXPECT_TRUE(refusal.contains("n'est pas dans le domaine")) << refusal.toStdString();
}

// The derivative curve is the symbolic derivative, drawn as a function
// named f' on f's domain; the tangent is a line of the document.
TEST_F(AnalysisCommandsTest, TangentNormalAndDerivativeJoinTheDocument) {
  TFonction* f = addFunction("x^3-2*x");
  ASSERT_TRUE(f);
  f->Domain = a_b;
  f->A = -3;
  f->B = 3;
  form->SelectIndex(0);
  form->Analysis->RefreshStates();
  EXPECT_TRUE(form->Analysis->Tangente->isEnabled());

  abscissa = 1;
  ASSERT_TRUE(form->Analysis->AddTangent(false));
  form->SelectIndex(0);
  ASSERT_TRUE(form->Analysis->AddTangent(true));
  TGraphes& g = form->MyTraceurfx->Graphes();
  ASSERT_EQ(g.Count(), 3);
  const auto* n = dynamic_cast<TDroite*>(g.Graph(2));
  ASSERT_TRUE(n);
  EXPECT_EQ(n->Name, "N");
  // Through (1 ; -1), perpendicular to the slope 1: x + y = 0.
  EXPECT_NEAR(n->A() * 1 + n->B() * -1 + n->C(), 0, 1e-12);
  EXPECT_NEAR(n->A() * 3 + n->B() * -3 + n->C(), 0, 1e-12);
  const auto* t = dynamic_cast<TDroite*>(g.Graph(1));
  ASSERT_TRUE(t);
  // y = (3 - 2)(x - 1) + (1 - 2) = x - 2
  EXPECT_NEAR(t->A() * 4 + t->B() * 2 + t->C(), 0, 1e-12);
  EXPECT_NEAR(t->A() * 1 + t->B() * -1 + t->C(), 0, 1e-12);
  EXPECT_EQ(t->Name, "T");

  form->SelectIndex(0);
  ASSERT_TRUE(form->Analysis->AddDerivative());
  auto* d = dynamic_cast<TFonction*>(g.Graph(g.Count() - 1));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Name, "f'");
  EXPECT_EQ(d->Domain, a_b);
  EXPECT_TRUE(d->Fault().empty()) << d->Fault();
  for (double x : {-2.0, 0.5, 1.75}) EXPECT_NEAR(d->Eval(x), 3 * x * x - 2, 1e-12) << x;
  EXPECT_TRUE(form->MyPage().Modified());

  // A refused abscissa adds nothing and says why.
  const int before = g.Count();
  form->SelectIndex(0);
  abscissa = 7;
  asked.clear();
  EXPECT_FALSE(form->Analysis->AddTangent(false));
  EXPECT_EQ(g.Count(), before);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].Text.contains("n'est pas dans le domaine")) << asked[0].Text.toStdString();
  // Cancelled: nothing, silently.
  abscissa.reset();
  asked.clear();
  EXPECT_FALSE(form->Analysis->AddTangent(true));
  EXPECT_TRUE(asked.empty());
}

// The list of a parabola and a line: roots, minimum, y-intercept and the
// two intersections, exact, copied as tab-separated text and marked on the
// plot while the list is open.
TEST_F(AnalysisCommandsTest, PointsOfInterestAreListedCopiedAndMarked) {
  addFunction("x^2-1");
  addLine(1, -1, 1); // y = x + 1
  form->MyTraceurfx->SetXmin(-5);
  form->MyTraceurfx->SetXmax(5);
  form->SelectIndex(-1);
  form->Analysis->ShowPoints();
  TPointsRemarquablesDialog* d = form->Analysis->PointsDialog();
  ASSERT_TRUE(d);
  d->AllVisible->setChecked(true);
  d->FullDigits->setChecked(true);
  d->Refresh();
  QStringList rows;
  for (const auto& p : d->Points()) rows << p.Object + " | " + p.Nature + " | " + p.X + " | " + p.Y;
  for (const char* expected : {"f | racine | -1 | 0", "f | racine | 1 | 0", "f | minimum local | 0 | -1",
                               "f | ordonnée à l'origine | 0 | -1", "f | intersection avec (D) | -1 | 0",
                               "f | intersection avec (D) | 2 | 3"})
    EXPECT_TRUE(rows.contains(QString::fromUtf8(expected))) << expected << "\n" << rows.join('\n').toStdString();
  const QString text = d->Text();
  EXPECT_TRUE(text.startsWith("Objet\tNature\tx\ty\n"));
  EXPECT_TRUE(text.contains(QString::fromUtf8("f\tminimum local\t0\t-1\n")));

  // The minimum (0 ; -1) is marked in red while the list is open, and no
  // more once it is closed.
  auto markAt = [this](double x, double y) {
    const QImage picture = form->MyTraceurfx->Picture();
    const QPoint c = form->MyTraceurfx->Plane().WorldToPixel(x, y);
    int red = 0;
    for (int dx = -5; dx <= 5; ++dx)
      for (int dy = -5; dy <= 5; ++dy) {
        const QColor px = picture.pixelColor(c.x() + dx, c.y() + dy);
        if (px.red() > 200 && px.green() < 60 && px.blue() < 60) ++red;
      }
    return red;
  };
  EXPECT_GT(markAt(0, -1), 8);
  d->close();
  EXPECT_EQ(markAt(0, -1), 0);
}

// Poles, jumps and oscillations: never a root, and "more" said.
TEST_F(AnalysisCommandsTest, PolesAreNotRootsAndEndlessRootsAreSaid) {
  addFunction("tan(x)");
  addFunction("sin(1/x)", "g");
  form->MyTraceurfx->SetXmin(-1);
  form->MyTraceurfx->SetXmax(2);
  form->Analysis->ShowPoints();
  TPointsRemarquablesDialog* d = form->Analysis->PointsDialog();
  d->AllVisible->setChecked(true);
  d->Refresh();
  for (const auto& p : d->Points()) {
    if (p.Object == "f" && p.Nature == "racine") {
      EXPECT_NEAR(p.WorldX, 0, 1e-12) << p.X.toStdString();
    }
  }
  EXPECT_TRUE(d->Summary->text().contains("et d'autres")) << d->Summary->text().toStdString();
}

// "Tracer une primitive": the dialog adds F to the document, refuses an
// abscissa where f is not defined, and removes a primitive it lists.
TEST_F(AnalysisCommandsTest, APrimitiveIsAddedRefusedAndRemoved) {
  addFunction("ln(x)");
  form->SelectIndex(0);
  const struct {
    const char* a;
    bool added;
    const char* says;
  } cases[] = {
      {"1", true, ""},
      {"e", true, ""},
      {"-1", false, "n'est pas définie en x = -1"},
      {"deux", false, "n'est pas un nombre"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a);
    asked.clear();
    form->Analysis->RunPrimitiveDialog = [&](TPrimitiveDialog& d) {
      d.EditA->setText(QString::fromUtf8(c.a));
      d.accept();
      return d.result();
    };
    EXPECT_EQ(form->Analysis->AddPrimitive(), c.added);
    if (!c.added) {
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_TRUE(asked[0].Text.contains(QString::fromUtf8(c.says))) << asked[0].Text.toStdString();
    }
  }
  TGraphes& g = form->MyTraceurfx->Graphes();
  ASSERT_EQ(g.Primitives.size(), 2u);
  EXPECT_EQ(g.Primitives[0], (TPrimitive{0, 1}));
  EXPECT_NEAR(g.Primitives[1].A, M_E, 1e-15);
  EXPECT_TRUE(form->MyPage().Modified());
  form->Analysis->RunPrimitiveDialog = [](TPrimitiveDialog& d) {
    EXPECT_EQ(d.Existing->count(), 2);
    d.Existing->setCurrentRow(0);
    for (QPushButton* b : d.findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("&Supprimer la primitive")) b->click();
    return int(QDialog::Rejected);
  };
  form->Analysis->AddPrimitive();
  ASSERT_EQ(g.Primitives.size(), 1u);
  EXPECT_NEAR(g.Primitives[0].A, M_E, 1e-15);
}

// The area dialog stays open beside the plot: a drag on the plot chooses a
// and b, to the pixel, and "Ajouter" hatches that area.
TEST_F(AnalysisCommandsTest, AnAreaIsChosenByDraggingOnThePlot) {
  addFunction("x^2");
  form->show();
  form->MyTraceurfx->SetXmin(-5);
  form->MyTraceurfx->SetXmax(5);
  form->SelectIndex(0);
  TAireDialog* dialog = nullptr;
  form->Analysis->RunAireDialog = [&](TAireDialog& d) {
    dialog = &d;
    d.show();
    return 0;
  };
  form->Analysis->AddAire(false);
  ASSERT_TRUE(dialog);
  TTraceurfx* plot = form->MyTraceurfx;
  const QPoint from = plot->Plane().WorldToPixel(-1, 0), to = plot->Plane().WorldToPixel(2, 0);
  QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(plot, (from + to) / 2);
  QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, to);
  const double a = dialog->EditA->text().toDouble(), b = dialog->EditB->text().toDouble();
  const double pixel = 1 / plot->Plane().ScaleX();
  EXPECT_NEAR(a, -1, pixel) << dialog->EditA->text().toStdString();
  EXPECT_NEAR(b, 2, pixel) << dialog->EditB->text().toStdString();
  EXPECT_EQ(plot->Bounds().Xmin, -5); // the drag did not move the view
  dialog->accept();
  ASSERT_EQ(plot->Graphes().Aires.size(), 1u);
  EXPECT_EQ(plot->Graphes().Aires[0].A, a);
  EXPECT_EQ(plot->Graphes().Aires[0].B, b);
  EXPECT_TRUE(form->MyPage().Modified());
}

} // namespace
