// Saving and loading the plot view's document, and the reading that every
// opening of a document goes through (PlotDocument.h).
#include "PlotDocument.h"
#include "SystemErrorText.h"
#include "Traceurfx.h"

#include <QDir>

#include <algorithm>
#include <cmath>

#include <cerrno>
#include <new>
#include <system_error>

namespace plotdoc {

namespace {

bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isNameLetter(QChar c) {
  // Latin-1 letters are what Windows-1252 holds beside ASCII (× and ÷ are
  // not letters).
  return isAsciiLetter(c.unicode()) || (c.unicode() >= 0xC0 && c.unicode() <= 0xFF && c.isLetter());
}
bool isAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

void readCommon(const TVuvFile& f, const std::string& p, TGraphe& g) {
  g.Visible = f.GetBool(p + "_visible", true);
  g.Pen.Color = static_cast<TColor>(f.GetInt(p + "_PenC", 0));
  const int w = f.GetInt(p + "_PenW", 1);
  // A width no pen has would only stall the drawing.
  g.Pen.Width = w >= 0 && w <= 100 ? w : 1;
  g.Pen.Style = penStyleFrom(f.GetInt(p + "_PenS", 0));
  // The name is text from outside: kept only when it is one a caption can
  // show; otherwise (and in the documents written before the key) the
  // object keeps its default name.
  const std::string name = AnsiToUtf8(f.GetText(p + NameKeySuffix, std::string()));
  if (validName(name)) g.Name = name;
}

} // namespace

bool validName(const std::string& utf8) {
  if (utf8.empty() || utf8.size() > static_cast<size_t>(4 * MaxNameLength)) return false;
  const QString name = QString::fromStdString(utf8);
  // A text that is not UTF-8 comes back with replacement characters, which
  // are not letters: refused below.
  const qsizetype n = name.size();
  if (n == 0 || n > MaxNameLength) return false;
  qsizetype i = 0;
  if (name[0] == u'\\') {
    // One markup command, such as \Delta.
    i = 1;
    if (i >= n || !isAsciiLetter(name[i].unicode())) return false;
    while (i < n && isAsciiLetter(name[i].unicode())) ++i;
  } else {
    if (!isNameLetter(name[0])) return false;
    i = 1;
  }
  for (; i < n; ++i) {
    const QChar c = name[i];
    if (isNameLetter(c) || isAsciiDigit(c) || c == u'\'') continue;
    if (c == u'_' && i + 1 < n && (isNameLetter(name[i + 1]) || isAsciiDigit(name[i + 1]))) {
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

QString refusedFunctionsText(const TGraphes& graphes) {
  QString list;
  for (int i = 0; i < graphes.Count(); ++i) {
    const auto* f = dynamic_cast<const TFonction*>(graphes.Graph(i));
    if (!f || f->Fault().empty()) continue;
    list += QStringLiteral("\n• %1(x) = %2 : %3")
                .arg(QString::fromStdString(f->Name), QString::fromStdString(f->Formula()),
                     QString::fromStdString(f->Fault()));
  }
  if (list.isEmpty()) return {};
  return QStringLiteral("Ces fonctions du document ne sont pas tracées, leur formule ou leur domaine "
                        "n'étant pas valable :") +
         list + QStringLiteral("\nCorrigez-les avec « Editer ».");
}

QString loadErrorText(const LoadResult& result, const QString& shownPath) {
  auto withPath = [&](const QString& text) {
    return shownPath.isEmpty() ? text + QLatin1Char('.') : text + QStringLiteral(" :\n") + shownPath;
  };
  switch (result.Error) {
  case LoadError::None:
    return {};
  case LoadError::Missing:
    return QStringLiteral("Fichier introuvable !");
  case LoadError::Folder:
    return withPath(QStringLiteral("Ce n'est pas un document Courbalis mais un dossier"));
  case LoadError::NotAFile:
    return withPath(QStringLiteral("Ce n'est pas un document Courbalis mais un fichier spécial (périphérique ou tube)"));
  case LoadError::Unreadable: {
    QString reason = frenchReasonForErrno(result.Errno);
    if (reason.isEmpty()) reason = QStringLiteral("erreur de lecture");
    return withPath(QStringLiteral("Impossible de lire ce fichier (%1)").arg(reason));
  }
  case LoadError::NotADocument:
    return withPath(QStringLiteral("Ce fichier n'est pas un document Courbalis"));
  case LoadError::Damaged:
    return withPath(QStringLiteral("Ce document Courbalis est endommagé et n'a pu être lu"));
  }
  return {};
}

LoadResult readFile(const QString& path, TVuvFile& f) {
  const std::filesystem::path p = toPath(path);
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(p, ec);
  // Nothing is opened that is not a regular file: opening a pipe would wait
  // for a writer for ever.
  if (st.type() == std::filesystem::file_type::not_found || path.isEmpty()) return {LoadError::Missing};
  if (ec) return {LoadError::Unreadable, ec.value()};
  if (st.type() == std::filesystem::file_type::directory) return {LoadError::Folder};
  if (st.type() != std::filesystem::file_type::regular) return {LoadError::NotAFile};
  int err = 0;
  if (f.LoadFile(p, &err)) return {};
  switch (err) {
  case 0:
    return {LoadError::NotADocument};
  case ENOENT:
  case ENOTDIR:
    return {LoadError::Missing}; // gone since it was looked at
  case EISDIR:
    return {LoadError::Folder};
  default:
    return {LoadError::Unreadable, err};
  }
}

LoadResult readDocument(const TVuvFile& f, Document& d) {
  if (f.GetText("Prog", "") != "Courbalis")
    return {f.PartlyRead ? LoadError::Damaged : LoadError::NotADocument};
  try {
    d.PartlyRead = f.PartlyRead;
    d.Commentaire.clear();
    for (const auto& line : f.CommentLines) d.Commentaire << QString::fromStdU16String(line);
    d.CommentRightAligned = f.GetBool("aligne_Cmtr", true);
    d.ShowAxes = f.GetBool("Axes_Show", true);
    d.Xmin = f.GetFloat("Axes_Xmin", -10);
    d.Xmax = f.GetFloat("Axes_Xmax", 15);
    d.Ymin = f.GetFloat("Axes_Ymin", -10);
    d.Ymax = f.GetFloat("Axes_Ymax", 10);
    d.AutoGrad = f.GetBool("Axes_AutoGrad", true);
    d.ShowGradSec = f.GetBool("Axes_SmalGrad", true);
    d.PasGraduX = f.GetFloat("Axes_PasGraduX", 1);
    d.PasGraduY = f.GetFloat("Axes_PasGraduY", 1);
    d.ShowGrille = f.GetBool("Axes_ShowGrille", false);
    d.CouleurFond = static_cast<TColor>(f.GetInt("Coleurs_Fond", 16777215));
    d.AxesColor = static_cast<TColor>(f.GetInt("Coleurs_Axes", 0));
    // Every object stored has several entries, so a count beyond the
    // number of entries is a damaged file: read no more than there can be.
    const int n = static_cast<int>(
        std::min<int64_t>(f.GetInt("Graphes_Count", -1), static_cast<int64_t>(f.OptionLines.size() / 3)));
    d.Objects.clear();
    if (n > 0) d.Objects.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      const std::string p = "Grph" + std::to_string(i);
      const bool isFunction = f.GetText(p + "_Type", "fnc") == "fnc";
      // In a document cut short, an object whose last entry is lost was cut
      // too: it and those after it are not made up from defaults.
      if (f.PartlyRead && !f.HasEntry("_D_" + p + (isFunction ? "_max" : "_c"))) break;
      if (isFunction) {
        auto fn = std::make_unique<TFonction>();
        readCommon(f, p, *fn);
        const int dom = f.GetInt(p + "_interv", 0);
        fn->Domain = dom >= 0 && dom <= 3 ? static_cast<TIntervalle>(dom) : IR;
        fn->A = f.GetFloat(p + "_min", -5);
        fn->B = f.GetFloat(p + "_max", 5);
        fn->SetFormula(AnsiToUtf8(f.GetText(p + "_Frml", "0")));
        d.Objects.push_back(std::move(fn));
      } else {
        auto line = std::make_unique<TDroite>();
        readCommon(f, p, *line);
        line->AutoEquation = false;
        line->SetA(f.GetFloat(p + "_a", 1));
        line->SetB(f.GetFloat(p + "_b", -1));
        line->SetC(f.GetFloat(p + "_c", 0));
        line->Equation = AnsiToUtf8(f.GetText(p + "_Eq", Utf8ToAnsi(line->BuildEquation())));
        line->AutoEquation = true;
        d.Objects.push_back(std::move(line));
      }
    }
    const int objects = static_cast<int>(d.Objects.size());
    auto isFunction = [&](int64_t k) {
      return k >= 0 && k < objects && d.Objects[static_cast<size_t>(k)]->Kind == GraphKindFonction;
    };
    const int64_t areas = std::min<int64_t>({f.GetInt("Aires_Count", 0), MaxAires,
                                             static_cast<int64_t>(f.OptionLines.size() / 4)});
    for (int64_t i = 0; i < areas; ++i) {
      const std::string p = "Aire" + std::to_string(i);
      if (!f.HasEntry("_I_" + p + "_f") || !f.HasEntry("_D_" + p + "_b")) break; // cut short
      const int64_t fn = f.GetInt(p + "_f", -1), other = f.GetInt(p + "_g", -1);
      // A bound that is not a number is not read as the default either.
      const double a = f.GetFloat(p + "_a", std::nan("")), b = f.GetFloat(p + "_b", std::nan(""));
      if (!isFunction(fn) || (other != -1 && (!isFunction(other) || other == fn)) || !std::isfinite(a) ||
          !std::isfinite(b) || a == b)
        continue;
      d.Aires.push_back({static_cast<int>(fn), static_cast<int>(other), a, b});
    }
    const int64_t primitives = std::min<int64_t>({f.GetInt("Primitives_Count", 0), MaxAires,
                                                  static_cast<int64_t>(f.OptionLines.size() / 3)});
    for (int64_t i = 0; i < primitives; ++i) {
      const std::string p = "Primitive" + std::to_string(i);
      if (!f.HasEntry("_I_" + p + "_f") || !f.HasEntry("_D_" + p + "_a")) break; // cut short
      const int64_t fn = f.GetInt(p + "_f", -1);
      const double a = f.GetFloat(p + "_a", std::nan(""));
      if (!isFunction(fn) || !std::isfinite(a)) continue;
      d.Primitives.push_back({static_cast<int>(fn), a});
    }
  } catch (const std::bad_alloc&) {
    return {LoadError::Unreadable, ENOMEM};
  } catch (const std::exception&) {
    return {LoadError::Damaged};
  }
  return {};
}

LoadResult loadFile(const QString& path, Document& d) {
  TVuvFile f;
  const LoadResult read = readFile(path, f);
  if (!read) return read;
  return readDocument(f, d);
}

} // namespace plotdoc

bool TTraceurfx::SaveToFile(const QString& path) const {
  QString ignored;
  return SaveToFile(path, ignored);
}

bool TTraceurfx::SaveToFile(const QString& path, QString& reason) const {
  int err = 0;
  const bool ok = plotdoc::buildDocument(*this).SaveFile(plotdoc::toPath(path), &err);
  reason = ok ? QString() : frenchReasonForErrno(err, true);
  return ok;
}

bool TTraceurfx::LoadFromFile(const QString& path) {
  QString ignored;
  return LoadFromFile(path, ignored);
}

bool TTraceurfx::LoadFromFile(const QString& path, QString& message) {
  plotdoc::Document d;
  const plotdoc::LoadResult r = plotdoc::loadFile(path, d);
  if (!r) {
    message = plotdoc::loadErrorText(r, QDir::toNativeSeparators(path));
    return false;
  }
  message.clear();
  plotdoc::applyDocument(*this, std::move(d));
  return true;
}
