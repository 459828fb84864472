/*
 * Runs a two-curve operation from a window: RunTwoCurveOperation opens TDefopbin to pick a curve
 * on each side, an operation and a result window, then checks the pair, may harmonise first value
 * and step through THarmonise, asks distance bounds through TDist2 and settings through
 * TParamBinaire, and adds a GCOperBinaire attached to both mothers to the target window. Button
 * numbers start at 1 and the code given to GCOperBinaire is the number minus one. In inverse mode
 * the same dialog picks a real and an imaginary part and the operation is fixed at number 11.
 */
#include "TDefopbin.h"

#include "CurveDefinition.h"
#include "Formula.h"
#include "NumberFormat.h"
#include "GCDessin.h"
#include "GCOperUnaire.h"
#include "OperationSetup.h"
#include "PlotDialogs.h"
#include "PointsFile.h"
#include "TForm1.h"
#include "TMainForm.h"

#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace relvista;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }
// The c guard matters: strchr also finds the terminating null, so a zero type would otherwise
// count as a member of every set.
bool oneOf(char c, const char* set) { return c && std::strchr(set, c) != nullptr; }

struct OperationButton {
  int number;
  const char* glyph;
  const char* hint;
};

// Numbers are operation numbers, not positions: 11 has no button, and 13 to 15 are the distances
// grouped under "Dist".
const OperationButton kButtons[] = {
    {1, "+", "Addition"},       {2, "-", "Soustraction"},  {3, "x", "Multiplication"},
    {4, "/", "Division"},       {5, "o", "Composition"},   {6, "*", "Convolution"},
    {7, "Sup", "Supremum"},     {8, "Inf", "Infimum"},     {9, "( , )", "Couple"},
    {10, "Fus", "Fusion"},      {12, "n", "Intersection"}, {13, "L1", "Val. abs. des écarts"},
    {14, "L2", "Carré des écarts"}, {15, "Loo", "Max des val. abs. des écarts"},
    {16, "-->", "Association pt à pt"}, {17, "U", "Union"},
};

bool isDistance(int number) { return number >= 13 && number <= 15; }

constexpr const char* kCurveKinds = "BCDEGHIJLNOPQRSTUWXY";
constexpr const char* kHarmonisedKinds = "CDEGJOQRSY";

// n names w itself when it is w's own number or when there is no main form; otherwise the open
// window with that number, or null when none has it or it is not a TForm1.
TForm1* windowNumbered(TForm1* w, int n) {
  TMainForm* m = w->mainForm();
  if (!m || n == w->number()) return w;
  for (FrameWindow* f : m->openWindows())
    if (f->number() == n) return qobject_cast<TForm1*>(f);
  return nullptr;
}

bool evaluate(const std::string& text, double& v) {
  // EvaluateConstantText reports failure only through the EvalFailed flag, so it is cleared
  // before, and again after so a later caller never sees this text's failure.
  EvalFailed = false;
  v = EvaluateConstantText(text);
  const bool ok = !EvalFailed && std::isfinite(v);
  EvalFailed = false;
  return ok;
}

// First abscissa of a curve's points and its step, as texts the user may change.
bool firstAndStep(const GCCourbe& c, QString& first, QString& step) {
  // Works on a copy of the points, loaded from the points file when the curve holds none, so the
  // curve itself is not changed here.
  std::vector<PointRecord> pts = c.Points;
  if (pts.empty()) ReadPointsFile(c.FichierPoints, pts);
  // For any other curve type the function returns false and harmoniseDomains lets the operation go
  // on without comparing.
  if (const auto* g = dynamic_cast<const GCC*>(&c)) {
    first = qs(g->Reglage1);
    step = qs(g->Reglage2);
    return true;
  }
  const auto* y = dynamic_cast<const GCY*>(&c);
  if (!y) return false;
  // For a GCY with points, the first point's abscissa written with 15 significant digits is
  // preferred to the Debut text.
  first = pts.empty() ? qs(y->Debut) : QString::number(pts.front().x, 'g', 15);
  step = qs(y->Pas);
  return true;
}

