/*
 * Builds the example and gallery documents from tables and saves each one through a plot view that
 * is never shown, so every file is in the program's own format. write turns one Doc into solid
 * functions of width 2 and dashed lines of width 1 on a plot with that Doc's window and
 * commentary. writeAll counts the saves that succeed. GalleryItems must give the same names as
 * WriteGalleryDocuments, because the gallery page opens "<item>.cbl".
 */
#include "ExampleDocuments.h"

#include "Traceurfx.h"

#include <QDir>
#include <memory>
#include <vector>

namespace {

// Table entries give only the fields they need: {"exp(x)"} keeps the domain IR, the bounds -5 and
// 5 and the default colour.
struct Fn {
  const char* formula;
  TIntervalle domain = IR;
  double a = -5, b = 5;
  TColor color = 255;
};
// Each triple matches its equation text when read as a·x + b·y + c = 0. For example, {2, -1, -1}
// gives 2x − y − 1 = 0, which is y = 2x − 1.
struct Line {
  double a, b, c;
  const char* equation;
  TColor color = 8421504;
};
struct Doc {
  QString name;
  double xmin, xmax, ymin, ymax;
  std::vector<Fn> functions;
  std::vector<Line> lines;
  // One string per line; the gallery page shows the first as its title and joins the rest below
  // it.
  QStringList comment;
};

bool write(const QString& folder, const Doc& d) {
  TTraceurfx plot;
  plot.resize(600, 400);
  plot.SetSuspended(true);
  plot.SetCouleurFond(15724527);
  plot.Plane().SetXRange(d.xmin, d.xmax);
  plot.Plane().SetYRange(d.ymin, d.ymax);
  plot.SetAutoGrad(true);
  for (const Fn& f : d.functions) {
    auto g = std::make_unique<TFonction>();
    g->SetFormula(f.formula);
    g->Domain = f.domain;
    g->A = f.a;
    g->B = f.b;
    g->Pen = ::Pen{f.color, 2, PenStyle::Solid};
    plot.Graphes().AddFonction(std::move(g));
  }
  for (const Line& l : d.lines) {
    auto g = std::make_unique<TDroite>();
    // The flag stays off while the coefficients and the given equation text are set. It is
    // switched back on before the line is added, so the saved line carries it on.
    g->AutoEquation = false;
    g->SetA(l.a);
    g->SetB(l.b);
    g->SetC(l.c);
    g->Equation = l.equation;
    g->AutoEquation = true;
    g->Pen = ::Pen{l.color, 1, PenStyle::Dash};
    plot.Graphes().AddDroite(std::move(g));
  }
  plot.Commentaire = d.comment;
  plot.CommentRightAligned = false;
  return plot.SaveToFile(QDir(folder).filePath(d.name + QStringLiteral(".cbl")));
}

int writeAll(const QString& folder, const std::vector<Doc>& docs) {
  QDir().mkpath(folder);
  int n = 0;
  // Each bool result adds 1 or 0, so 12 examples with one failed save return 11. mkpath's result
  // is not checked; a folder that cannot be made shows up only as failed saves.
  for (const Doc& d : docs) n += write(folder, d);
  return n;
}

// π/2, used for the asymptotes of tan and arctan; the equation texts spell out the same decimal.
constexpr double halfPi = 1.5707963267949;

} // namespace

QStringList GalleryItems() {
  // These ten strings match, in the same order, the names of the documents WriteGalleryDocuments
  // writes.
  return {"ln", "Exp", "Rac", "Abs", "Sin", "Cos", "Tan - Tg", "ArcSin", "ArcCos", "ArcTan - ArcTg"};
}

