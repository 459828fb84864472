// Writes the example window files shipped in "Exemples" next to the program:
// classic curves a teacher shows, each written by the program's own writer.
#include "CurveState.h"
#include "GCCourbe.h"
#include "RvcFile.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <memory>
#include <vector>

using namespace relvista;

namespace {

struct Example {
  const char* file;
  const char* caption;
  const char* xmin;
  const char* xmax;
  const char* ymin;
  const char* ymax;
  bool ortho;
  struct Curve {
    char kind;
    const char* name;
    const char* l1;
    const char* l2;
    const char* start;
    const char* end;
    const char* step;
    TColor colour;
    const char* a; // parameter a, "" for none
  };
  std::vector<Curve> curves;
  const char* text; // a free text, "" for none
};

const TColor kColours[] = {0x0000C0, 0xC00000, 0x008000, 0x0080FF, 0x800080, 0x808000};

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: relvista_examples FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Exemples");
  QDir().mkpath(folder);
  CurveState.WorkFolder = QDir::tempPath().toStdString();

  std::vector<Example> examples = {
      {"Famille de paraboles.rvc", "Paraboles y=ax\xC2\xB2 (a de -2 \xC3\xA0 2)", "-5", "5", "-5", "5", true,
       {{'Y', "fn1", "A*X^2", "", "-5", "5", "0.05", kColours[0], "-2"},
        {'Y', "fn1_1", "A*X^2", "", "-5", "5", "0.05", kColours[1], "-1"},
        {'Y', "fn1_2", "A*X^2", "", "-5", "5", "0.05", kColours[2], "0"},
        {'Y', "fn1_3", "A*X^2", "", "-5", "5", "0.05", kColours[3], "1"},
        {'Y', "fn1_4", "A*X^2", "", "-5", "5", "0.05", kColours[4], "2"}},
       "$y=ax^{2}$"},
      {"Cardio\xC3\xAF" "de.rvc", "Cardio\xC3\xAF" "de en polaire", "-1", "3", "-2", "2", true,
       {{'P', "cardio", "1+cos(T)", "T", "-PI", "PI", "0.02", kColours[1], ""}},
       "rho = 1 + cos(t)"},
      {"Lissajous.rvc", "Courbe de Lissajous", "-1.5", "1.5", "-1.5", "1.5", true,
       {{'T', "lissa", "sin(3*T)", "cos(2*T)", "0", "2*PI", "0.01", kColours[0], ""}},
       "x = sin(3t) ; y = cos(2t)"},
      {"Ellipse.rvc", "Ellipse x\xC2\xB2/9+y\xC2\xB2/4=1", "-4", "4", "-3", "3", true,
       {{'T', "ellipse", "3*cos(T)", "2*sin(T)", "-PI", "PI", "0.02", kColours[2], ""}},
       "x\xC2\xB2/9 + y\xC2\xB2/4 = 1"},
      {"Sinus et sa d\xC3\xA9riv\xC3\xA9" "e.rvc", "sin et sa d\xC3\xA9riv\xC3\xA9" "e cos", "-2*PI", "2*PI", "-1.5", "1.5",
       false,
       {{'Y', "sinus", "sin(X)", "", "-2*PI", "2*PI", "0.05", kColours[0], ""},
        {'Y', "derivee", "cos(X)", "", "-2*PI", "2*PI", "0.05", kColours[1], ""}},
       "(sin x)' = cos x"},
      {"Exponentielle et logarithme.rvc", "exp et ln, sym\xC3\xA9triques par rapport \xC3\xA0 y=x", "-4", "6", "-4", "6",
       true,
       {{'Y', "expo", "exp(X)", "", "-4", "2", "0.02", kColours[0], ""},
        {'Y', "loga", "ln(X)", "", "0.01", "6", "0.01", kColours[1], ""},
        {'Y', "bissec", "X", "", "-4", "6", "1", 0x808080, ""}},
       ""},
      {"Rosace.rvc", "Rosace \xC3\xA0 huit p\xC3\xA9tales", "-1.2", "1.2", "-1.2", "1.2", true,
       {{'P', "rosace", "cos(4*T)", "T", "0", "2*PI", "0.01", kColours[4], ""}},
       ""},
      {"Spirale d'Archim\xC3\xA8" "de.rvc", "Spirale d'Archim\xC3\xA8" "de", "-4", "4", "-4", "4", true,
       {{'P', "spirale", "T/5", "T", "0", "6*PI", "0.02", kColours[3], ""}},
       ""},
      {"Astro\xC3\xAF" "de.rvc", "Astro\xC3\xAF" "de", "-1.5", "1.5", "-1.5", "1.5", true,
       {{'T', "astroide", "cos(T)^3", "sin(T)^3", "-PI", "PI", "0.01", kColours[5], ""}},
       ""},
      {"Cyclo\xC3\xAF" "de.rvc", "Cyclo\xC3\xAF" "de", "-1", "13", "-1", "3", true,
       {{'T', "cycloide", "T-sin(T)", "1-cos(T)", "0", "4*PI", "0.02", kColours[0], ""}},
       ""},
      {"Courbe x=f(y).rvc", "x = y\xC2\xB3 - y", "-3", "3", "-2", "2", false,
       {{'X', "cubique", "Y^3-Y", "", "-2", "2", "0.02", kColours[2], ""}},
       ""},
      {"Courbes de Gauss.rvc", "Densit\xC3\xA9s de Gauss ; \xC3\xA9" "carts types 0,5 ; 1 ; 2", "-5", "5", "-0.1", "0.9", false,
       {{'Y', "gauss", "exp(-X^2/(2*A^2))/(A*rac(2*PI))", "", "-5", "5", "0.02", kColours[0], "0.5"},
        {'Y', "gauss_1", "exp(-X^2/(2*A^2))/(A*rac(2*PI))", "", "-5", "5", "0.02", kColours[1], "1"},
        {'Y', "gauss_2", "exp(-X^2/(2*A^2))/(A*rac(2*PI))", "", "-5", "5", "0.02", kColours[2], "2"}},
       ""},
  };

