/*
 * Opens and saves plot windows as .rvc window files and .rvl lists of them, and exports one window
 * file to a picture with no window at all. Opening reads every file into an RvcWindow first, links
 * transformed curves to their mothers across all the files read, then fills each window and adds
 * the curves shared between files; saving goes the other way through windowToRvc. The file, window
 * and comment dialogs sit behind the assignable RvcDialogs hooks. Export reads into its own work
 * folder and swaps the global CurveState hooks, which a guard object puts back on every return.
 */
#include "RvcCommands.h"
#include "FrenchFileDialog.h"
#include "ProcessWorkFolder.h"

#include "AreaCommands.h"

#include "Canvas.h"
#include "CurveState.h"
#include "Formula.h"
#include "GCDessin.h"
#include "GCListAires.h"
#include "GCListTextes.h"
#include "MenuConfig.h"
#include "ModelMessages.h"
#include "ParameterSet.h"
#include "PointsFile.h"
#include "RelvistaSettings.h"
#include "RvcFile.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "WindowImage.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

using namespace relvista;

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }
} // namespace

// The one hook set that the commands below call; the constructor installs the dialogs, and any
// member may be assigned another function.
RvcDialogHooks RvcDialogs;

RvcDialogHooks::RvcDialogHooks() {
  // Returns the chosen paths, empty on cancel; the filter lists window files first, then lists,
  // then all files.
  openFiles = [](QWidget* parent, const QString& folder) {
    return frenchOpenFileNames(
        parent, QStringLiteral("Ouvrir"), folder,
        QStringLiteral("Fichiers Relvista (*.RVC *.rvc);;Listes fichiers Relvista (*.RVL *.rvl);;Tous les fichiers (*)"));
  };
  saveFile = [](QWidget* parent, const QString& folder) {
    return frenchSaveFileName(parent, QStringLiteral("Enregistrer"), folder, QStringLiteral("*.rvc (*.rvc)"),
                              QStringLiteral("rvc"));
  };
  // Modal; `html` chooses between rendering the text as HTML and showing it as plain text, and
  // links open outside the program.
  showComments = [](QWidget* parent, const QString& title, const QString& text, bool html) {
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.resize(560, 420);
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QTextBrowser(&dialog);
    view->setOpenExternalLinks(true);
    if (html) view->setHtml(text);
    else view->setPlainText(text);
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fermer"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.exec();
  };
  // Every open window is listed preselected; row i maps back to open[i], so the result keeps
  // openWindows' order. Cancelling, or unselecting all, gives an empty list, which SaveWindows
  // takes as nothing to save.
  chooseWindows = [](TMainForm* m, const QString& title) {
    QDialog dialog(m);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    const QList<FrameWindow*> open = m->openWindows();
    for (FrameWindow* w : open)
      (new QListWidgetItem(QStringLiteral("#%1: %2").arg(w->number()).arg(w->windowTitle()), list))->setSelected(true);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    QList<FrameWindow*> out;
    if (dialog.exec() != QDialog::Accepted) return out;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->isSelected()) out << open[i];
    return out;
  };
}

namespace {

// Null when the form is not inside an MDI subwindow; callers then use the form's own geometry.
QMdiSubWindow* subOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }

// A snapshot of one window together with the program-wide options and parameters that a file
// carries; curves, texts and areas are stored as pointers into the window, so the result must be
// written before the window changes.
RvcWindow windowToRvc(TMainForm* m, TForm1* w) {
  RvcWindow r;
  r.MenuFile = ss(m->Settings.MenuFile);
  r.DisplayWidth = m->Options.DisplayWidth;
  r.Decimals = m->Options.DisplayDecimals;
  r.Epsilon = m->Options.Epsilon;
  r.LabelOffsetH = m->Options.LabelOffsetH;
  r.LabelOffsetV = m->Options.LabelOffsetV;
  for (std::size_t i = 0; i < PersonalParams.size(); ++i)
    r.Personal.push_back({PersonalParams[i], KeyOfPersonal(static_cast<int>(i))});
  r.Caption = ss(w->windowTitle());
  if (QMdiSubWindow* sub = subOf(w)) {
    // A minimised window is saved with its normal bounds.
    if (sub->isMinimized()) sub->showNormal();
    // A maximised window stores its normal size, and -4 for Left and Top, which rvcToWindow reads
    // back (both negative) as maximised.
    const QRect g = sub->isMaximized() ? sub->normalGeometry() : sub->geometry();
    r.Left = sub->isMaximized() ? -4 : g.left();
    r.Top = sub->isMaximized() ? -4 : g.top();
    r.Height = g.height();
    r.Width = g.width();
  } else {
    r.Left = w->x(), r.Top = w->y(), r.Height = w->height(), r.Width = w->width();
  }
  const QString picture = w->property("picturePath").toString();
  // A picture is saved only when the window shows one (BackgroundMode non-zero), it is loaded and
  // its path is known; the path is written in every case.
  r.HasPicture = w->BackgroundMode != 0 && !w->PictureBitmap.isNull() && !picture.isEmpty();
  r.PicturePath = ss(picture);
  r.Stretch = w->StretchPicture != 0;
  r.Surface = w->Frame().CouleurFond;
  r.Frame = w->Frame();
  r.Params = ParamValues;
  // An empty auxiliary function is written as "0".
  for (int i = 0; i < 10; ++i) r.Aux[i] = ss(w->AuxFunctions[i].isEmpty() ? QStringLiteral("0") : w->AuxFunctions[i]);
  for (std::size_t i = 0; i < w->Curves.size(); ++i) r.CurvesOut.push_back(&w->Curves.at(i));
  for (std::size_t i = 0; i < w->Texts.size(); ++i) r.TextsOut.push_back(&w->Texts.at(i));
  for (const auto& a : w->Areas.Aires) r.AreasOut.push_back(a.get());
  r.CommentFile = ss(w->CommentFile);
  return r;
}

// The file's personal parameters join the program's, in one pass; a name
// already defined keeps its value.
void addPersonalParams(const RvcWindow& r) {
  std::vector<GCParamPerso> params;
  std::vector<char> keys;
  params.reserve(r.Personal.size());
  keys.reserve(r.Personal.size());
  for (const RvcPersonalParam& p : r.Personal) {
    params.push_back(p.Param);
    keys.push_back(p.Key);
  }
  // Names and keys go as two parallel vectors, index for index.
  AddPersonalParams(params, keys);
}

// Options are copied both into the main form and into the globals that drawing reads
// (DisplayWidth, DisplayDecimals, CurveState.Epsilon), only when the file had its settings;
// personal parameters are added either way.
void applySettings(TMainForm* m, const RvcWindow& r) {
  if (r.HasSettings) {
    m->Options.DisplayWidth = r.DisplayWidth;
    m->Options.DisplayDecimals = r.Decimals;
    m->Options.Epsilon = r.Epsilon;
    m->Options.LabelOffsetH = r.LabelOffsetH;
    m->Options.LabelOffsetV = r.LabelOffsetV;
    DisplayWidth = r.DisplayWidth;
    DisplayDecimals = r.Decimals;
    CurveState.Epsilon = r.Epsilon;
  }
  addPersonalParams(r);
}