void takeFirstAndStep(GCCourbe& c, const QString& first, const QString& step) {
  if (auto* g = dynamic_cast<GCC*>(&c)) {
    g->Reglage1 = ss(first);
    g->Reglage2 = ss(step);
  } else if (auto* y = dynamic_cast<GCY*>(&c)) {
    y->Debut = ss(first);
    y->Pas = ss(step);
  }
  // Clearing the points of the curve and of each curve derived from it makes them all compute
  // again from the new first value and step.
  c.Points.clear();
  for (GCCourbe* d : DerivedCurvesOf(c)) d->Points.clear();
}

// False when the user cancels.
bool harmoniseDomains(TForm1* w, GCCourbe& a, GCCourbe& b, int code) {
  // Both types in kHarmonisedKinds: first values and steps are compared by their evaluated values,
  // not as texts, within 1e-11; a text that does not evaluate counts as a difference.
  if (oneOf(a.Type, kHarmonisedKinds) && oneOf(b.Type, kHarmonisedKinds)) {
    QString f1, s1, f2, s2;
    if (!firstAndStep(a, f1, s1) || !firstAndStep(b, f2, s2)) return true;
    double x1 = 0, x2 = 0, p1 = 0, p2 = 0;
    const bool same = evaluate(ss(f1), x1) && evaluate(ss(f2), x2) && evaluate(ss(s1), p1) &&
                      evaluate(ss(s2), p2) && std::fabs(x1 - x2) <= 1e-11 && std::fabs(p1 - p2) <= 1e-11;
    if (same) return true;
    const int answer = w->askYesNoCancel(
        QStringLiteral("Premières valeurs et/ou Pas différents ! Voulez-vous modifier ces paramètres ?"));
    // Cancel stops the command, No goes on with the domains as they are, and Yes opens THarmonise
    // with the four current texts.
    if (answer == QMessageBox::Cancel) return false;
    if (answer != QMessageBox::Yes) return true;
    THarmonise dialog(f1, s1, f2, s2, w);
    // Cancelling the harmonisation stops the command.
    if (RunCurveDialog(dialog) != QDialog::Accepted) return false;
    takeFirstAndStep(a, dialog.field(0)->text().trimmed(), dialog.field(1)->text().trimmed());
    // When both sides are the same curve only its first pair is written, so fields 2 and 3 cannot
    // overwrite it.
    if (&b != &a) takeFirstAndStep(b, dialog.field(2)->text().trimmed(), dialog.field(3)->text().trimmed());
    return true;
  }
  // Two 'L' curves go ahead silently for codes 0 to 3, that is numbers 1 to 4 (addition to
  // division); any other mix asks, and only Cancel stops.
  if (a.Type == 'L' && b.Type == 'L' && code <= 3) return true;
  return w->askYesNoCancel(QStringLiteral("Types non admis ! Voulez-vous continuer quand même ?")) !=
         QMessageBox::Cancel;
}

} // namespace

