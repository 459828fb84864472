/*
 * Builds the dialog for curves defined by a point file: a point list ('L'), a chronicle ('C') and
 * the kinds drawn with a parameter step, such as Bézier. Points are typed into a text box or
 * loaded into it from a file. loadedText_ remembers the text last loaded, so that changing the
 * file name can drop loaded points without dropping typed ones. On acceptance check() validates
 * the fields, and done() then writes the box to the named file in the work folder, with CRLF line
 * ends in the 8-bit code page, before closing. takeValues() stores that file's path, the settings
 * and the drawing attributes in a curve.
 */
#include "TSaisieL.h"

#include "BoundedFile.h"
#include "FrenchFileDialog.h"
#include "CurveDialogFields.h"
#include "CurveState.h"
#include "FontText.h"
#include "Formula.h"
#include "ParameterDialogs.h"
#include "GCCourbe.h"
#include "RvcFile.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace relvista;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// The value is discarded and only the evaluator's failure flag counts, so unlike a finiteness test
// a non-finite result passes. EvalFailed is cleared before and after the call.
bool compilesConstant(const QString& text) {
  EvalFailed = false;
  EvaluateConstantText(ss(text));
  const bool ok = !EvalFailed;
  EvalFailed = false;
  return ok;
}

QString readText(const QString& path) {
  // Only a regular file of a size a text box can show: a pipe would block.
  std::string read, error;
  // 8u << 20 is 8 MiB, the largest size asked for. On any failure the error text is dropped and
  // the result is empty, so the memo shows nothing.
  if (!ReadBoundedFile(path.toStdString(), 8u << 20, read, error)) return {};
  const QByteArray bytes(read.data(), static_cast<qsizetype>(read.size()));
  // Point files come from the 8-bit code page as often as from UTF-8.
  QString text = QString::fromUtf8(bytes);
  // A UTF-8 decode that produced a replacement character is redone as Latin-1, which accepts every
  // byte.
  if (text.contains(QChar::ReplacementCharacter)) text = QString::fromLatin1(bytes);
  // Line ends become \n for the text box; done() turns them back into \r\n.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

} // namespace