int WriteExampleDocuments(const QString& folder) {
  // There are twelve documents, each giving its name, then xmin, xmax, ymin and ymax, then
  // functions, lines and commentary. For ln and rac the domain b_PInf comes with a = 0, and a is
  // the bound whose field the editor enables for that kind.
  const std::vector<Doc> docs = {
      {"Polynome du second degre", -5, 6, -5, 8, {{"x^2-2x-3"}}, {},
       {"Parabole y = x^2-2x-3", "Racines -1 et 3, sommet (1 ; -4)."}},
      {"Polynome du troisieme degre", -4, 5, -10, 10, {{"x^3-x^2-5x+3"}}, {},
       {"f(x) = x^3-x^2-5x+3", "Trois racines r\u00e9elles ; la d\u00e9riv\u00e9e s'annule deux fois."}},
      {"Logarithme", -1, 10, -4, 4, {{"ln(x)", b_PInf, 0, 5}}, {{0, 1, 0, "y=0"}},
       {"Logarithme n\u00e9p\u00e9rien", "D\u00e9fini sur ]0 ; +\u221e[, ln(1) = 0."}},
      {"Exponentielle et tangente", -5, 4, -2, 8, {{"exp(x)"}}, {{1, -1, 1, "y=x+1"}},
       {"Exponentielle", "La tangente en 0 est la droite y = x+1."}},
      {"Sinus et cosinus", -7, 7, -2, 2, {{"sin(x)"}, {"cos(x)", IR, -5, 5, 16711680}}, {},
       {"Fonctions trigonom\u00e9triques", "sin en rouge, cos en bleu : p\u00e9riode 2\u03c0."}},
      {"Tangente", -4.71, 4.71, -6, 6, {{"tan(x)", a_b, -1.57, 1.57}},
       {{1, 0, -halfPi, "x=1.5707963267949"}, {1, 0, halfPi, "x=-1.5707963267949"}},
       {"Tangente sur ]-\u03c0/2 ; \u03c0/2[", "Asymptotes verticales en \u00b1\u03c0/2."}},
      {"Fonction homographique", -6, 8, -6, 8, {{"(2x+1)/(x-1)"}}, {{1, 0, -1, "x=1"}, {0, 1, -2, "y=2"}},
       {"f(x) = (2x+1)/(x-1)", "Asymptotes x = 1 et y = 2."}},
      {"Racine carree", -1, 10, -1, 4, {{"rac(x)", b_PInf, 0, 5}}, {},
       {"Racine carr\u00e9e", "D\u00e9finie sur [0 ; +\u221e[."}},
      {"Valeur absolue", -6, 8, -3, 6, {{"abs(x-1)-2"}}, {},
       {"f(x) = |x-1|-2", "Deux demi-droites de pentes -1 et 1."}},
      {"Droites", -6, 6, -6, 6, {}, {{2, -1, -1, "y=2x-1", 255}, {1, 1, -3, "y=-x+3", 16711680}, {1, 0, -2, "x=2", 32768}},
       {"Droites", "Trois droites et leurs \u00e9quations."}},
      {"Asymptote oblique", -6, 6, -8, 8, {{"x+1/x"}}, {{1, -1, 0, "y=x"}, {1, 0, 0, "x=0"}},
       {"f(x) = x+1/x", "Asymptote oblique y = x, asymptote verticale x = 0."}},
      {"Arctangente", -10, 10, -3, 3, {{"arctan(x)"}}, {{0, 1, -halfPi, "y=1.5707963267949"}, {0, 1, halfPi, "y=-1.5707963267949"}},
       {"Arctangente", "Asymptotes horizontales y = \u00b1\u03c0/2."}},
  };
  return writeAll(folder, docs);
}

int WriteGalleryDocuments(const QString& folder) {
  // There are ten pages, one for each GalleryItems name. None has a line, and arcsin and arccos
  // are restricted to a_b on [-1 ; 1].
  const std::vector<Doc> docs = {
      {"ln", -1, 10, -4, 4, {{"ln(x)", b_PInf, 0, 5}}, {},
       {"Logarithme n\u00e9p\u00e9rien : ln", "D\u00e9fini sur ]0 ; +\u221e[", "ln(1) = 0, ln(e) = 1", "(ln x)' = 1/x"}},
      {"Exp", -5, 4, -1, 8, {{"exp(x)"}}, {},
       {"Exponentielle : exp", "D\u00e9finie sur IR, strictement positive", "exp(0) = 1", "(exp x)' = exp x"}},
      {"Rac", -1, 10, -1, 4, {{"rac(x)", b_PInf, 0, 5}}, {},
       {"Racine carr\u00e9e : rac", "D\u00e9finie sur [0 ; +\u221e[", "(\u221ax)' = 1/(2\u221ax) pour x > 0"}},
      {"Abs", -5, 5, -1, 5, {{"abs(x)"}}, {},
       {"Valeur absolue : abs", "|x| = x pour x \u2265 0, -x sinon", "Non d\u00e9rivable en 0"}},
      {"Sin", -7, 7, -2, 2, {{"sin(x)"}}, {},
       {"Sinus : sin", "P\u00e9riodique de p\u00e9riode 2\u03c0, impaire", "(sin x)' = cos x"}},
      {"Cos", -7, 7, -2, 2, {{"cos(x)"}}, {},
       {"Cosinus : cos", "P\u00e9riodique de p\u00e9riode 2\u03c0, paire", "(cos x)' = -sin x"}},
      {"Tan - Tg", -4.71, 4.71, -6, 6, {{"tan(x)"}}, {},
       {"Tangente : tan (tg)", "P\u00e9riodique de p\u00e9riode \u03c0", "Non d\u00e9finie en \u03c0/2 + k\u03c0",
        "(tan x)' = 1 + tan\u00b2 x"}},
      {"ArcSin", -2, 2, -2, 2, {{"arcsin(x)", a_b, -1, 1}}, {},
       {"Arc sinus : arcsin", "D\u00e9finie sur [-1 ; 1], \u00e0 valeurs dans [-\u03c0/2 ; \u03c0/2]"}},
      {"ArcCos", -2, 2, -1, 4, {{"arccos(x)", a_b, -1, 1}}, {},
       {"Arc cosinus : arccos", "D\u00e9finie sur [-1 ; 1], \u00e0 valeurs dans [0 ; \u03c0]"}},
      {"ArcTan - ArcTg", -10, 10, -3, 3, {{"arctan(x)"}}, {},
       {"Arc tangente : arctan (arctg)", "D\u00e9finie sur IR, \u00e0 valeurs dans ]-\u03c0/2 ; \u03c0/2["}},
  };
  return writeAll(folder, docs);
}