// Moves the read data into the window: r's curves and texts are moved out and then cleared, so r
// cannot be applied twice.
void rvcToWindow(TMainForm* m, TForm1* w, RvcWindow& r) {
  applySettings(m, r);
  if (!r.MenuFile.empty()) {
    QStringList lines;
    QString path = qs(r.MenuFile);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Resolved as the program settings resolve their menu; a menu file that cannot be read leaves
    // the window's menu as it was.
    path = RelvistaSettings::resolveMenuPath(m->ProgramFolder, path);
    if (readMenuConfigFile(path, lines)) applyMenuConfigLines(lines, w->menuItems());
  }
  if (r.HasWindowLine) {
    w->setWindowTitle(qs(r.Caption));
    if (QMdiSubWindow* sub = subOf(w)) {
      sub->setWindowTitle(qs(r.Caption));
      // A non-maximised window with a zero or negative width or height keeps its current geometry.
      if (r.Left < 0 && r.Top < 0) {
        sub->showMaximized();
      } else {
        sub->showNormal();
        if (r.Width > 0 && r.Height > 0) sub->setGeometry(r.Left, r.Top, r.Width, r.Height);
      }
    }
  }
  GCRepere& f = w->Frame();
  if (r.HasFrame) {
    // Assigning the whole frame would overwrite what belongs to this window: its ortho-lost hook,
    // its number and its client size are saved and put back, and resize fits the file's frame to
    // this window's client area.
    const auto hook = f.OnOrthoLost;
    const int number = f.Fenetre, cw = f.LargeurClient, ch = f.HauteurClient;
    f = r.Frame;
    f.OnOrthoLost = hook;
    f.Fenetre = number;
    f.resize(cw, ch);
    // Parameter values are global and are taken only when the file has a frame.
    ParamValues = r.Params;
  }
  if (r.HasPicture) {
    w->BackgroundMode = 1;
    w->StretchPicture = r.Stretch ? 1 : 0;
    w->setProperty("picturePath", qs(r.PicturePath));
    if (!w->PictureBitmap.load(qs(r.PicturePath)))
      m->showMessage(QStringLiteral("Fichier ") + qs(r.PicturePath) + QStringLiteral(" : Fichier introuvable!"));
  } else if (r.HasWindowLine) {
    w->BackgroundMode = 0;
    f.CouleurFond = r.Surface;
  }
  for (int i = 0; i < 10; ++i) w->AuxFunctions[i] = qs(r.Aux[i]);
  for (auto& c : r.Curves) {
    GCCourbe* added = w->addCurve(std::move(c));
    // With session recording on, each added curve's description lines join the history.
    if (m->Options.SessionRecording) {
      std::vector<std::string> lines;
      added->describe(lines);
      for (const auto& l : lines) m->CurveHistory << qs(l);
    }
  }
  r.Curves.clear();
  for (auto& t : r.Texts) w->Texts.add(std::move(t));
  r.Texts.clear();
  AddReadAreas(w, r.Areas);
  w->CommentFile = qs(r.CommentFile);
  // The window is not tied to the file it came from; SaveWindowsTo sets FileName when it writes
  // one.
  w->FileName = QString();
  w->invalidate();
}

struct OpenJob {
  QString path;
  TForm1* window;
  RvcWindow data;
};

} // namespace

