#pragma once
// A plot's document keys: one routine writes and one reads them for both the
// on-screen plot (TTraceurfx) and its off-screen twin (TVirtualTraceurfx),
// which offer the same property names.
//
// Loading is done in two steps so that a load that fails leaves the plot as
// it was: the file is read into a new Document (readFile, readDocument, or
// both at once with loadFile), and only a Document read whole is handed to
// the plot (applyDocument). loadDocument does both for callers that have the
// streams already. The non-template parts are in TraceurfxFile.cpp.
#include "AnsiText.h"
#include "Graph_Unit.h"
#include "VuvFile.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace plotdoc {

// What the user is told about a document that could be read only in part.
inline QString partlyReadText(const QString& path) {
  return QStringLiteral("Le document \"%1\" est endommagé : il n'a pu être lu qu'en partie.").arg(path);
}

// What the user is told about the functions of a document that are not drawn
// because the function editor would refuse them (an unknown name that would
// stand for x, a domain [a ; b] with a >= b): each one named with its
// formula and the reason. Empty when every function is drawn as written.
QString refusedFunctionsText(const TGraphes& graphes);

inline std::filesystem::path toPath(const QString& path) {
  return std::filesystem::path(path.toStdU16String());
}

inline int penStyleNumber(PenStyle s) { return static_cast<int>(s) & 0x7F; }
inline PenStyle penStyleFrom(int n) {
  return n >= 0 && n <= static_cast<int>(PenStyle::InsideFrame) ? static_cast<PenStyle>(n) : PenStyle::Solid;
}

// The name of object i ("f", "g", "\Delta", ...) is stored under the text key
// "Grph" i "_Nom" (so _S_Grph0_Nom), written after the object's other keys:
//
//   _S_Grph0_Nom
//   g
//   //
//
// It came after the first documents: a document without it gives its objects
// the names they always had ("f" for a function, "D" for a line), and a
// reader that does not know it never asks for it, so it is skipped there (a
// key is only ever looked up by its own name, and the value, which begins
// with a letter or "\", can never be taken for a key). A name that is not a
// valid one (below) is neither written nor read: the object keeps its default.
inline constexpr const char* NameKeySuffix = "_Nom";
// The areas (TAire) are stored the same way, after the objects: the integer
// "Aires_Count", then for each area i the integers "Aire" i "_f" and "_g"
// (the indices of its functions, -1 for the x axis) and the reals "_a" and
// "_b" (its bounds). An area naming an object that is not a function of the
// document, or with bounds that are not finite, is not read. The primitives
// (TPrimitive) follow: the integer "Primitives_Count", then for each
// primitive i the integer "Primitive" i "_f" and the real "_a".
inline constexpr int MaxAires = 1000;
// The longest name kept (in characters); the editors offer names of one
// letter and "\Delta".
inline constexpr int MaxNameLength = 16;
// Whether a name (UTF-8) can be stored and shown: 1 to MaxNameLength
// characters; first a letter (ASCII or Latin-1, as Windows-1252 holds them)
// or a markup command ("\" and ASCII letters, such as "\Delta"), then
// letters, digits, primes "'" and one-character subscripts ("_" followed by
// a letter or a digit). No blank, brace, control character or line end: the
// name is written as one line of the document and typeset in captions.
bool validName(const std::string& utf8);

// Why a document could not be read.
enum class LoadError : uint8_t {
  None,
  Missing,      // nothing at that path
  Folder,       // a folder (whatever its name)
  NotAFile,     // a device, a pipe, a socket: not opened
  Unreadable,   // the system refused to read it; Errno says why
  NotADocument, // not a container, or a container without the "Prog" signature
  Damaged,      // a container cut short before its signature could be read
};
struct LoadResult {
  LoadError Error = LoadError::None;
  int Errno = 0; // with Unreadable
  explicit operator bool() const { return Error == LoadError::None; }
};
// The French message for a failed load, every path that opens documents
// alike: "Fichier introuvable !" only for a path where there is nothing;
// otherwise that it is not a Courbalis document, or cannot be read, and why,
// followed by the path on a line of its own (when one is given).
QString loadErrorText(const LoadResult& result, const QString& shownPath = {});