TDefopbin::TDefopbin(bool inverse, int currentWindow, const QList<WindowEntry>& others,
                     std::function<QStringList(int, const QString&)> lister, std::function<int()> newWindow,
                     QWidget* parent)
    : QDialog(parent), inverse_(inverse), current_(currentWindow), others_(others), lister_(std::move(lister)),
      newWindow_(std::move(newWindow)), firstSource_(currentWindow), secondSource_(currentWindow),
      target_(currentWindow) {
  setWindowTitle(inverse ? QStringLiteral("Transformée de Fourier réciproque")
                         : QStringLiteral("Définition des opérations binaires"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  // Builds one side: window combo, curve list and the read-only edit holding the chosen curve;
  // index 0 or 1 tells fill() which side to refresh when the combo changes.
  auto side = [this, row](const QString& title, QComboBox*& combo, QListWidget*& list, QLineEdit*& edit, int index) {
    auto* box = new QGroupBox(title, this);
    auto* v = new QVBoxLayout(box);
    combo = new QComboBox(box);
    combo->addItem(QStringLiteral("Fenêtre courante"));
    for (const WindowEntry& w : others_) combo->addItem(WindowComboText(w.number, w.caption));
    list = new QListWidget(box);
    list->setMinimumWidth(260);
    list->setMouseTracking(true);
    list->setToolTip(QStringLiteral("Cliquer sur les courbes disponibles souhaitées"));
    edit = new QLineEdit(box);
    edit->setReadOnly(true);
    v->addWidget(combo);
    v->addWidget(list);
    v->addWidget(edit);
    row->addWidget(box, 1);
    connect(combo, &QComboBox::currentIndexChanged, this, [this, index] { fill(index); });
    // Clicking a line copies its text into the edit; RunTwoCurveOperation later reads only these
    // edits.
    connect(list, &QListWidget::itemClicked, this, [edit](QListWidgetItem* it) { edit->setText(it->text()); });
    // The viewport, not the list, receives the tool-tip events, so the filter goes there.
    list->viewport()->installEventFilter(this);
    return box;
  };
  side(inverse ? QStringLiteral("Partie réelle") : QStringLiteral("Première courbe"), firstWindow_, firstList_,
       firstEdit_, 0);
  // The operations between the two curves.
  auto* ops = new QWidget(this);
  auto* grid = new QGridLayout(ops);
  int k = 0;
  for (const OperationButton& b : kButtons) {
    auto* button = new QToolButton(ops);
    button->setText(QString::fromUtf8(b.glyph));
    button->setToolTip(QString::fromUtf8(b.hint));
    button->setMinimumWidth(48);
    connect(button, &QToolButton::clicked, this, [this, n = b.number] { setOperation(n); });
    while (buttons_.size() < b.number - 1) buttons_.append(nullptr);
    buttons_.append(button);
    if (isDistance(b.number)) {
      button->hide(); // shown by "Dist"
      // Distances share the Dist rows: 13 gives at 1 (row 7, column 1, beside Dist), 14 gives at 2
      // (row 8, column 0), 15 gives at 3 (row 8, column 1).
      const int at = b.number - 13 + 1; // after "Dist"
      grid->addWidget(button, 7 + at / 2, at % 2);
    } else {
      // The other thirteen buttons fill two columns from row 0, so the last, k = 12, ends in row 6
      // and Dist takes row 7.
      grid->addWidget(button, k / 2, k % 2);
      ++k;
    }
  }
  auto* dist = new QToolButton(ops);
  dist->setText(QStringLiteral("Dist"));
  dist->setToolTip(QStringLiteral("Distances"));
  dist->setMinimumWidth(48);
  dist_ = dist;
  grid->addWidget(dist, 7, 0);
  connect(dist, &QToolButton::clicked, this, [this] {
    for (int n = 13; n <= 15; ++n) buttons_[n - 1]->show();
  });
  auto* opLabel = new QLabel(QStringLiteral("Opération "), ops);
  glyph_ = new QLabel(QStringLiteral("+"), ops);
  QFont big = glyph_->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  glyph_->setFont(big);
  glyph_->setAlignment(Qt::AlignCenter);
  grid->addWidget(opLabel, 9, 0, 1, 2, Qt::AlignCenter);
  grid->addWidget(glyph_, 10, 0, 1, 2);
  row->addWidget(ops);
  // Inverse mode hides the operation buttons and fixes number 11, which no button offers.
  if (inverse) {
    ops->hide();
    operation_ = 11;
  }
  side(inverse ? QStringLiteral("Partie imaginaire") : QStringLiteral("Deuxième courbe "), secondWindow_, secondList_,
       secondEdit_, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("Résultat dans :"), this));
  result_ = new QComboBox(this);
  result_->addItem(QStringLiteral("Fenêtre courante"));
  result_->addItem(QStringLiteral("Nouvelle fenêtre"));
  for (const WindowEntry& w : others_) result_->addItem(WindowComboText(w.number, w.caption));
  bottom->addWidget(result_, 1);
  auto* cancel = new QPushButton(QStringLiteral("&Annuler  "), this);
  auto* ok = new QPushButton(QStringLiteral("&Confirmer"), this);
  ok->setDefault(true);
  bottom->addWidget(cancel);
  bottom->addWidget(ok);
  layout->addLayout(bottom);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Result combo rows: 0 is the current window, 1 a new window, and from 2 on others_ in order,
  // hence i - 2.
  connect(result_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i == 0) target_ = current_;
    else if (i == 1) {
      // The new window is made at once, even if the dialog is then cancelled.
      target_ = newWindow_ ? newWindow_() : current_;
      // When newWindow_ is absent or fails it yields the current number, and nothing is listed.
      if (target_ != current_) {
        others_.append({target_, QStringLiteral("Fenêtre %1").arg(target_)});
        ListMadeWindow(target_, result_, {firstWindow_, secondWindow_});
      }
    } else target_ = others_.value(i - 2).number;
  });
  fill(0);
  fill(1);
}