// Returns the number of windows filled. `first`, when given, receives the first file that reads as
// a window, and each later file gets a new window. Every file is read before any window is filled,
// because LinkRvcMothers needs all the files' data at once.
int OpenWindowFiles(TMainForm* m, const QStringList& paths, TForm1* first) {
  RvcReadContext ctx;
  ctx.TempFolder = ss(m->WorkFolder);
  ctx.CurveCounter = &m->CurveCounter;
  ctx.TextCounter = &m->TextCounter;
  // The windows' curves do not change while the files are read: their names are gathered once.
  QSet<QString> inUse;
  // Names are case-folded, so "C1" and "c1" count as the same name.
  for (GCCourbe* c : CurveState.AllCurves) inUse.insert(qs(c->Nom).toCaseFolded());
  ctx.NameInUse = [inUse](const std::string& name) { return inUse.contains(qs(name).toCaseFolded()); };
  QString current;
  int told = 0;
  // `current` and `told` are captured by reference: each message names the file being read, and
  // `told` counts that file's messages so that the not-a-window-file message is added only when
  // nothing else was said.
  ctx.Message = [m, &current, &told](const std::string& text) {
    ++told;
    m->showMessage(QStringLiteral("Fichier ") + QDir::toNativeSeparators(current) + QStringLiteral(" :\n") + qs(text));
  };
  std::vector<std::unique_ptr<OpenJob>> jobs;
  for (const QString& path : paths) {
    current = path;
    told = 0;
    RvcLines lines;
    std::string error;
    if (!LoadRvcLines(ss(path), lines, error)) {
      m->showMessage(qs(error));
      continue;
    }
    auto job = std::make_unique<OpenJob>();
    job->path = path;
    // The window number the curves are read for: the given window's, otherwise the registry size
    // plus one, so with 3 windows registered the curves are read for window 4.
    ctx.Window = first ? first->number() : static_cast<int>(m->WindowRegistry.size()) + 1;
    // Saved so that a file found empty gives back the curve and text numbers its reading took.
    const int curves = m->CurveCounter, texts = m->TextCounter;
    // What could be read stays, even when the reading stopped early.
    ReadRvcWindow(lines, job->data, ctx);
    const RvcWindow& d = job->data;
    if (!d.HasFrame && !d.HasWindowLine && d.Curves.empty() && d.Texts.empty() && d.Areas.empty() &&
        d.SharedStamps.empty() && d.SharedAreaStamps.empty()) {
      // Nothing of a window file was read: said, and no empty window for it.
      if (told == 0)
        ctx.Message("pas de rep\xC3\xA8re, ce n'est pas un fichier de fen\xC3\xAAtre Relvista.");
      ForgetRvcWindow(job->data, ctx);
      m->CurveCounter = curves;
      m->TextCounter = texts;
      continue;
    }
    // `first` serves only once; if newWindow gives no TForm1, the file is dropped.
    TForm1* w = first ? first : qobject_cast<TForm1*>(m->newWindow());
    first = nullptr;
    if (!w) continue;
    job->window = w;
    jobs.push_back(std::move(job));
  }
  std::vector<RvcWindow*> all;
  for (auto& j : jobs) all.push_back(&j->data);
  // Messages from linking are told under the first path's name (empty when there is none).
  current = paths.value(0);
  LinkRvcMothers(all, ctx);
  for (auto& j : jobs) rvcToWindow(m, j->window, j->data);
  // Curves met in several files: each window that named them shows them too.
  for (auto& j : jobs)
    for (const std::string& stamp : j->data.SharedStamps) {
      auto it = ctx.ByStamp.find(stamp);
      if (it == ctx.ByStamp.end()) continue;
      GCCourbe* source = it->second;
      // Each copy gets a fresh curve number and this window's number but keeps the source's stamp
      // and name.
      auto copy = source->clone(++m->CurveCounter, j->window->number());
      copy->Tampon = source->Tampon;
      copy->setName(source->Nom);
      j->window->addCurve(std::move(copy));
    }
  for (auto& j : jobs) {
    // Comments are shown only after every window is filled, so each dialog opens over a complete
    // window.
    if (!j->window->CommentFile.isEmpty()) ShowWindowComments(j->window);
    j->window->invalidate();
  }
  // Stored with a trailing slash, as the file dialogs take it.
  if (!paths.isEmpty()) m->LastFolder = QFileInfo(paths.first()).absolutePath() + QLatin1Char('/');
  m->refreshMenuItems();
  return static_cast<int>(jobs.size());
}

// Each non-blank line names one window file. Returns the number of windows opened, 0 when the list
// cannot be read or names too many.
int OpenListFile(TMainForm* m, const QString& path) {
  RvcLines lines;
  std::string error;
  if (!LoadRvcLines(ss(path), lines, error)) {
    m->showMessage(qs(error));
    return 0;
  }
  // Each window costs its memory and a moment to open: a list past the cap
  // is refused before any is opened or looked for, so that it cannot freeze the program.
  QStringList named;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const QString p = qs(lines[i]).trimmed();
    if (p.isEmpty()) continue;
    // With a cap of N, the first non-blank line past N refuses the whole list, even if the later
    // lines would have been missing files.
    if (named.size() >= MaxListWindows) {
      m->showMessage(qs(TooManyListWindowsMessage(ss(path))));
      return 0;
    }
    named << p;
  }
  QStringList files;
  for (const QString& p : named) {
    // A missing file is told and skipped; the others still open.
    if (!QFileInfo::exists(p)) {
      m->showMessage(QStringLiteral("Fichier ") + p + QStringLiteral(" introuvable !"));
      continue;
    }
    files << p;
  }
  return OpenWindowFiles(m, files);
}

void OpenCurveFiles(TMainForm* m) {
  QString folder = m->LastFolder;
  const QString examples = m->shippedFile(QStringLiteral("Exemples"));
  // The openExamples property is one-shot: reset at once, so only this open starts in the examples
  // folder.
  if (m->property("openExamples").toBool() && QFileInfo::exists(examples)) folder = examples;
  m->setProperty("openExamples", false);
  const QStringList files = RvcDialogs.openFiles(m, folder);
  if (files.isEmpty()) return;
  // Only the first chosen file decides: if it is a .rvl list, it alone is opened and the other
  // chosen files are ignored.
  if (files.first().toLower().endsWith(QLatin1String(".rvl"))) OpenListFile(m, files.first());
  else OpenWindowFiles(m, files);
}

