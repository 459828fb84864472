// Writes the example window files shipped in "Exemples" next to the program:
// classic curves a teacher shows, each written by the program's own writer.
#include "CurveState.h"
#include "GCAire.h"
#include "GCCourbe.h"
#include "GCL.h"
#include "RvcFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace relvista;

namespace {

// One example window. Its fields are filled in declaration order by the aggregate initialisers
// below, so the trailing members (xstep, ystep, areas) keep their defaults when an entry stops
// early.
struct Example {
  const char* file;
  const char* caption;
  const char* xmin;
  const char* xmax;
  const char* ymin;
  const char* ymax;
  bool ortho;
  // One curve of an example. `kind` is the letter given to CreateCurve. `more` runs after every
  // common field has been set, so it can override them.
  struct Curve {
    char kind;
    const char* name;
    const char* l1;
    const char* l2;
    const char* start;
    const char* end;
    const char* step;
    TColor colour;
    // Copied into Params[0] only when its first character is not the terminator.
    const char* a; // parameter a, "" for none
    std::function<void(GCCourbe&)> more = nullptr; // the fields of the other kinds
  };
  std::vector<Curve> curves;
  const char* text; // a free text, "" for none
  // Null keeps the graduation steps that main sets from the ranges; a given text replaces them
  // afterwards.
  const char* xstep = nullptr; // graduation steps, when not the usual ones
  const char* ystep = nullptr;
  // Areas painted under the curves, made from their number.
  std::vector<std::function<std::unique_ptr<GCAire>(int number)>> areas = {};
};

// Colours picked by index 0 to 5 in the entries below.
const TColor kColours[] = {0x0000C0, 0xC00000, 0x008000, 0x0080FF, 0x800080, 0x808000};

} // namespace