bool TDefopbin::eventFilter(QObject* o, QEvent* e) {
  // The hint shows the line under the cursor, or how to choose when there is none.
  if (e->type() == QEvent::ToolTip)
    for (QListWidget* list : {firstList_, secondList_})
      if (o == list->viewport()) {
        const QListWidgetItem* it = list->itemAt(static_cast<QHelpEvent*>(e)->pos());
        list->setToolTip(it ? it->text() : QStringLiteral("Cliquer sur les courbes disponibles souhaitées"));
      }
  // Passing the event on lets the tool tip show with the text just set.
  return QDialog::eventFilter(o, e);
}

// Source combos have no new-window row, so entry i maps to others_[i - 1]; an index out of range
// falls back to the current window.
int TDefopbin::windowAt(int i) const { return i <= 0 ? current_ : others_.value(i - 1, {current_, {}}).number; }

void TDefopbin::fill(int side) {
  QComboBox* combo = side == 0 ? firstWindow_ : secondWindow_;
  QListWidget* list = side == 0 ? firstList_ : secondList_;
  // Records the window the side now reads and clears the list and its chosen curve, so a name from
  // the previous window cannot be confirmed.
  const int n = windowAt(combo->currentIndex());
  (side == 0 ? firstSource_ : secondSource_) = n;
  list->clear();
  (side == 0 ? firstEdit_ : secondEdit_)->clear();
  // Inverse mode asks the lister for kind C only; the lister built by RunTwoCurveOperation then
  // applies its own filter.
  if (lister_) list->addItems(lister_(n, inverse_ ? QStringLiteral("C") : QString::fromLatin1(kCurveKinds)));
  for (int i = 0; i < list->count(); ++i) list->item(i)->setToolTip(list->item(i)->text());
}

void TDefopbin::setOperation(int number) {
  operation_ = number;
  // Any choice folds the distance buttons away again; the glyph label shows the chosen button's
  // text, and with no button for a number it keeps its text.
  for (int n = 13; n <= 15; ++n) buttons_[n - 1]->hide();
  if (QAbstractButton* b = operationButton(number)) glyph_->setText(b->text());
}

QAbstractButton* TDefopbin::operationButton(int number) const { return buttons_.value(number - 1, nullptr); }