TSaisieL::TSaisieL(const GCCourbe& c, bool creation, const QString& workFolder, QWidget* parent)
    : QDialog(parent), curve_(c), work_(workFolder.isEmpty() ? QStringLiteral(".") : workFolder) {
  showMessage = [this](const QString& m) { QMessageBox::warning(this, windowTitle(), m); };
  // Only the point list has a title of its own; other kinds use the shared kind name.
  setWindowTitle(c.Type == 'L' ? QStringLiteral("Liste (nuage) de points") : qs(KindName(c.Type)));
  auto* root = new QVBoxLayout(this);

  auto* data = new QGroupBox(QStringLiteral("Points"), this);
  auto* dl = new QVBoxLayout(data);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel(QStringLiteral("Nom du fichier de points :"), data));
  file_ = new QLineEdit(data);
  fileRow->addWidget(file_, 1);
  auto* edit = new QPushButton(QStringLiteral("&Editer"), data);
  fileRow->addWidget(edit);
  dl->addLayout(fileRow);
  dl->addWidget(new QLabel(QStringLiteral("Coordonnées des points :"), data));
  memo_ = new QPlainTextEdit(data);
  memo_->setMinimumSize(360, 160);
  memo_->setContextMenuPolicy(Qt::CustomContextMenu);
  dl->addWidget(memo_);
  root->addWidget(data);
  connect(edit, &QPushButton::clicked, this, [this] { editFile(); });
  connect(memo_, &QPlainTextEdit::customContextMenuRequested, this, [this](const QPoint& p) { memoMenu(p); });

  auto* draw = new QGroupBox(QStringLiteral("Caractéristiques du tracé"), this);
  auto* tl = new QFormLayout(draw);
  caption1_ = new QLabel(QStringLiteral("1ère abscisse :"), draw);
  caption2_ = new QLabel(QStringLiteral("Pas :"), draw);
  // Only GCC curves carry the two settings. Other kinds show the defaults 0 and 0.1, and
  // takeValues() never stores those back.
  const auto* g = dynamic_cast<const GCC*>(&c);
  setting1_ = new QLineEdit(g ? qs(g->Reglage1) : QStringLiteral("0"), draw);
  setting2_ = new QLineEdit(g ? qs(g->Reglage2) : QStringLiteral("0.1"), draw);
  tl->addRow(caption1_, setting1_);
  tl->addRow(caption2_, setting2_);
  // The chronicle places its values from a first abscissa by a step; Bézier and
  // B-spline curves only need the parameter step; a point list neither.
  caption1_->setVisible(c.Type == 'C');
  setting1_->setVisible(c.Type == 'C');
  // check() validates a setting only when it is visible, so these lines also decide which settings
  // are checked; e.g. a point list checks neither.
  caption2_->setVisible(c.Type != 'L');
  setting2_->setVisible(c.Type != 'L');
  delay_ = NewDelayBox(c.Temporisation, draw);
  tl->addRow(QStringLiteral("Temporisation :"), delay_);
  width_ = NewPenWidthBox(c.Epaisseur, draw);
  tl->addRow(QStringLiteral("Epaisseur :"), width_);
  style_ = NewLineStyleBox(c.Style, draw);
  tl->addRow(QStringLiteral("Style :"), style_);
  auto* buttons = new QHBoxLayout;
  colourButton_ = new QPushButton(QStringLiteral("Couleur :"), draw);
  auto* points = new QPushButton(QStringLiteral("Style des points ..."), draw);
  auto* pilot = new QPushButton(QStringLiteral("Pilotage..."), draw);
  connect(pilot, &QPushButton::clicked, this,
          [this] { RunPersonalParameters(this, QStringLiteral("Pilotage des paramètres")); });
  buttons->addWidget(colourButton_);
  buttons->addWidget(points);
  buttons->addWidget(pilot);
  tl->addRow(buttons);
  root->addWidget(draw);
  connect(colourButton_, &QPushButton::clicked, this, [this] {
    const QColor q = QColorDialog::getColor(toQColor(colour_), this, QStringLiteral("Couleur"));
    if (q.isValid()) setColour(fromQColor(q));
  });
  connect(points, &QPushButton::clicked, this, [this] {
    TsaisieY::pointStyleDialog(this, markerShape_, markerSize_, markerFilled_, markerColour_);
  });

  auto* params = new QGroupBox(QStringLiteral("Paramètres"), this);
  auto* pl = new QFormLayout(params);
  const FamilyRadios family = AddFamilyRadios(pl, params, creation);
  none_ = family.none;
  manual_ = family.manual;
  auto_ = family.automatic;
  name_ = new QLineEdit(qs(c.Nom), params);
  pl->addRow(QStringLiteral("Nom de la courbe"), name_);
  root->addWidget(params);

  auto* box = new QDialogButtonBox(this);
  box->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
  confirm_ = box->addButton(QStringLiteral("&Confirmer"), QDialogButtonBox::AcceptRole);
  // Unlike the other dialogs, Confirm is not made the default button.
  confirm_->setDefault(false);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  root->addWidget(box);

  setColour(c.Couleur);
  markerShape_ = c.Point.Forme;
  markerSize_ = c.Point.Epaisseur;
  markerFilled_ = c.Point.Rempli;
  markerColour_ = c.Point.Couleur;
  // An empty Libelle1 leaves the file field and the memo empty.
  if (!c.Libelle1.empty()) {
    // A curve being changed shows its file; the memo holds what the file holds.
    QString path = qs(c.Libelle1);
    // A stored path that no longer exists is looked up by its file name in the work folder; e.g.
    // /old/dir/pts.txt becomes <work>/pts.txt.
    if (!QFileInfo::exists(path)) path = QDir(work_).filePath(QFileInfo(path).fileName());
    // Only the file name is shown. takeValues() rebuilds the path inside the work folder, so after
    // confirmation the file is written and referenced there.
    file_->setText(QFileInfo(path).fileName());
    loadedText_ = readText(path);
    memo_->setPlainText(loadedText_);
  }
  // Connected after the initial setText; textEdited fires only on user edits, so the loading above
  // does not trigger fileNameEdited().
  connect(file_, &QLineEdit::textEdited, this, [this] { fileNameEdited(); });
}

void TSaisieL::setColour(TColor c) {
  colour_ = c;
  colourButton_->setStyleSheet(ColourButtonStyle(c));
}

// Runs on each user edit of the file name. When the name designates an existing file in the work
// folder, its contents replace the memo. Otherwise the memo is cleared only if it still holds
// exactly the last loaded text. E.g. typing pts.txt loads the file at the last letter; deleting a
// letter then clears those points, but not points typed since.
void TSaisieL::fileNameEdited() {
  const QString name = file_->text().trimmed();
  const QString path = QDir(work_).filePath(name);
  if (!name.isEmpty() && QFileInfo(path).isFile()) {
    loadedText_ = readText(path);
    memo_->setPlainText(loadedText_);
  } else if (memo_->toPlainText() == loadedText_) {
    // Points the user typed are kept; only those of a file named before go.
    memo_->clear();
    loadedText_.clear();
  }
}