// Writes window k to NumberedSavePath(first, k) and, when more than one file was written, a list
// file naming them so the set opens again with OpenListFile. Stops at the first failed write,
// leaving the files already written in place.
bool SaveWindowsTo(TMainForm* m, const QList<FrameWindow*>& windows, const QString& first) {
  // A list of more windows than a list may open would not open again.
  if (windows.size() > MaxListWindows) {
    m->showMessage(QStringLiteral("Plus de %1 fenêtres : enregistrez-les en plusieurs fois.").arg(MaxListWindows));
    return false;
  }
  std::vector<std::string> written;
  for (int k = 0; k < windows.size(); ++k) {
    auto* w = qobject_cast<TForm1*>(windows[k]);
    // A window that is no TForm1 is skipped but k still advances, so its numbered path stays
    // unused.
    if (!w) continue;
    const std::string path = NumberedSavePath(ss(first), k);
    std::string error;
    if (!SaveRvcLines(path, WriteRvcWindow(windowToRvc(m, w)), error)) {
      m->showMessage(qs(error));
      return false;
    }
    // FileName follows the path just written.
    w->FileName = qs(path);
    written.push_back(path);
  }
  if (written.size() > 1) {
    std::string error;
    if (!SaveRvcLines(ListPathFor(ss(first)), written, error)) {
      m->showMessage(qs(error));
      return false;
    }
  }
  return true;
}

// The file name is asked before the windows; cancelling either dialog gives false.
bool SaveWindows(TMainForm* m) {
  if (m->openWindows().isEmpty()) return false;
  const QString path = RvcDialogs.saveFile(m, m->LastFolder);
  if (path.isEmpty()) return false;
  const QList<FrameWindow*> windows = RvcDialogs.chooseWindows(m, QStringLiteral("Selection des fenêtres"));
  if (windows.isEmpty()) return false;
  return SaveWindowsTo(m, windows, path);
}

void OpenFromCommandLine(TMainForm* m, const QString& arg) {
  const QString lower = arg.toLower();
  if (!QFileInfo::exists(arg)) {
    m->showMessage(QStringLiteral("Fichier ") + arg + QStringLiteral(" introuvable !"));
    return;
  }
  // A .rvc argument goes into window 1 when it is open, else into a new window; any other
  // extension is read as a list.
  if (lower.endsWith(QLatin1String(".rvc"))) {
    TForm1* first = nullptr;
    for (FrameWindow* w : m->openWindows())
      if (w->number() == 1) first = qobject_cast<TForm1*>(w);
    OpenWindowFiles(m, {arg}, first);
  } else {
    OpenListFile(m, arg);
  }
  m->LastFolder = QFileInfo(arg).absolutePath() + QLatin1Char('/');
}

// ---- batch export ----

namespace {

// The export's warning for a curve whose points failed: its name, whether
// any point could be computed, and the first reason of its "erreurs" file.
QString CurveFailureWarning(const GCDessin& curves, const std::string& name) {
  QString text = QStringLiteral("Problème de calcul ! La courbe ") + qs(name);
  const GCCourbe* curve = nullptr;
  for (std::size_t i = 0; i < curves.size() && !curve; ++i)
    if (curves.at(i).Nom == name) curve = &curves.at(i);
  if (!curve) return text + QStringLiteral(" n'a pas pu être calculée.");
  const bool none = std::all_of(curve->Points.begin(), curve->Points.end(),
                                [](const PointRecord& p) { return p.pen == PenFailed; });
  text += none ? QStringLiteral(" n'a pu être calculée en aucun point")
               : QStringLiteral(" n'a pas pu être calculée en certains points");
  // The first error of its "erreurs" file, which the window's Infos | Erreurs shows.
  std::vector<std::string> errors;
  if (ReadTextLines(PointsFilePath(curve->Fenetre, curve->Numero, ".err"), errors))
    for (const std::string& e : errors)
      if (e.find_first_not_of(' ') != std::string::npos) {
        text += QStringLiteral(" (") + qs(e) + QStringLiteral(")");
        break;
      }
  return text + QLatin1Char('.');
}

} // namespace