TDist2::TDist2(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Distances entre 2 courbes"));
  auto* form = new QFormLayout(this);
  start_ = new QLineEdit(QStringLiteral("0"), this);
  end_ = new QLineEdit(QStringLiteral("0"), this);
  normalised_ = new QComboBox(this);
  normalised_->addItems({QStringLiteral("non"), QStringLiteral("oui")});
  form->addRow(QStringLiteral("Début du tracé"), start_);
  form->addRow(QStringLiteral("Fin du tracé"), end_);
  form->addRow(QStringLiteral("Ecarts normalisés :"), normalised_);
  auto* row = new QHBoxLayout;
  auto* cancel = new QPushButton(QStringLiteral("&Annuler"), this);
  auto* ok = new QPushButton(QStringLiteral("&Confirmer"), this);
  cancel->setAutoDefault(false);
  ok->setDefault(true);
  row->addStretch(1);
  row->addWidget(cancel);
  row->addWidget(ok);
  form->addRow(row);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

THarmonise::THarmonise(const QString& first1, const QString& step1, const QString& first2, const QString& step2,
                       QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Harmonisation des domaines de tracé"));
  auto* form = new QFormLayout(this);
  const QString labels[4] = {QStringLiteral("Première valeur (1ère courbe)"), QStringLiteral("Pas (1ère courbe)"),
                             QStringLiteral("Première valeur (2ème courbe)"), QStringLiteral("Pas (2ème courbe)")};
  const QString values[4] = {first1, step1, first2, step2};
  for (int i = 0; i < 4; ++i) {
    fields_[i] = new QLineEdit(values[i], this);
    form->addRow(labels[i], fields_[i]);
  }
  auto* row = new QHBoxLayout;
  auto* cancel = new QPushButton(QStringLiteral("&Annuler"), this);
  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  // Return confirms the values shown.
  cancel->setAutoDefault(false);
  ok->setDefault(true);
  row->addStretch(1);
  row->addWidget(cancel);
  row->addWidget(ok);
  form->addRow(row);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

namespace {

QStringList settingLabels(int code) {
  switch (code) {
  case 5:
    return {QStringLiteral("Borne inférieure d'intégration"), QStringLiteral("Borne supérieure d'intégration"),
            QStringLiteral("Nombre de doubles intervalles")};
  case 9:
    return {QStringLiteral("Nb. de valeurs retenues pour la 1ère courbe"),
            QStringLiteral("Nb. de valeurs retenues pour la 2ème courbe")};
  case 10: return {QStringLiteral("Première valeur temporelle.")};
  case 11:
    return {QStringLiteral("Nombre de sous-intervalles"), QStringLiteral("Précision en x"),
            QStringLiteral("Précision en y")};
  case 15: return {QStringLiteral("Flèches : 0 aucune, 1 avant, 2 arrière, 3 les deux")};
  default: return {};
  }
}

} // namespace

// Settings exist for codes 5, 9, 10, 11 and 15, that is operation numbers 6, 10, 11, 12 and 16.
bool TParamBinaire::hasSettings(int code) { return !settingLabels(code).isEmpty(); }

TParamBinaire::TParamBinaire(int code, const std::array<std::string, 3>& values, QWidget* parent)
    : QDialog(parent), code_(code), values_(values) {
  setWindowTitle(QStringLiteral("Paramètres de l'opération"));
  auto* form = new QFormLayout(this);
  const QStringList labels = settingLabels(code);
  // One field per label, at most three, seeded from values; entries past the label count keep
  // their given text.
  for (int i = 0; i < labels.size(); ++i) {
    auto* e = new QLineEdit(qs(values[static_cast<std::size_t>(i)]), this);
    e->setMinimumWidth(160);
    form->addRow(labels[i], e);
    fields_.push_back(e);
  }
  auto* row = new QHBoxLayout;
  auto* cancel = new QPushButton(QStringLiteral("&Annuler"), this);
  auto* ok = new QPushButton(QStringLiteral("&Confirmer"), this);
  ok->setDefault(true);
  row->addStretch(1);
  row->addWidget(cancel);
  row->addWidget(ok);
  form->addRow(row);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Default message box; RunTwoCurveOperation replaces it so messages show in the window.
  showMessage = [this](const QString& m) { QMessageBox::information(this, windowTitle(), m); };
}

// Each field must evaluate as a constant; code 9 refuses negative counts and code 5 keeps its
// third value, the number of double intervals, within 0 to 32767. The first error shows a message
// and leaves the dialog open; values_ changes only when all pass.
void TParamBinaire::accept() {
  std::array<std::string, 3> v = values_;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    v[i] = ss(fields_[i]->text().trimmed());
    double x = 0;
    if (!evaluate(v[i], x)) {
      showMessage(QStringLiteral("Erreur dans coefficient n°%1").arg(i + 1));
      fields_[i]->setFocus();
      return;
    }
    if (code_ == 9 && x < 0) {
      showMessage(QStringLiteral("Nombre de valeurs négatif! Opération impossible."));
      return;
    }
    if (code_ == 5 && i == 2 && (x < 0 || x > 32767)) {
      showMessage(QStringLiteral("Le nombre d'intervalles doit être compris entre 0 et 32767"));
      return;
    }
  }
  values_ = v;
  QDialog::accept();
}

bool RunTwoCurveOperation(TForm1* w, bool inverse) {
  if (!w) return false;
  TMainForm* m = w->mainForm();
  QList<TDefopbin::WindowEntry> others;
  if (m)
    for (FrameWindow* f : m->openWindows())
      if (f != w) others.append({f->number(), f->windowTitle()});
  // Lists a window's curves as text lines; CandidateNumber later reads the curve number back from
  // the chosen line.
  auto lister = [w, inverse](int n, const QString& kinds) {
    QStringList out;
    TForm1* src = windowNumbered(w, n);
    if (!src) return out;
    if (!inverse) {
      for (const std::string& l : src->Curves.listByKinds(ss(kinds))) out << qs(l);
      return out;
    }
    // Chronicles, and the parts that a transform drew: a round trip needs no
    // hand-made chronicle.
    for (const std::string& l : src->Curves.listByKinds("CQ")) {
      // From the C and Q list only kind C curves and unary results of operation 34 are kept.
      const GCCourbe* c = src->Curves.lookup(CandidateNumber(l));
      const auto* spectrum = dynamic_cast<const GCOperUnaire*>(c);
      if (c && (c->Type == 'C' || (spectrum && spectrum->Operation == 34))) out << qs(l);
    }
    return out;
  };
  std::function<int()> newWindow;
  if (m)
    newWindow = [m, w] {
      // A new window copies w's frame settings; if creation fails w's number is returned, so the
      // result falls back to w.
      auto* fresh = qobject_cast<TForm1*>(m->newWindow());
      if (!fresh) return w->number();
      fresh->copyFrameSettings(*w);
      return fresh->number();
    };
  TDefopbin dialog(inverse, w->number(), others, lister, newWindow, w);
  if (RunCurveDialog(dialog) != QDialog::Accepted) return false;
  // An empty edit means no line was clicked on that side.
  if (dialog.choiceEdit(0)->text().isEmpty() || dialog.choiceEdit(1)->text().isEmpty()) {
    w->showMessage(QStringLiteral("Désigner les deux courbes !"));
    return false;
  }
  TForm1* w1 = windowNumbered(w, dialog.sourceWindow(0));
  TForm1* w2 = windowNumbered(w, dialog.sourceWindow(1));
  TForm1* target = windowNumbered(w, dialog.resultWindow());
  // Each curve is looked up only in the window its side was taken from.
  GCCourbe* first = w1 ? w1->Curves.find(CandidateNumber(ss(dialog.choiceEdit(0)->text()))) : nullptr;
  GCCourbe* second = w2 ? w2->Curves.find(CandidateNumber(ss(dialog.choiceEdit(1)->text()))) : nullptr;
  if (!first || !second || !target) {
    w->showMessage(QStringLiteral("Courbe introuvable !"));
    return false;
  }
  const int number = dialog.operation();
  const int code = number - 1;
  // BinaryOperationRefusal returns an empty string when the pair is allowed.
  if (const std::string refusal = BinaryOperationRefusal(code, *first, *second); !refusal.empty()) {
    w->showMessage(qs(refusal));
    return false;
  }
  // Union (17) skips the domain check; for the rest a false answer means the user cancelled.
  if (number != 17 && !harmoniseDomains(w, *first, *second, code)) return false;
  // A harmonised mother computes again in its own window before the result
  // reads its points: each window may show one of them.
  for (auto [mother, window] : {std::pair{first, w1}, std::pair{second, w2}})
    if (mother->Points.empty()) {
      window->invalidate();
      window->surfaceImage();
    }
  // Held in a unique_ptr so any return before addCurve discards the result.
  auto c = std::make_unique<GCOperBinaire>('O', target->nextCurveNumber(), target->number());
  c->setOperation(code);
  if (isDistance(number)) {
    TDist2 d(w);
    if (RunCurveDialog(d) != QDialog::Accepted) return false;
    c->Debut = ss(d.start()->text().trimmed());
    c->Fin = ss(d.end()->text().trimmed());
    double a = 0, b = 0;
    // Pas is end minus start, so 0 to 10 gives 10; if either text fails to evaluate it is "0".
    // P[0] holds '1' for normalised gaps, '0' otherwise.
    c->Pas = evaluate(c->Debut, a) && evaluate(c->Fin, b) ? FormatReal(b - a) : "0";
    c->P[0].assign(1, d.normalised()->currentIndex() == 1 ? '1' : '0');
    c->Epaisseur = 3;
  }
  if (TParamBinaire::hasSettings(code)) {
    // Starts from the new curve's P, so entries the dialog does not show keep their values.
    TParamBinaire settings(code, c->P, w);
    settings.showMessage = [w](const QString& m) { w->showMessage(m); };
    if (RunCurveDialog(settings) != QDialog::Accepted) return false;
    c->P = settings.values();
  }
  c->attach(*first, *second);
  // Numbers 1 to 12 take their plotting domain from the two mothers; 13 and above do not call
  // TakeBinaryDomain.
  if (number <= 12 && !TakeBinaryDomain(*first, *second, *c)) {
    w->showMessage(QStringLiteral("Calculs impossibles !"));
    return false; // the result is discarded: its destructor leaves the mothers
  }
  // Intersection results are drawn as separate points rather than a joined line.
  if (number == 12) {
    c->Connecte = 0;
    c->Point.Visible = 1;
    c->Point.Forme = 4;
    c->Point.Epaisseur = 1;
  }
  const std::string name = BinaryOperationName(code, first->Nom, second->Nom);
  c->Nom = name;
  c->Libelle1 = name;
  // The result takes its parameters and colour from the first curve.
  c->Params = first->Params;
  c->Couleur = first->Couleur;
  GCCourbe* added = target->addCurve(std::move(c));
  target->invalidate();
  if (number == 11 && added) {
    // The signal's own time span, whatever range the window had.
    target->surfaceImage();
    double lo = 0, hi = 0;
    bool any = false;
    // Span of the computed points, skipping failed pens and non-finite abscissae; points from 0 to
    // 5 in a window framed -1 to 3 that holds other curves give -1 to 5, while alone in the window
    // they give 0 to 5.
    for (const PointRecord& p : added->Points)
      if (p.pen != PenFailed && std::isfinite(p.x)) {
        lo = any ? std::min(lo, p.x) : p.x;
        hi = any ? std::max(hi, p.x) : p.x;
        any = true;
      }
    if (any && target->Curves.size() > 1) {
      lo = std::min(lo, target->Frame().GrH.Xinf);
      hi = std::max(hi, target->Frame().GrH.Xsup);
    }
    if (any) target->frameAbscissae(lo, hi);
  }
  return true;
}