void TSaisieL::editFile() {
  const QString path = frenchOpenFileName(
      this, QStringLiteral("Fichier de points"), work_,
      QStringLiteral("Fichier texte (*.txt);;Fichier de données (*.dta);;Tout fichier de points (*.txt *.dta)"));
  // A cancelled file dialog returns an empty path and changes nothing.
  if (path.isEmpty()) return;
  // The chosen file may lie outside the work folder, but only its name is kept, so done() writes
  // the memo into the work folder under that name.
  file_->setText(QFileInfo(path).fileName());
  loadedText_ = readText(path);
  memo_->setPlainText(loadedText_);
}

void TSaisieL::insertPosition(const QString& code) { memo_->insertPlainText(code); }

void TSaisieL::insertFont(const QString& face, TColor colour, int size, bool bold, bool italic, bool underline,
                          bool strike) {
  Font f;
  f.Name = face;
  f.Color = colour;
  f.Size = size;
  f.Bold = bold, f.Italic = italic, f.Underline = underline, f.StrikeOut = strike;
  // The font is inserted at the memo's cursor as § followed by FontToText's text for the font.
  memo_->insertPlainText(QStringLiteral("§") + qs(FontToText(f)));
}

// Both actions insert text at the memo's cursor. The menu opens at the clicked point, mapped from
// memo coordinates to the screen.
void TSaisieL::memoMenu(const QPoint& at) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("&Ajouter la position d'une étiquette"), this, [this] {
    QDialog d(this);
    d.setWindowTitle(QStringLiteral("Position de l'étiquette"));
    auto* grid = new QGridLayout(&d);
    // The eight positions around the point, placed as they lie.
    const struct {
      const char* code;
      const char* caption;
      int row, col;
    } cells[] = {{"hg", "En haut à gauche", 0, 0}, {"h", "En haut", 0, 1},   {"hd", "En haut à droite", 0, 2},
                 {"g", "A gauche", 1, 0},          {"d", "A droite", 1, 2},  {"bg", "En bas à gauche", 2, 0},
                 {"b", "En bas", 2, 1},            {"bd", "En bas à droite", 2, 2}};
    // chosen is captured by reference; this is safe because the dialog runs modally inside this
    // lambda and so ends before chosen does.
    QString chosen;
    for (const auto& c : cells) {
      auto* b = new QPushButton(QString::fromUtf8(c.caption), &d);
      grid->addWidget(b, c.row, c.col);
      connect(b, &QPushButton::clicked, &d, [&d, &chosen, code = c.code] {
        chosen = QString::fromLatin1(code);
        d.accept();
      });
    }
    auto* point = new QLabel(QStringLiteral("•"), &d);
    point->setAlignment(Qt::AlignCenter);
    grid->addWidget(point, 1, 1);
    // Closing the dialog without pressing a button leaves chosen empty, and nothing is inserted.
    if (d.exec() == QDialog::Accepted && !chosen.isEmpty()) insertPosition(chosen);
  });
  menu.addAction(QStringLiteral("&Insérer la définition d'une police"), this, [this] {
    bool ok = false;
    // Cancelling the font dialog inserts nothing; cancelling the colour dialog still inserts the
    // font, in black.
    const QFont q = QFontDialog::getFont(&ok, QFont(QStringLiteral("Times New Roman"), 10), this);
    if (!ok) return;
    const QColor colour = QColorDialog::getColor(Qt::black, this, QStringLiteral("Couleur de la police"));
    insertFont(q.family(), colour.isValid() ? fromQColor(colour) : clBlack, q.pointSize(), q.bold(), q.italic(),
               q.underline(), q.strikeOut());
  });
  menu.exec(memo_->mapToGlobal(at));
}

FamilyChoice TSaisieL::family() const {
  if (manual_->isChecked()) return FamilyChoice::Manual;
  if (auto_->isChecked()) return FamilyChoice::Automatic;
  return FamilyChoice::None;
}

