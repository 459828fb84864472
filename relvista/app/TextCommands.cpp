/*
 * Implements the text commands of a plot window's menu: writing a new free text at a point, and
 * modifying, deleting, duplicating, hiding or showing existing ones. Existing texts are picked
 * through a selection dialog and edited with Tdialogtxt. Writing takes two steps: StartWriteText
 * only sets the mouse mode, and WriteTextAt then creates the text at a given point. New numbers
 * come from the main form's counter, or from a file-local counter when there is no main form.
 * WindowTextLinks supplies the lookups used by linked texts, finding curves by their stamp.
 */
#include "TextCommands.h"

#include "GCCourbe.h"
#include "GCOperations.h"
#include "GCDessin.h"
#include "NumberFormat.h"
#include "PlotDialogs.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "TVisuCach.h"
#include "GCAire.h"
#include "Tdialogtxt.h"

#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>

#include <cmath>

using namespace relvista;

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }

// The curve kinds passed to listByKinds for the point, statistics and labels link lists.
constexpr const char* kCurveKinds = "BCDEGHIJLNOPQRSTUWXY";

// Used only when a window has no main form, so numbering still increases; it starts at 0, which
// makes the first number 1.
int& LocalTextCounter() {
  static int counter = 0;
  return counter;
}

// The curves (or plates) of a window as candidates of a link list.
QList<Tdialogtxt::Candidate> candidatesOf(const TForm1* w, const std::string& kinds) {
  QList<Tdialogtxt::Candidate> out;
  // A listed line whose number no longer resolves to a curve is skipped; Tampon is the stamp a
  // link stores.
  for (const std::string& line : w->Curves.listByKinds(kinds))
    if (const GCCourbe* c = w->Curves.lookup(CandidateNumber(line))) out.append({qs(line), c->Tampon});
  return out;
}

// What "Aire de la région" offers: the window's polygon plates (kinds A, K)
// and its areas that are measured, systems of inequalities and their
// transforms (kinds A, T).
QList<Tdialogtxt::Candidate> regionsOf(const TForm1* w) {
  QList<Tdialogtxt::Candidate> out = candidatesOf(w, "AK");
  for (const auto& a : w->Areas.Aires)
    if (a && (a->Type == 'A' || a->Type == 'T'))
      out.append({QStringLiteral("Aire n°%1 : %2").arg(a->Numero).arg(qs(a->Nom)), a->Tampon});
  return out;
}

// The window's free texts chosen in the selection dialog, in list order.
QList<GCTexte*> chooseTexts(TForm1* w, const QString& action) {
  QList<GCTexte*> texts;
  if (w->Texts.size() == 0) {
    w->showMessage(QStringLiteral("Aucun texte dans cette fenêtre!"));
    return texts;
  }
  QStringList lines;
  // The same lines are shown in the dialog and used to map the selection back to texts.
  for (std::size_t i = 0; i < w->Texts.size(); ++i) lines << TextListLine(w->Texts.at(i));
  TMainForm* m = w->mainForm();
  Tselectcrb dialog(QStringLiteral("Choix d'un ou plusieurs textes"), action, w->number(), {},
                    [lines](int) { return lines; }, nullptr, m ? m->Settings.FormColour : 0xA0C9F1, w);
  // The same dialog as for curves, worded for texts and limited to this window.
  dialog.setListHeadings(QStringLiteral("Textes disponibles"), QStringLiteral("Textes sélectionnés"));
  dialog.available()->setToolTip(QStringLiteral("Cliquer sur les textes disponibles souhaités"));
  dialog.sourceCombo()->hide();
  dialog.targetCombo()->hide();
  if (RunDialog(dialog) != QDialog::Accepted) return texts;
  for (const QString& line : dialog.selected()) {
    // Each selected line is matched to its index in lines; a line that is not found is ignored.
    const int i = static_cast<int>(lines.indexOf(line));
    if (i >= 0) texts.append(&w->Texts.at(static_cast<std::size_t>(i)));
  }
  return texts;
}
} // namespace

