/*
 * Runs the windowless points mode. pointsCommandMain turns the arguments into a path through
 * parsePointsCommand. runPoints loads the document and refuses one that was read only in part.
 * pointsReport analyses the visible objects over the document's x range and builds a text report.
 * For each visible object the report gives its heading, then its own points, then its
 * intersections grouped by partner, using the local helpers to format numbers, points, intervals
 * and names. Bad arguments exit with 2 and a bad document with 1.
 */
#include "PointsCommandLine.h"

#include "AnalysisObject.h"
#include "FloatText.h"
#include "Graph_Unit.h"
#include "PlotDocument.h"
#include "PointsOfInterest.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

const QString Usage = QStringLiteral("usage : courbalis --points FICHIER.cbl");

// The program's number format; zero is written "0", never "-0".
QString number(double v) { return QString::fromStdString(formatGeneral(v == 0 ? 0.0L : static_cast<long double>(v), 15)); }

QString point(double x, double y) { return QStringLiteral("(%1 ; %2)").arg(number(x), number(y)); }

QString interval(double lo, double hi) { return QStringLiteral("[%1 ; %2]").arg(number(lo), number(hi)); }

// A name as the terminal can show it: the markup "\Delta" as the letter.
QString shownName(const TGraphe& g) {
  QString name = QString::fromStdString(g.Name);
  // The markup name "\Delta" becomes the Greek letter. Any other name with a leading backslash
  // only loses the backslash, so "\alpha" is shown as "alpha".
  if (name == QLatin1String("\\Delta")) name = QStringLiteral("Δ");
  else if (name.startsWith(QLatin1Char('\\'))) name.remove(0, 1);
  // A line's name is wrapped in parentheses, so a line named d is shown as "(d)".
  return g.Kind == GraphKindDroite ? QStringLiteral("(%1)").arg(name) : name;
}

QString domainText(const TFonction& f) {
  switch (f.Domain) {
  case a_b: return QStringLiteral("[%1 ; %2]").arg(number(f.A), number(f.B));
  case MInf_a: return QStringLiteral("]-∞ ; %1]").arg(number(f.B));
  case b_PInf: return QStringLiteral("[%1 ; +∞[").arg(number(f.A));
  // A domain of the whole real line gives empty text; heading appends a domain only when it is not
  // IR.
  case IR: break;
  }
  return {};
}

QString heading(const TGraphe& g) {
  if (g.Kind == GraphKindFonction) {
    const auto& f = static_cast<const TFonction&>(g);
    QString text = QStringLiteral("%1(x) = %2").arg(shownName(g), QString::fromStdString(f.Formula()));
    if (f.Domain != IR) text += QStringLiteral(" ; x ∈ ") + domainText(f);
    return text;
  }
  const auto& d = static_cast<const TDroite&>(g);
  return QStringLiteral("%1 : %2").arg(shownName(g), QString::fromStdString(d.Equation));
}

// Builds one report line for a point; `other` is the partner's shown name and is read only for
// intersections.
QString line(const analysis::PointOfInterest& p, const QString& other) {
  using analysis::PointKind;
  const QString label = QString::fromUtf8(PointKindLabel(p.Kind));
  switch (p.Kind) {
  case PointKind::Root: return label + QStringLiteral(" : x = ") + number(p.X);
  case PointKind::ZeroInterval: return label + QLatin1Char(' ') + interval(p.X, p.XHi);
  case PointKind::Intersection:
    // Two different ends mean the objects coincide over [X ; XHi] rather than meeting at a single
    // point.
    if (p.XHi != p.X)
      return QStringLiteral("%1 %2 : confondues pour x ∈ %3").arg(label, other, interval(p.X, p.XHi));
    return QStringLiteral("%1 %2 : %3").arg(label, other, point(p.X, p.Y));
  default: return label + QStringLiteral(" : ") + point(p.X, p.Y);
  }
}

} // namespace

bool parsePointsCommand(const QStringList& arguments, QString& document, QString& error) {
  // "--points FILE", or "--points=FILE" as every option of the program may
  // be written.
  QString path;
  if (arguments.size() == 2 && arguments[0] == QLatin1String("--points"))
    path = arguments[1];
  else if (arguments.size() == 1 && arguments[0].startsWith(QLatin1String("--points=")))
    path = arguments[0].mid(9);
  // Any other count or spelling of the arguments also leaves the path empty and gives the usage
  // text.
  if (path.isEmpty()) {
    error = Usage;
    return false;
  }
  document = path;
  return true;
}