// A blank file name with blank points returns true with empty_ set, and done() treats that as a
// cancellation. Otherwise check() requires, in order: a file name starting with an ASCII letter
// and holding no slash or backslash, non-blank points, visible settings that evaluate, a step that
// suits the kind, and an acceptable curve name.
bool TSaisieL::check() {
  // Reset on every call, so a blank result from an earlier check does not carry over.
  empty_ = false;
  const QString name = file_->text().trimmed();
  const bool noPoints = memo_->toPlainText().trimmed().isEmpty();
  if (name.isEmpty() && noPoints) {
    empty_ = true;
    return true;
  }
  if (name.isEmpty()) {
    showMessage(QStringLiteral("Vous n'avez pas donné de nom au fichier !"));
    file_->setFocus();
    return false;
  }
  const QChar first = name.at(0);
  // Only ASCII letters qualify; e.g. "1pts.txt" and "épts.txt" are both refused.
  if (!((first >= QLatin1Char('A') && first <= QLatin1Char('Z')) || (first >= QLatin1Char('a') && first <= QLatin1Char('z')))) {
    showMessage(QStringLiteral("Nom de fichier incorrect !"));
    file_->setFocus();
    return false;
  }
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
    showMessage(QStringLiteral("Nom de fichier incorrect !"));
    file_->setFocus();
    return false;
  }
  if (noPoints) {
    showMessage(QStringLiteral("Attention! Fichier vide."));
    memo_->setFocus();
    return false;
  }
  for (auto [caption, edit] : {std::pair{caption1_, setting1_}, std::pair{caption2_, setting2_}})
    if (edit->isVisibleTo(this) && !compilesConstant(edit->text())) {
      showMessage(QStringLiteral("Erreur de syntaxe dans ") + caption->text());
      edit->setFocus();
      return false;
    }
  if (setting2_->isVisibleTo(this)) {
    // A step the curve would refuse at every drawing is refused here already.
    const double p = EvaluateConstantText(ss(setting2_->text()));
    EvalFailed = false;
    const bool bezier = curve_.Type == 'B';
    // A Bézier step ('B') must lie strictly between 0 and 1: 0.05 passes and 1 fails. Other kinds
    // need only p > 0. Because the test is negated, a NaN is refused as well.
    if (bezier ? !(p > 0 && p < 1) : !(p > 0)) {
      showMessage(QStringLiteral("Pas=") + setting2_->text().trimmed() + QStringLiteral(":") +
                  (bezier ? QStringLiteral("le pas doit vérifier 0 < p < 1")
                          : QStringLiteral("le pas de calcul doit être >0")));
      setting2_->setFocus();
      return false;
    }
  }
  if (const QString problem = CurveNameProblem(name_->text().trimmed(), curve_); !problem.isEmpty()) {
    showMessage(problem);
    return false;
  }
  return true;
}

void TSaisieL::done(int r) {
  if (r == QDialog::Accepted) {
    if (!check()) return;
    if (empty_) { // nothing was given: the dialog closes as if cancelled
      QDialog::done(QDialog::Rejected);
      return;
    }
    // mkpath creates every missing parent and does nothing when the folder already exists.
    QDir().mkpath(work_);
    QFile f(QDir(work_).filePath(file_->text().trimmed()));
    // WriteOnly truncates an existing file. If it cannot be opened, the dialog stays open with a
    // message.
    if (!f.open(QIODevice::WriteOnly)) {
      showMessage(QStringLiteral("Impossible d'écrire le fichier ") + f.fileName() + QStringLiteral(" !"));
      return;
    }
    QString text = memo_->toPlainText();
    // Stored lines end in CRLF, including the last; e.g. "1 2\n3 4" is written as "1 2\r\n3
    // 4\r\n".
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (!text.endsWith(QStringLiteral("\r\n"))) text += QStringLiteral("\r\n");
    // The file is written in the 8-bit code page, one of the two encodings readText accepts.
    f.write(QByteArray::fromStdString(Utf8ToCp1252(ss(text))));
  }
  QDialog::done(r);
}

void TSaisieL::takeValues(GCCourbe& c) const {
  // This is the same path done() wrote to, so the curve refers to the file just saved.
  c.Libelle1 = ss(QDir(work_).filePath(file_->text().trimmed()));
  if (auto* g = dynamic_cast<GCC*>(&c)) {
    // Only a chronicle stores its first abscissa. Reglage2 is stored for every GCC, even when its
    // field was hidden.
    if (c.Type == 'C') g->Reglage1 = ss(setting1_->text().trimmed());
    g->Reglage2 = ss(setting2_->text().trimmed());
  }
  c.Temporisation = delay_->value();
  c.Epaisseur = width_->value();
  c.Style = static_cast<std::uint8_t>(style_->currentIndex());
  c.Couleur = colour_;
  c.Point.Forme = static_cast<std::uint8_t>(markerShape_);
  c.Point.Epaisseur = markerSize_;
  c.Point.Rempli = static_cast<std::uint8_t>(markerFilled_);
  c.Point.Couleur = markerColour_;
  c.setName(ss(name_->text().trimmed()));
}