// Returns false only when there is no --export; true means an export was asked, and then a
// non-empty error tells what is wrong. Example: "--export a.png b.rvc --size 640x480" gives out
// a.png, in b.rvc and 640x480; without --size the size is 800x600.
bool ParseExportArguments(const QStringList& args, QString& out, QString& in, QSize& size, QString& error) {
  const int at = static_cast<int>(args.indexOf(QStringLiteral("--export")));
  if (at < 0) return false;
  if (at + 2 >= args.size()) {
    error = QStringLiteral("Usage : relvista --export SORTIE.png|.jpg|.bmp|.svg|.pdf|.tex FICHIER.rvc [--size LxH]");
    return true;
  }
  out = args[at + 1];
  in = args[at + 2];
  if (PlotFileKind(out).isEmpty()) {
    error = QStringLiteral("Format d'image inconnu pour ") + out +
            QStringLiteral(" (extensions possibles : .png, .jpg, .bmp, .svg, .pdf, .tex)");
    return true;
  }
  size = QSize(800, 600);
  const int s = static_cast<int>(args.indexOf(QStringLiteral("--size")));
  if (s >= 0) {
    // Example: "1024X768" lowers and splits into 1024 and 768; "1024x" leaves a second part that
    // fails toInt; "10x2000" fails the 16-pixel minimum.
    const QStringList wh = args.value(s + 1).toLower().split(QLatin1Char('x'));
    bool okW = false, okH = false;
    const int w = wh.value(0).toInt(&okW), h = wh.value(1).toInt(&okH);
    if (wh.size() != 2 || !okW || !okH || w < 16 || h < 16 || w > 10000 || h > 10000) {
      error = QStringLiteral("Taille incorrecte : ") + args.value(s + 1) +
              QStringLiteral(" (attendu LxH, de 16 à 10000 pixels)");
      return true;
    }
    size = QSize(w, h);
  }
  return true;
}