// A document read from its keys and not yet shown.
struct Document {
  QStringList Commentaire;
  bool CommentRightAligned = true;
  bool ShowAxes = true;
  double Xmin = -10, Xmax = 15, Ymin = -10, Ymax = 10;
  bool AutoGrad = true;
  bool ShowGradSec = true;
  double PasGraduX = 1, PasGraduY = 1;
  bool ShowGrille = false;
  TColor CouleurFond = 16777215;
  TColor AxesColor = 0;
  std::vector<std::unique_ptr<TGraphe>> Objects;
  std::vector<TAire> Aires;
  std::vector<TPrimitive> Primitives;
  bool PartlyRead = false; // a damaged document read as far as it could be
};

// Reads the file's two streams. Only a regular file is opened: a missing
// path, a folder (even one named "x.cbl") or a device fail before any read.
LoadResult readFile(const QString& path, TVuvFile& f);
// Reads the keys into `d` (a new one). Fails, `d` then being of no use, for
// streams without the signature.
LoadResult readDocument(const TVuvFile& f, Document& d);
// Both.
LoadResult loadFile(const QString& path, Document& d);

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
    // Last, so that the object's last entry of the earlier documents still
    // tells whether a document cut short holds the object whole.
    if (validName(g->Name)) f.PutText(p + NameKeySuffix, Utf8ToAnsi(g->Name));
  }
  // The areas came after the first documents: under keys of their own,
  // after every object, which a reader that does not know them never asks
  // for (AiresKeysText).
  if (!list.Aires.empty()) f.PutInt("Aires_Count", static_cast<int32_t>(list.Aires.size()));
  for (size_t i = 0; i < list.Aires.size(); ++i) {
    const TAire& a = list.Aires[i];
    const std::string p = "Aire" + std::to_string(i);
    f.PutInt(p + "_f", a.Function);
    f.PutInt(p + "_g", a.Other);
    f.PutFloat(p + "_a", a.A);
    f.PutFloat(p + "_b", a.B);
  }
  if (!list.Primitives.empty()) f.PutInt("Primitives_Count", static_cast<int32_t>(list.Primitives.size()));
  for (size_t i = 0; i < list.Primitives.size(); ++i) {
    const std::string p = "Primitive" + std::to_string(i);
    f.PutInt(p + "_f", list.Primitives[i].Function);
    f.PutFloat(p + "_a", list.Primitives[i].A);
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

// Hands a document read whole to the plot, which takes its view, objects and
// commentary, redraws and fires OnLoaded. `d` is left empty.
template <class Plot>
void applyDocument(Plot& plot, Document&& d) {
  const bool wasSuspended = plot.Suspended();
  plot.SetSuspended(true);
  plot.Graphes().Clear();
  plot.Commentaire = std::move(d.Commentaire);
  plot.CommentRightAligned = d.CommentRightAligned;
  plot.LoadedPartly = d.PartlyRead;
  plot.SetShowAxes(d.ShowAxes);
  applyRange(plot, d.Xmin, d.Xmax, true);
  applyRange(plot, d.Ymin, d.Ymax, false);
  plot.SetAutoGrad(d.AutoGrad);
  plot.SetShowGradSec(d.ShowGradSec);
  plot.SetPasGraduX(d.PasGraduX);
  plot.SetPasGraduY(d.PasGraduY);
  plot.SetShowGrille(d.ShowGrille);
  plot.SetCouleurFond(d.CouleurFond);
  plot.SetAxesColor(d.AxesColor);
  for (auto& g : d.Objects) plot.Graphes().AddGraph(std::move(g));
  d.Objects.clear();
  plot.Graphes().Aires = std::move(d.Aires);
  d.Aires.clear();
  plot.Graphes().Primitives = std::move(d.Primitives);
  d.Primitives.clear();
  plot.SetSuspended(wasSuspended);
  plot.Redraw();
  if (plot.OnLoaded) plot.OnLoaded(&plot);
}

// Reads the keys into a new document and, when that succeeds, hands it to
// the plot. False for streams that are not a plotter document: the plot is
// then left exactly as it was (view, objects, commentary, LoadedPartly).
template <class Plot>
bool loadDocument(Plot& plot, const TVuvFile& f) {
  Document d;
  if (!readDocument(f, d)) return false;
  applyDocument(plot, std::move(d));
  return true;
}

} // namespace plotdoc