QString pointsReport(plotdoc::Document& document) {
  // The visible objects the plotter draws, in the document's order; a
  // refused formula is named, not analysed.
  std::vector<analysis::PlotObject> objects;
  // `shown` holds every visible object for the report. `analysed` holds only those
  // AnalysisObjectOf accepted, kept parallel to `objects` so that an index in the results leads
  // back to its object.
  std::vector<TGraphe*> analysed; // the object of each entry of `objects`
  std::vector<TGraphe*> shown;
  for (auto& owned : document.Objects) {
    TGraphe* g = owned.get();
    if (!g || !g->Visible) continue;
    shown.push_back(g);
    std::optional<analysis::PlotObject> o = AnalysisObjectOf(*g);
    if (!o) continue;
    objects.push_back(std::move(*o));
    analysed.push_back(g);
  }
  // Points are searched only within the document's x range, Xmin to Xmax.
  const analysis::PointsResult result = analysis::FindPointsOfInterest(objects, document.Xmin, document.Xmax);

  QString out;
  for (TGraphe* g : shown) {
    out += heading(*g) + QLatin1Char('\n');
    if (g->Kind == GraphKindFonction) {
      const auto* f = static_cast<const TFonction*>(g);
      // A function with a fault prints its reason in place of any points.
      if (!f->Fault().empty()) {
        out += QStringLiteral("  non analysée : ") + QString::fromStdString(f->Fault()) + QLatin1Char('\n');
        continue;
      }
    }
    // The object's position in `analysed` is the index the results use for it in Object and Other.
    int index = 0;
    while (analysed[size_t(index)] != g)
      ++index;
    // Its own points, then its intersections in the order of the objects
    // met (each pair is found once, under the first of the two).
    QStringList own;
    // One bucket per other object, so intersections come out ordered by partner in document order,
    // not in the order the results list them.
    std::vector<std::vector<QString>> cuts(analysed.size());
    for (const analysis::PointOfInterest& p : result.Points) {
      if (p.Kind != analysis::PointKind::Intersection) {
        if (p.Object == index) own << line(p, {});
        continue;
      }
      // An intersection belongs to this object whether it is recorded under Object or under Other.
      // The partner is the other of the two, and -1 when neither is this object.
      const int other = p.Object == index ? p.Other : p.Other == index ? p.Object : -1;
      if (other < 0 || other >= int(analysed.size())) continue;
      cuts[size_t(other)].push_back(line(p, shownName(*analysed[size_t(other)])));
    }
    for (const auto& withOne : cuts)
      for (const QString& text : withOne)
        own << text;
    // MoreOf flags an object that has more points than those listed; it may be shorter than the
    // list of objects, hence the size check.
    const bool more = size_t(index) < result.MoreOf.size() && result.MoreOf[size_t(index)];
    if (own.isEmpty() && !more) own << QStringLiteral("aucun point remarquable dans la vue");
    if (more) own << QStringLiteral("… et d'autres");
    for (const QString& text : own)
      out += QStringLiteral("  ") + text + QLatin1Char('\n');
  }
  return out;
}

int runPoints(const QString& path, QString& out, QString& error) {
  plotdoc::Document document;
  if (const plotdoc::LoadResult read = plotdoc::loadFile(path, document); !read) {
    error = plotdoc::loadErrorText(read, path);
    return 1;
  }
  // The points of half a document would pass for those of the whole one.
  if (document.PartlyRead) {
    error = plotdoc::partlyReadText(path);
    return 1;
  }
  out = pointsReport(document);
  return 0;
}

int pointsCommandMain(int argc, char** argv) {
  QStringList arguments;
  // Skips argv[0], the program name, and decodes the rest in the local 8-bit encoding.
  for (int i = 1; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  QString path, error;
  if (!parsePointsCommand(arguments, path, error)) {
    std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    return 2;
  }
  // Nothing here draws or needs a display: no application object at all.
  std::setlocale(LC_NUMERIC, "C");
  QString out;
  const int code = runPoints(path, out, error);
  if (code != 0) {
    std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    return code;
  }
  std::fputs(out.toUtf8().constData(), stdout);
  // A failed flush means the report may not all have been written, so the status becomes 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
