#pragma once
// A plot's document keys: one routine writes and one reads them for both the
// on-screen plot (TTraceurfx) and its off-screen twin (TVirtualTraceurfx),
// which offer the same property names.
#include "AnsiText.h"
#include "Graph_Unit.h"
#include "VuvFile.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <string>

namespace plotdoc {

// What the user is told about a document that could be read only in part.
inline QString partlyReadText(const QString& path) {
  return QStringLiteral("Le document \"%1\" est endommagé : il n'a pu être lu qu'en partie.").arg(path);
}

inline std::filesystem::path toPath(const QString& path) {
  return std::filesystem::path(path.toStdU16String());
}

inline int penStyleNumber(PenStyle s) { return static_cast<int>(s) & 0x7F; }
inline PenStyle penStyleFrom(int n) {
  return n >= 0 && n <= static_cast<int>(PenStyle::InsideFrame) ? static_cast<PenStyle>(n) : PenStyle::Solid;
}

template <class Plot>
TVuvFile buildDocument(const Plot& plot) {
  TVuvFile f;
  std::vector<std::u16string> comment;
  for (const QString& line : plot.Commentaire) comment.push_back(line.toStdU16String());
  f.SetComment(comment);
  f.PutBool("aligne_Cmtr", plot.CommentRightAligned);
  f.PutText("Prog", "Courbalis");
  f.PutBool("Axes_Show", plot.ShowAxes());
  f.PutFloat("Axes_Xmin", plot.Xmin());
  f.PutFloat("Axes_Xmax", plot.Xmax());
  f.PutFloat("Axes_Ymin", plot.Ymin());
  f.PutFloat("Axes_Ymax", plot.Ymax());
  f.PutBool("Axes_AutoGrad", plot.AutoGrad());
  f.PutBool("Axes_SmalGrad", plot.ShowGradSec());
  f.PutFloat("Axes_PasGraduX", plot.PasGraduX());
  f.PutFloat("Axes_PasGraduY", plot.PasGraduY());
  f.PutBool("Axes_ShowGrille", plot.ShowGrille());
  f.PutInt("Coleurs_Fond", static_cast<int32_t>(plot.CouleurFond()));
  f.PutInt("Coleurs_Axes", static_cast<int32_t>(plot.AxesColor()));
  const TGraphes& list = plot.Graphes();
  f.PutInt("Graphes_Count", list.Count());
  for (int i = 0; i < list.Count(); ++i) {
    const TGraphe* g = list.Graph(i);
    const std::string p = "Grph" + std::to_string(i);
    f.PutBool(p + "_visible", g->Visible);
    f.PutInt(p + "_PenC", static_cast<int32_t>(g->Pen.Color));
    f.PutInt(p + "_PenW", g->Pen.Width);
    f.PutInt(p + "_PenS", penStyleNumber(g->Pen.Style));
    if (g->Kind == GraphKindFonction) {
      const auto* fn = static_cast<const TFonction*>(g);
      f.PutText(p + "_Type", "fnc");
      f.PutText(p + "_Frml", Utf8ToAnsi(ParamsText(*fn)));
      f.PutInt(p + "_interv", static_cast<int32_t>(fn->Domain));
      f.PutFloat(p + "_min", fn->A);
      f.PutFloat(p + "_max", fn->B);
    } else {
      const auto* d = static_cast<const TDroite*>(g);
      f.PutText(p + "_Type", "drt");
      f.PutText(p + "_Eq", Utf8ToAnsi(d->Equation));
      f.PutFloat(p + "_a", d->A());
      f.PutFloat(p + "_b", d->B());
      f.PutFloat(p + "_c", d->C());
    }
  }
  return f;
}

// Both bounds of an axis through the plot's setters, in the order that lets
// a saved range lying wholly beyond the current one be restored exactly.
template <class Plot>
void applyRange(Plot& plot, double lo, double hi, bool alongX) {
  const double curHi = alongX ? plot.Xmax() : plot.Ymax();
  auto setLo = [&] { alongX ? plot.SetXmin(lo) : plot.SetYmin(lo); };
  auto setHi = [&] { alongX ? plot.SetXmax(hi) : plot.SetYmax(hi); };
  if (lo < curHi) setLo(), setHi();
  else setHi(), setLo();
}

inline void readPen(const TVuvFile& f, const std::string& p, TGraphe& g) {
  g.Visible = f.GetBool(p + "_visible", true);
  g.Pen.Color = static_cast<TColor>(f.GetInt(p + "_PenC", 0));
  const int w = f.GetInt(p + "_PenW", 1);
  // A width no pen has would only stall the drawing.
  g.Pen.Width = w >= 0 && w <= 100 ? w : 1;
  g.Pen.Style = penStyleFrom(f.GetInt(p + "_PenS", 0));
}

// Reads the keys into the plot (the commentary first emptied, the list
// emptied once the signature is right). False for a file that is not a
// plotter document (nothing else changes) or when reading fails midway
// (what was read stays).
template <class Plot>
bool loadDocument(Plot& plot, const TVuvFile& f) {
  plot.Commentaire.clear();
  plot.LoadedPartly = false;
  if (f.GetText("Prog", "") != "Courbalis") return false;
  plot.LoadedPartly = f.PartlyRead;
  const bool wasSuspended = plot.Suspended();
  plot.SetSuspended(true);
  bool ok = true;
  try {
    plot.Graphes().Clear();
    for (const auto& line : f.CommentLines) plot.Commentaire << QString::fromStdU16String(line);
    plot.CommentRightAligned = f.GetBool("aligne_Cmtr", true);
    plot.SetShowAxes(f.GetBool("Axes_Show", true));
    applyRange(plot, f.GetFloat("Axes_Xmin", -10), f.GetFloat("Axes_Xmax", 15), true);
    applyRange(plot, f.GetFloat("Axes_Ymin", -10), f.GetFloat("Axes_Ymax", 10), false);
    plot.SetAutoGrad(f.GetBool("Axes_AutoGrad", true));
    plot.SetShowGradSec(f.GetBool("Axes_SmalGrad", true));
    plot.SetPasGraduX(f.GetFloat("Axes_PasGraduX", 1));
    plot.SetPasGraduY(f.GetFloat("Axes_PasGraduY", 1));
    plot.SetShowGrille(f.GetBool("Axes_ShowGrille", false));
    plot.SetCouleurFond(static_cast<TColor>(f.GetInt("Coleurs_Fond", 16777215)));
    plot.SetAxesColor(static_cast<TColor>(f.GetInt("Coleurs_Axes", 0)));
    // Every object stored has several entries, so a count beyond the
    // number of entries is a damaged file: read no more than there can be.
    const int n = std::min<int64_t>(f.GetInt("Graphes_Count", -1), static_cast<int64_t>(f.OptionLines.size() / 3));
    for (int i = 0; i < n; ++i) {
      const std::string p = "Grph" + std::to_string(i);
      const bool isFunction = f.GetText(p + "_Type", "fnc") == "fnc";
      // In a document cut short, an object whose last entry is lost was cut
      // too: it and those after it are not made up from defaults.
      if (f.PartlyRead && !f.HasEntry("_D_" + p + (isFunction ? "_max" : "_c"))) break;
      if (isFunction) {
        auto fn = std::make_unique<TFonction>();
        readPen(f, p, *fn);
        const int d = f.GetInt(p + "_interv", 0);
        fn->Domain = d >= 0 && d <= 3 ? static_cast<TIntervalle>(d) : IR;
        fn->A = f.GetFloat(p + "_min", -5);
        fn->B = f.GetFloat(p + "_max", 5);
        fn->SetFormula(AnsiToUtf8(f.GetText(p + "_Frml", "0")));
        plot.Graphes().AddFonction(std::move(fn));
      } else {
        auto d = std::make_unique<TDroite>();
        readPen(f, p, *d);
        d->AutoEquation = false;
        d->SetA(f.GetFloat(p + "_a", 1));
        d->SetB(f.GetFloat(p + "_b", -1));
        d->SetC(f.GetFloat(p + "_c", 0));
        d->Equation = AnsiToUtf8(f.GetText(p + "_Eq", Utf8ToAnsi(d->BuildEquation())));
        d->AutoEquation = true;
        plot.Graphes().AddDroite(std::move(d));
      }
    }
  } catch (const std::exception&) {
    ok = false;
  }
  plot.SetSuspended(wasSuspended);
  plot.Redraw();
  if (plot.OnLoaded) plot.OnLoaded(&plot);
  return ok;
}

} // namespace plotdoc