  int number = 0;
  for (const Example& e : examples) {
    RvcWindow w;
    w.MenuFile = "Menus\\defaut.txt";
    w.Caption = e.caption;
    w.Left = 0, w.Top = 0, w.Width = 560, w.Height = 520;
    w.Frame = GCRepere(1, 540, 480);
    w.Frame.setRanges(e.xmin, e.xmax, e.ymin, e.ymax);
    if (std::string(e.xmin).find("PI") != std::string::npos) {
      w.Frame.GrH.Debut = e.xmin;
      w.Frame.GrH.Pas1 = "PI/2";
    } else {
      w.Frame.GrH.Debut = e.xmin;
    }
    w.Frame.GrV.Debut = e.ymin;
    w.Frame.GrV.Pas1 = "1";
    w.Frame.Ortho = e.ortho ? 1 : 0;
    std::vector<std::unique_ptr<GCY>> curves;
    for (const auto& c : e.curves) {
      auto y = std::make_unique<GCY>(c.kind, ++number, 1);
      y->setName(c.name);
      y->setLabels(c.l1, c.l2);
      y->Debut = c.start;
      y->Fin = c.end;
      y->Pas = c.step;
      y->Couleur = c.colour;
      y->Epaisseur = 2;
      if (*c.a) y->Params[0] = c.a;
      w.CurvesOut.push_back(y.get());
      curves.push_back(std::move(y));
    }
    GCTexte text;
    if (*e.text) {
      text.Modele = e.text;
      text.Fonte.Size = 12;
      text.setWorldPosition(std::string(e.xmin) + "*0.9", std::string(e.ymax) + "*0.9");
      w.TextsOut.push_back(&text);
    }
    std::string error;
    const std::string path = (folder + QLatin1Char('/') + QString::fromUtf8(e.file)).toStdString();
    if (!SaveRvcLines(path, WriteRvcWindow(w), error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