QString TextListLine(const GCTexte& t) {
  // For example, text 4 at world position (2.5;1) with template "A" gives "4(2.5;1) : A", followed
  // by the problem mark.
  QString line = QString::number(t.Numero) + QLatin1Char('(');
  if (t.Monde)
    line += qs(t.XMonde) + QLatin1Char(';') + qs(t.YMonde);
  else
    line += QString::number(t.XPixel) + QLatin1Char(';') + QString::number(t.YPixel);
  line += QStringLiteral(") : ");
  if (t.Attribut.Conditions.empty())
    line += qs(t.Modele);
  else
    line += qs(t.Attribut.TexteVrai) + QStringLiteral(" / ") + qs(t.Attribut.TexteFaux);
  return line + qs(ProblemMark(t.Problem));
}

TextLinks WindowTextLinks() {
  TextLinks links;
  // n is 1-based, so 0, a negative number or a number past the last point fails.
  links.point = [](const std::string& stamp, int n, double& x, double& y, double& slope) {
    const GCCourbe* c = FindCurveByStamp(stamp);
    if (!c || n < 1 || n > static_cast<int>(c->Points.size())) return false;
    const auto& p = c->Points;
    const std::size_t i = static_cast<std::size_t>(n - 1);
    x = p[i].x;
    y = p[i].y;
    // The slope of the chord through the neighbours, one-sided at the ends.
    const std::size_t a = i > 0 ? i - 1 : i, b = i + 1 < p.size() ? i + 1 : i;
    slope = a != b && p[b].x != p[a].x ? (p[b].y - p[a].y) / (p[b].x - p[a].x) : std::nan("");
    return true;
  };
  links.points = [](const std::string& stamp, std::vector<double>& xs, std::vector<double>& ys) {
    const GCCourbe* c = FindCurveByStamp(stamp);
    if (!c) return false;
    // Points with a non-finite coordinate are skipped in both vectors, so the vectors stay paired;
    // they are appended to, not cleared.
    for (const PointRecord& r : c->Points)
      if (std::isfinite(r.x) && std::isfinite(r.y)) {
        xs.push_back(r.x);
        ys.push_back(r.y);
      }
    return true;
  };
  links.area = [](const std::string& stamp, double& measure) {
    const GCCourbe* c = FindCurveByStamp(stamp);
    // dynamic_cast of a null pointer yields null, so an unknown stamp falls through to false.
    if (const auto* plate = dynamic_cast<const GCA*>(c)) {
      measure = plate->Mesure;
      return true;
    }
    // An area measures what its last complete painting covered.
    if (const auto* area = dynamic_cast<const GCAire*>(c)) {
      measure = area->Mesure;
      return true;
    }
    return false;
  };
  links.labels = [](const std::string& stamp, std::string& l1, std::string& l2) {
    const GCCourbe* c = FindCurveByStamp(stamp);
    if (!c) return false;
    l1 = c->Libelle1;
    l2 = c->Libelle2;
    return true;
  };
  return links;
}

bool EditText(TForm1* w, GCTexte& text, bool free) {
  QList<Tdialogtxt::Candidate> curves, regions;
  // The link lists are only filled for a free text with a window; an object text gets empty lists.
  if (free && w) {
    curves = candidatesOf(w, kCurveKinds);
    regions = regionsOf(w);
  }
  Tdialogtxt dialog(text, free, curves, regions, w);
  return RunDialog(dialog) == QDialog::Accepted;
}

int NextTextNumber(TForm1* w) {
  // The main form's counter is incremented before it is returned, so each new text takes the next
  // number after the last one issued.
  if (TMainForm* m = w ? w->mainForm() : nullptr) return ++m->TextCounter;
  return ++LocalTextCounter();
}

void StartWriteText(TForm1* w) { w->MouseMode = ToolWriteText; }

bool WriteTextAt(TForm1* w, QPoint p) {
  // The mode is reset first, so a cancelled edit also ends the writing tool.
  w->MouseMode = ToolIdle;
  auto text = std::make_unique<GCTexte>();
  text->Numero = NextTextNumber(w);
  double x, y;
  // The point is converted to world coordinates and stored as formatted strings, with Monde set.
  w->Frame().pixelToWorld(p.x(), p.y(), x, y);
  text->setWorldPosition(FormatReal(x), FormatReal(y));
  text->Monde = true;
  // The starting font is the drawing surface's, held to 8..24 points with the default colour kept;
  // both branch fonts start equal to it.
  text->Fonte = FontFromQFont(w->surface()->font(), text->Fonte.Color, 0);
  text->Attribut.FonteVrai = text->Attribut.FonteFaux = text->Fonte;
  // The text stays owned here until it is confirmed, so a cancel discards it without touching the
  // window.
  if (!EditText(w, *text, true)) return false;
  w->Texts.add(std::move(text));
  w->invalidate();
  return true;
}