// Needs the folder as its only argument and writes into FOLDER/Exemples, made with mkpath when it
// is missing. It returns 2 on a wrong call, 1 when the data file or any window file cannot be
// written, and 0 once every example is written.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: relvista_examples FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Exemples");
  QDir().mkpath(folder);
  CurveState.WorkFolder = QDir::tempPath().toStdString();

  // The point cloud's data travel inside its window file.
  const QString cloud = QDir::tempPath() + QStringLiteral("/Taille et masse.txt");
  {
    // The inner block's end destroys the QFile, closing it before any example is written. The
    // point cloud's curve then only holds this path.
    QFile f(cloud);
    if (!f.open(QIODevice::WriteOnly)) {
      std::fprintf(stderr, "cannot write %s\n", cloud.toLocal8Bit().constData());
      return 1;
    }
    // One point per CRLF-ended line, with fields split by ';'.
    f.write("1.52;48\r\n1.58;55\r\n1.61;53\r\n1.65;60\r\n1.70;63\r\n1.72;70\r\n1.78;72\r\n1.85;80;hd\r\n");
  }
  const std::string cloudPath = cloud.toStdString();

  // Non-ASCII text is written as UTF-8 byte escapes. A literal is split where the next letter is a
  // hex digit, as in "\xC3\xAF" "de": otherwise 'd' and 'e' would be read as part of the escape.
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
      {"Equation diff\xC3\xA9rentielle.rvc", "Oscillateur amorti y'' = -0,2 y' - y", "-2", "20", "-2.5", "2.5", false,
       {{'E', "oscill", "-0.2*Y'-Y", "", "-2", "20", "0.05", kColours[0], "",
         [](GCCourbe& c) {
           // A reference dynamic_cast throws std::bad_cast if the 'E' kind did not make a GCE.
           // This order-2 equation fills condition entries 0 to 2.
           auto& e = dynamic_cast<GCE&>(c);
           e.Ordre = 2;
           // The condition values are formula texts, like the ranges and steps.
           e.Conditions[0] = "0";
           e.Conditions[1] = "2";
           e.Conditions[2] = "0";
         }},
        {'E', "enveloppe", "-0.1*Y", "", "-2", "20", "0.05", 0x808080, "",
         [](GCCourbe& c) {
           auto& e = dynamic_cast<GCE&>(c);
           e.Ordre = 1;
           e.Conditions[1] = "2";
           // These override the Epaisseur of 2 that main sets before calling `more`.
           e.Style = 1;
           e.Epaisseur = 1;
         }}},
       "y(0) = 2 ; y'(0) = 0"},
      {"Coniques.rvc", "Ellipse x\xC2\xB2+4y\xC2\xB2=4 et hyperbole x\xC2\xB2-y\xC2\xB2=1", "-4", "4", "-3", "3", true,
       {{'I', "ellipse", "", "", "-3", "3", "0.02", kColours[2], "",
         [](GCCourbe& c) {
           auto& i = dynamic_cast<GCI&>(c);
           // Both conics use SousType 2 with six coefficient texts.
           i.SousType = 2;
           i.Coefficients = {"1", "0", "4", "0", "0", "-4"};
         }},
        {'I', "hyperbole", "", "", "-10", "10", "0.01", kColours[1], "",
         [](GCCourbe& c) {
           auto& i = dynamic_cast<GCI&>(c);
           i.SousType = 2;
           i.Coefficients = {"1", "0", "-1", "0", "0", "-1"};
         }}},
       ""},
      {"Nuage de points.rvc", "Taille (m) et masse (kg)", "1.4", "1.95", "40", "90", false,
       {{'L', "nuage", "", "", "", "", "", kColours[4], "",
         [cloudPath](GCCourbe& c) {
           // Libelle1 carries the data file's path. Connecte 0 keeps the points unjoined, drawn by
           // the marker settings below.
           c.Libelle1 = cloudPath;
           c.Connecte = 0;
           c.Point.Forme = 3;
           c.Point.Epaisseur = 4;
           c.Point.Rempli = 1;
           c.Point.Couleur = kColours[4];
         }}},
       "", "0.1", "10"},
      {"Ensemble de Mandelbrot.rvc", "Ensemble de Mandelbrot", "-2.5", "1", "-1.5", "1.5", false, {}, "", "0.5",
       "0.5",
       {[](int number) {
         // Made through make_unique and returned as its GCAire base, with the number main passes
         // in.
         auto m = std::make_unique<GCProcDyn>('M', number, 1);
         m->Seuil = "4";
         m->NbIterations = 100;
         return std::unique_ptr<GCAire>(std::move(m));
       }}},
      {"Syst\xC3\xA8me d'in\xC3\xA9quations.rvc", "R\xC3\xA9gion y<4-x\xC2\xB2, y>x-2, x>-1", "-3", "4", "-4", "5",
       true,
       {{'Y', "parabole", "4-X^2", "", "-3", "4", "0.05", kColours[1], ""},
        {'Y', "droite", "X-2", "", "-3", "4", "0.1", kColours[0], ""}},
       "y < 4 - x\xC2\xB2 ; y > x - 2 ; x > -1",
       nullptr,
       nullptr,
       {[](int number) {
         auto a = std::make_unique<GCAire>(number, 1);
         a->Relations = {"Y<4-X^2", "Y>X-2", "X>-1"};
         // The relations are formula texts, like the curves' formulas.
         a->StyleBrosse = 7; // "Quadrillage diagonal": the axes and the grid stay visible
         a->Couleur = kColours[2];
         return a;
       }}},
  };

  // One counter numbers every curve and area of every example, pre-incremented before each use.
  // The five parabolas take 1 to 5, the cardioid 6, the two Lissajous-to-ellipse curves 7 and 8,
  // and so on.
  int number = 0;
  for (const Example& e : examples) {
    RvcWindow w;
    w.MenuFile = "Menus\\defaut.txt";
    w.Caption = e.caption;
    w.Left = 0, w.Top = 0, w.Width = 560, w.Height = 520;
    w.Frame = GCRepere(1, 540, 480);
    w.Frame.setRanges(e.xmin, e.xmax, e.ymin, e.ymax);
    // A range written with PI graduates by PI/2 from xmin. For "-2*PI" the ticks fall on -2*PI,
    // -3*PI/2, and so on. Every other range starts at xmin with the frame's own horizontal step.
    if (std::string(e.xmin).find("PI") != std::string::npos) {
      w.Frame.GrH.Debut = e.xmin;
      w.Frame.GrH.Pas1 = "PI/2";
    } else {
      w.Frame.GrH.Debut = e.xmin;
    }
    w.Frame.GrV.Debut = e.ymin;
    w.Frame.GrV.Pas1 = "1";
    w.Frame.Ortho = e.ortho ? 1 : 0;
    // Applied last so they win. The point cloud's "0.1" and "10" replace the step of 1 set just
    // above.
    if (e.xstep) w.Frame.GrH.Pas1 = e.xstep;
    if (e.ystep) w.Frame.GrV.Pas1 = e.ystep;
    std::vector<std::unique_ptr<GCCourbe>> curves;
    for (const auto& c : e.curves) {
      // CreateCurve is given the kind letter and the next number.
      std::unique_ptr<GCCourbe> made = CreateCurve(c.kind, ++number, 1);
      made->setName(c.name);
      // Labels and domain go only to curves that are a GCY; the 'L' and 'I' curves skip this
      // block.
      if (auto* y = dynamic_cast<GCY*>(made.get())) {
        y->setLabels(c.l1, c.l2);
        y->Debut = c.start;
        y->Fin = c.end;
        y->Pas = c.step;
      }
      made->Couleur = c.colour;
      made->Epaisseur = 2;
      if (*c.a) made->Params[0] = c.a;
      if (c.more) c.more(*made);
      // The window gets raw pointers while `curves` keeps ownership. Both live until the end of
      // this iteration, after SaveRvcLines has written them.
      w.CurvesOut.push_back(made.get());
      curves.push_back(std::move(made));
    }
    // Each area maker receives the next number, so areas continue the counter after the example's
    // curves.
    std::vector<std::unique_ptr<GCAire>> areas;
    for (const auto& make : e.areas) {
      areas.push_back(make(++number));
      w.AreasOut.push_back(areas.back().get());
    }
    // A local whose address goes into TextsOut. It stays valid because the write happens before
    // the iteration ends.
    GCTexte text;
    if (*e.text) {
      text.Modele = e.text;
      text.Fonte.Size = 12;
      // The position is formula text scaled from the ranges. For the parabolas this gives "-5*0.9"
      // and "5*0.9", near the top-left corner.
      text.setWorldPosition(std::string(e.xmin) + "*0.9", std::string(e.ymax) + "*0.9");
      w.TextsOut.push_back(&text);
    }
    std::string error;
    const std::string path = (folder + QLatin1Char('/') + QString::fromUtf8(e.file)).toStdString();
    // The first failing file stops the run; files already written stay in the folder.
    if (!SaveRvcLines(path, WriteRvcWindow(w), error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