// Returns 0 when the picture is written, 1 when the file, the work folder or the writing fails,
// and 2 when `error` already holds an argument error; the warnings gather what the window would
// have told.
int ExportWindowFile(const QString& out, const QString& in, QSize size, QString& error, QStringList* warnings) {
  // `error` comes filled from ParseExportArguments: an argument error returns 2 before anything is
  // read.
  if (!error.isEmpty()) return 2;
  RvcLines lines;
  std::string err;
  if (!LoadRvcLines(ss(in), lines, err)) {
    error = qs(err);
    return 1;
  }
  // The export's own working folder: another export or a running window never shares it.
  bool made = false;
  const QString work = CreateProcessWorkFolder(QDir::tempPath(), &made);
  if (work.isEmpty()) {
    error = QStringLiteral("Impossible de créer le dossier de travail dans ") + QDir::tempPath() + QStringLiteral(" !");
    return 1;
  }
  // Puts back the global work folder and both message hooks whichever way the function returns,
  // and removes the work folder only when this call made it.
  struct Restore {
    std::string work = CurveState.WorkFolder;
    std::function<void(const std::string&)> hook = ShowModelMessage;
    std::function<void(const std::string&)> failed = CurveState.OnCurveFailed;
    QString folder;
    ~Restore() {
      CurveState.WorkFolder = work;
      ShowModelMessage = hook;
      CurveState.OnCurveFailed = failed;
      if (!folder.isEmpty()) RemoveProcessWorkFolder(folder);
    }
  } restore;
  // A folder this process already had is not removed at the end.
  if (made) restore.folder = work;
  // Curves take their points files' paths when they are made: the folder is set before reading.
  CurveState.WorkFolder = ss(work);
  QStringList told;
  // Model messages are gathered instead of shown, as are the reader's below.
  ShowModelMessage = [&told](const std::string& m) { told << qs(m); };
  RvcReadContext ctx;
  ctx.TempFolder = ss(work);
  ctx.Message = [&told](const std::string& m) { told << qs(m); };
  RvcWindow r;
  // False when the reading stopped early; unlike opening a window, a partial file fails the
  // export.
  const bool complete = ReadRvcWindow(lines, r, ctx);
  std::vector<RvcWindow*> all{&r};
  LinkRvcMothers(all, ctx);
  if (!complete || !r.HasFrame) {
    error = QStringLiteral("Fichier ") + in + QStringLiteral(" : ") +
            (told.isEmpty() ? QStringLiteral("pas de repère, ce n'est pas un fichier de fenêtre Relvista.")
                            : told.join(QLatin1Char(' ')));
    return 1;
  }
  ParamValues = r.Params;
  // The curves read the file's personal parameters as the window does.
  addPersonalParams(r);
  // An auxiliary function that does not compile is told as the window tells it.
  for (int i = 0; i < 10; ++i)
    if (!CompileAuxFormula(i, r.Aux[i]))
      told << QStringLiteral("La fonction auxiliaire f") + QString::number(i) +
                  QStringLiteral(" n'a pas pu être compilée!");
  YIsArgument = true;
  GCRepere frame = r.Frame;
  // The export frame is window 1, sized to the picture, matching the curve list made for window 1
  // below.
  frame.Fenetre = 1;
  frame.resize(size.width(), size.height());
  if (!r.HasPicture) frame.CouleurFond = r.Surface;
  GCDessin curves(1);
  for (auto& cv : r.Curves) curves.add(std::move(cv));
  GCListTextes texts;
  for (auto& t : r.Texts) texts.add(std::move(t));
  // The areas join a list as the window's do, which registers them: a
  // transformed area finds its mother by her stamp when it is painted.
  GCListAires areas;
  for (const auto& a : r.Areas)
    areas.add(a);
  // A curve whose points fail (every one, or some) is named as in the window's warning list.
  std::vector<std::string> failed;
  CurveState.OnCurveFailed = [&failed](const std::string& name) {
    if (std::find(failed.begin(), failed.end(), name) == failed.end()) failed.push_back(name);
  };
  PlotPicture plot;
  plot.Frame = &frame;
  plot.Curves = &curves;
  plot.Texts = &texts;
  // Areas are composed into the picture layer behind the frame and the curves.
  QImage layer(size, QImage::Format_RGB32);
  layer.fill(toQColor(frame.CouleurFond));
  // The layer becomes the background only when ExportAreaLayer returns true; otherwise the plot
  // has no background image.
  if (ExportAreaLayer(layer, frame, areas.Aires)) plot.Background = layer;
  // The PSTricks text is written from the curves' points: a drawing computes
  // them first, as the window's screen has when it writes one.
  if (PlotFileKind(out) == QLatin1String("tex")) {
    QImage scratch(size, QImage::Format_RGB32);
    PaintPlot(&scratch, plot);
  }
  const bool written = WritePlotFile(out, plot, error);
  // The failure warnings are made after writing, since the curves' points are computed while the
  // picture is painted.
  for (const std::string& name : failed)
    told << CurveFailureWarning(curves, name);
  // What the window would have shown (curves refused, files missing) is not kept quiet.
  if (warnings) *warnings = told;
  // The warnings are handed back even when writing fails.
  if (!written) return 1;
  return 0;
}

// Returns true when the comments were shown; false silently when the window has no comment file,
// and false with a message when the file cannot be opened.
bool ShowWindowComments(TForm1* window) {
  if (!window || window->CommentFile.isEmpty()) return false;
  QFile file(window->CommentFile);
  if (!file.open(QIODevice::ReadOnly)) {
    window->showMessage(QStringLiteral("Fichier ") + window->CommentFile + QStringLiteral(" introuvable !"));
    return false;
  }
  // Comments are a page or two: a huge file is shown cut rather than read whole.
  constexpr qint64 MaxCommentBytes = 1 << 20;
  const QByteArray bytes = file.read(MaxCommentBytes);
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  // Not UTF-8: Windows-1252, as the window files themselves.
  if (utf8.hasError()) text = QString::fromStdString(relvista::Cp1252ToUtf8(bytes.toStdString()));
  if (file.size() > MaxCommentBytes) text += QStringLiteral("\n[...]");
  // Example: "notes.HTM" gives the suffix "htm" and is shown as HTML; "notes.txt" is shown as
  // plain text.
  const QString suffix = QFileInfo(window->CommentFile).suffix().toLower();
  RvcDialogs.showComments(window, QStringLiteral("Questions/Commentaires - ") + window->windowTitle(), text,
                          suffix == QLatin1String("htm") || suffix == QLatin1String("html"));
  return true;
}