void ModifyTexts(TForm1* w) {
  const QList<GCTexte*> texts = chooseTexts(w, QStringLiteral("Modifier"));
  if (texts.isEmpty()) return;
  if (texts.size() == 1) {
    if (EditText(w, *texts[0], true)) w->invalidate();
    return;
  }
  // Several texts: only their font changes, to what the font dialog shows when it closes.
  const Font first = texts[0]->Fonte;
  QFontDialog dialog(FontToQFont(first), w);
  // The font dialog opens on the first text's font. Cancelling still assigns that font, with the
  // first text's colour and escapement, to every chosen text.
  Font chosen = first;
  if (RunDialog(dialog) == QDialog::Accepted) chosen = FontFromQFont(dialog.currentFont(), first.Color, first.Escapement);
  for (GCTexte* t : texts) {
    t->Fonte = chosen;
    t->Attribut.FonteVrai = chosen;
  }
  w->invalidate();
}

void DeleteTexts(TForm1* w) {
  const QList<GCTexte*> texts = chooseTexts(w, QStringLiteral("Supprimer"));
  if (texts.isEmpty()) return;
  QList<int> numbers;
  for (GCTexte* t : texts) numbers << t->Numero;
  // Numbers may repeat in files from elsewhere: remove by identity, not by number.
  for (GCTexte* t : texts)
    for (std::size_t i = 0; i < w->Texts.size(); ++i)
      if (&w->Texts.at(i) == t) {
        // Stopping at the match keeps the index valid, and each pointer is searched again because
        // removals shift the later entries.
        w->Texts.removeAt(i);
        break;
      }
  w->invalidate();
}

void DuplicateTexts(TForm1* w) {
  const QList<GCTexte*> texts = chooseTexts(w, QStringLiteral("Dupliquer"));
  if (texts.isEmpty()) return;
  // The copies are added only after the loop, so Texts does not change while the chosen texts are
  // being copied and edited.
  std::vector<std::unique_ptr<GCTexte>> copies;
  for (GCTexte* t : texts) {
    auto copy = std::make_unique<GCTexte>(*t);
    // The number is taken before editing, so a cancelled copy still uses one up.
    copy->Numero = NextTextNumber(w);
    if (EditText(w, *copy, true)) copies.push_back(std::move(copy));
  }
  for (auto& c : copies) w->Texts.add(std::move(c));
  w->invalidate();
}

void HideShowTexts(TForm1* w) {
  if (w->Texts.size() == 0) {
    w->showMessage(QStringLiteral("Non disponible : aucun texte défini dans cette fenêtre!"));
    return;
  }
  QStringList lines;
  QList<bool> visible;
  for (std::size_t i = 0; i < w->Texts.size(); ++i) {
    lines << TextListLine(w->Texts.at(i));
    // Visible is an int, and any nonzero value counts as shown.
    visible << (w->Texts.at(i).Visible != 0);
  }
  TVisuCach dialog(QStringLiteral("Cacher / Visualiser des textes"), QStringLiteral("Fenêtre courante"), lines, visible,
                   [w](int i, bool on) {
                     // The index is checked against the current count, and each change repaints
                     // the window at once.
                     if (i >= 0 && static_cast<std::size_t>(i) < w->Texts.size()) {
                       w->Texts.at(static_cast<std::size_t>(i)).Visible = on ? 1 : 0;
                       w->invalidate();
                     }
                   },
                   w);
  // The result is not needed: changes are applied while the dialog is open, and a rejection
  // restores them inside TVisuCach.
  RunDialog(dialog);
}

void FillTextMenu(TForm1* w, QMenu* menu) {
  // "Ecrire" only sets the mouse mode; the text is created when WriteTextAt is called with a
  // point.
  menu->addAction(QStringLiteral("&Ecrire"), w, [w] { StartWriteText(w); });
  menu->addAction(QStringLiteral("&Modifier"), w, [w] { ModifyTexts(w); });
  menu->addAction(QStringLiteral("&Supprimer"), w, [w] { DeleteTexts(w); });
  menu->addAction(QStringLiteral("&Dupliquer"), w, [w] { DuplicateTexts(w); });
  menu->addAction(QStringLiteral("&Cacher / Montrer"), w, [w] { HideShowTexts(w); });
}
