/*
 * Turns sound files into plotted text data and curves into sound. ConvertWaveFile reads a WAVE
 * header, asks for text file names, writes the samples as text, then opens a new window holding a
 * chronicle curve that reads the main text file, with the frame sized from the sound's duration
 * and the samples' spread. CurveToWave gathers a curve's usable ordinates, asks for rate and mode,
 * and writes a WAVE file where the user chose or as SansNom.wav in the temporary folder.
 * ListenToCurve plays it through one shared player. Every dialog goes through the SoundDialogs
 * hooks so they can be replaced.
 */
#include "SoundCommands.h"

#include "FrenchFileDialog.h"
#include "GCDessin.h"
#include "GCRepere.h"
#include "NumberFormat.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "WaveFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSoundEffect>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

using namespace relvista;

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}
std::string ss(const QString& s) {
  return s.toStdString();
}

// The curve kinds offered for choice when "&Ecouter" is given no curve.
const char* const kCurveKinds = "BCDEGHIJLNOPQRSTUWXY";

// The override cursor is restored when the scope ends, early returns included.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// OK and Cancel, with Cancel relabelled in French, wired to accept and reject.
QDialogButtonBox* okCancel(QDialog* d) {
  auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
  b->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
  QObject::connect(b, &QDialogButtonBox::accepted, d, &QDialog::accept);
  QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
  return b;
}

// The main form's TempFolder when it is set and exists, else the system temporary folder.
QString tempFolder(TMainForm* m) {
  return m && !m->TempFolder.isEmpty() && QDir(m->TempFolder).exists() ? m->TempFolder
                                                                       : QDir::tempPath();
}

// 1, 2 or 5 times a power of ten, the nearest below `about`.
double RoundStep(double about) {
  // Zero, negative, NaN or infinite input gives 1. For 0.37, p is 0.1 and m is 3.7, giving 0.2;
  // for 640, p is 100 and m is 6.4, giving 500.
  if (!(about > 0) || !std::isfinite(about)) return 1;
  const double p = std::pow(10.0, std::floor(std::log10(about)));
  const double m = about / p;
  return (m >= 5 ? 5 : m >= 2 ? 2 : 1) * p;
}

// One player for the program: a new sound stops the one playing. The sound
// effect reads the WAVE file itself, with no decoder plug-in to rely on.
void playToEnd(const QString& path) {
  // Created once and parented to the application, so later calls reuse the same player.
  static QSoundEffect* player = nullptr;
  if (!player) player = new QSoundEffect(qApp);
  player->stop();
  player->setSource(QUrl()); // the same file written again is read again
  player->setSource(QUrl::fromLocalFile(path));
  player->setLoopCount(1);
  player->play();
}

} // namespace

SoundHooks SoundDialogs;

void WaveTextNames(const QString& wave, bool stereo, QString& main, QString& left, QString& right) {
  // Drops the last four characters, meant for ".wav": "son.wav" in stereo gives "son.txt",
  // "son_g.txt" and "son_d.txt".
  const QString stem = wave.left(wave.size() - 4);
  main = stem + QStringLiteral(".txt");
  left = stereo ? stem + QStringLiteral("_g.txt") : QString();
  right = stereo ? stem + QStringLiteral("_d.txt") : QString();
}

SoundHooks::SoundHooks() {
  openWave = [](QWidget* parent) {
    return frenchOpenFileName(parent, QStringLiteral("Ouvrir"), QString(),
                                        QStringLiteral("Fichiers sons (*.wav *.WAV)"));
  };
  askTextFiles = [](QWidget* parent, const QString& wave, const WaveHeader& h, QString& main,
                    QString& left, QString& right) {
    TWavToTxt d(wave, h, parent);
    d.mainFile()->setText(main);
    d.leftFile()->setText(left);
    d.rightFile()->setText(right);
    // The names are changed only when the dialog is accepted; a cancel leaves the presets as they
    // were.
    if (d.exec() != QDialog::Accepted) return false;
    main = d.mainFile()->text();
    left = d.leftFile()->text();
    right = d.rightFile()->text();
    return true;
  };
  askSound = [](QWidget* parent, CurveSoundChoice& c) {
    TCrbToWav d(parent);
    if (d.exec() != QDialog::Accepted) return false;
    c.RateIndex = d.rateIndex();
    c.ModeIndex = d.modeIndex();
    c.Save = d.save();
    return true;
  };
  saveWave = [](QWidget* parent) {
    return frenchSaveFileName(parent, QStringLiteral("Enregistrer"), QString(), QStringLiteral("*.wav (*.wav)"),
                              QStringLiteral("wav"));
  };
  play = playToEnd;
}

// Shows the header's rate, mode and value count, with the preset names in editable fields; the
// channel fields are enabled only in stereo.
TWavToTxt::TWavToTxt(const QString& wave, const WaveHeader& h, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Wav --> Texte"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Fréquence d'échantillonnage :"),
               new QLabel(QString::number(h.SampleRate)));
  form->addRow(QStringLiteral("Mode :"), new QLabel(qs(h.mode())));
  form->addRow(QStringLiteral("Nombre de valeurs :"), new QLabel(QString::number(h.valueCount())));
  QString m, l, r;
  WaveTextNames(wave, h.stereo(), m, l, r);
  main_ = new QLineEdit(m);
  left_ = new QLineEdit(l);
  right_ = new QLineEdit(r);
  for (QLineEdit* e : {main_, left_, right_})
    e->setMinimumWidth(360);
  left_->setEnabled(h.stereo());
  right_->setEnabled(h.stereo());
  form->addRow(QStringLiteral("Nom du fichier texte :"), main_);
  form->addRow(QStringLiteral("Nom du fichier (voie gauche) :"), left_);
  form->addRow(QStringLiteral("Nom du fichier (voie droite) :"), right_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(okCancel(this));
}

// The first rate and the first mode are checked, so the button indices map directly onto
// CurveSoundChoice.
TCrbToWav::TCrbToWav(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("courbe --> Wav"));
  auto* rates = new QGroupBox(QStringLiteral("Fréquence d'échantillonnage :"));
  auto* rl = new QVBoxLayout(rates);
  const char* rateNames[] = {"11025 Hz", "22050 Hz", "44100 Hz"};
  for (int i = 0; i < 3; ++i)
    rl->addWidget(rates_[i] = new QRadioButton(QString::fromLatin1(rateNames[i])));
  rates_[0]->setChecked(true);
  auto* modes = new QGroupBox(QStringLiteral("Mode :"));
  auto* ml = new QVBoxLayout(modes);
  const char* modeNames[] = {"Mono 8 bits", "Mono 16 bits", "Stéréo 8 bits", "Stéréo 16 bits"};
  for (int i = 0; i < 4; ++i)
    ml->addWidget(modes_[i] = new QRadioButton(QString::fromUtf8(modeNames[i])));
  modes_[0]->setChecked(true);
  auto* groups = new QHBoxLayout;
  groups->addWidget(rates);
  groups->addWidget(modes);
  save_ = new QCheckBox(QStringLiteral("&Sauvegarder"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addWidget(save_);
  layout->addWidget(okCancel(this));
}

// The index of the checked button, or 0 when none is checked.
int TCrbToWav::rateIndex() const {
  for (int i = 0; i < 3; ++i)
    if (rates_[i]->isChecked()) return i;
  return 0;
}

int TCrbToWav::modeIndex() const {
  for (int i = 0; i < 4; ++i)
    if (modes_[i]->isChecked()) return i;
  return 0;
}

bool TCrbToWav::save() const {
  return save_->isChecked();
}

TForm1* ConvertWaveFile(TMainForm* m, const QString& path,
                        const std::function<void(const QString&)>& told) {
  WaveHeader h;
  std::string error;
  if (!ReadWaveHeader(ss(path), h, error)) {
    told(qs(error));
    return nullptr;
  }
  // Fewer values than channels means not even one complete sample frame, for example a single
  // value in a stereo file.
  if (h.valueCount() < h.Channels) {
    told(QStringLiteral("Le fichier son ") + path +
         QStringLiteral(" ne contient aucun échantillon."));
    return nullptr;
  }
  QString main, left, right;
  WaveTextNames(path, h.stereo(), main, left, right);
  if (!SoundDialogs.askTextFiles(m, path, h, main, left, right)) return nullptr;
  // The main name is required, and in stereo both channel names too; blanks count as missing.
  if (main.trimmed().isEmpty() ||
      (h.stereo() && (left.trimmed().isEmpty() || right.trimmed().isEmpty()))) {
    told(QStringLiteral("Nom de fichier texte manquant : conversion abandonnée."));
    return nullptr;
  }
  {
    WaitCursor wait;
    // The wait cursor covers only the writing and is released before the window opens.
    if (!WaveToText(ss(path), h, ss(main), ss(left), ss(right), error)) {
      told(qs(error));
      return nullptr;
    }
  }
  // If the new window is not a TForm1, nothing is plotted, though the text files are already
  // written.
  auto* w = qobject_cast<TForm1*>(m->newWindow());
  if (!w) return nullptr;
  WaitCursor wait;
  w->setWindowTitle(QString::number(w->number()) + QStringLiteral(" : conversion WAV -> Relvista"));
  auto chronicle = std::make_unique<GCC>('C', w->nextCurveNumber(), w->number());
  chronicle->Libelle1 = ss(main);
  chronicle->Reglage1 = "0";
  // Reglage2 holds one over the sample rate as text, for example "1/44100".
  chronicle->Reglage2 = "1/" + std::to_string(h.SampleRate);
  w->addCurve(std::move(chronicle));

  GCRepere& f = w->Frame();
  // For 132300 values at 44100 Hz the duration is 3 s; its tenth 0.3 rounds to 0, so
  // RoundStep(0.3) gives a step of 0.2.
  const double duration = static_cast<double>(h.valueCount()) / h.SampleRate;
  const double step = std::round(duration / 10);
  f.GrH.XinfTexte = "0";
  // A zero duration uses 1 as the upper bound so the range is not empty.
  f.GrH.XsupTexte = FormatReal(duration > 0 ? duration : 1);
  f.GrH.setBounds(f.GrH.XinfTexte, f.GrH.XsupTexte);
  f.GrH.Debut = "0";
  // Under five seconds the rounded tenth is 0: a round step near the tenth keeps graduations.
  f.GrH.Pas1 = FormatReal(step > 0 ? step : RoundStep(duration / 10));
  f.GrV.XinfTexte = "-1";
  f.GrV.XsupTexte = "1";
  f.GrV.setBounds("-1", "1");
  f.GrV.Debut = "-1";
  f.GrV.Pas1 = "1";
  // An orthonormal frame would stretch one of the two ranges just set.
  f.Ortho = 0;
  for (GCGrille* g : {&f.GrH, &f.GrV}) {
    g->Echelle = ScaleArith;
    g->Lateral = 1;
  }
  f.GrH.Decalage = 40;
  f.GrV.Decalage = 20;
  f.resize(f.LargeurClient, f.HauteurClient);
  f.Drapeau = 1;
  w->invalidate();
  w->surfaceImage(); // the chronicle reads its values
  // Samples run up to ±32767 (±127 on 8 bits): a step of 1 would crowd the
  // axis past drawing, so the step is a round tenth of the samples' spread.
  double ymin = 0, ymax = 0;
  // Full 16-bit samples spread over 65534, a tenth of 6553.4, giving a step of 5000; a spread of
  // 20 or less keeps the step of 1.
  if (w->Curves.extremeOrdinates(ymin, ymax) && ymax - ymin > 20)
    f.GrV.Pas1 = FormatReal(RoundStep((ymax - ymin) / 10));
  w->adjustOrdinates();
  return w;
}

void ImportWaveFile(TForm1* w) {
  TMainForm* m = w->mainForm();
  if (!m) return;
  const QString path = SoundDialogs.openWave(w);
  // An empty path means the open dialog was cancelled.
  if (path.isEmpty()) return;
  ConvertWaveFile(m, path, [w](const QString& text) {
    if (w->showMessage) w->showMessage(text);
  });
}

QString CurveToWave(TForm1* w, const GCCourbe& c) {
  std::vector<double> ys;
  ys.reserve(c.Points.size());
  for (const PointRecord& r : c.Points)
    if (r.pen != PenFailed && std::isfinite(r.y)) ys.push_back(r.y);
  auto tell = [w](const QString& text) {
    if (w->showMessage) w->showMessage(text);
  };
  if (ys.empty()) {
    tell(QStringLiteral("La courbe ") + qs(c.Nom) + QStringLiteral(" n'a aucun point à écouter."));
    return {};
  }
  CurveSoundChoice choice;
  if (!SoundDialogs.askSound(w, choice)) return {};
  QString path;
  if (choice.Save) path = SoundDialogs.saveWave(w);
  // Without "&Sauvegarder", or when its dialog is cancelled, the sound goes to SansNom.wav in the
  // temporary folder, overwriting the last such file.
  if (path.isEmpty())
    path = QDir(tempFolder(w->mainForm())).filePath(QStringLiteral("SansNom.wav"));
  WaitCursor wait;
  std::string error;
  if (!WriteCurveWave(ss(path), ys, choice.RateIndex,
                      static_cast<WaveMode>(std::clamp(choice.ModeIndex, 0, 3)), error)) {
    tell(qs(error));
    return {};
  }
  return path;
}

void ListenToCurve(TForm1* w, GCCourbe* c) {
  // A cancelled choice leaves nothing to play.
  if (!c) c = w->Curves.chooseByKinds(kCurveKinds);
  if (!c) return;
  w->surfaceImage(); // the curve's points are those of the window as shown
  const QString path = CurveToWave(w, *c);
  // Plays only when a file was written; a refusal was already told by CurveToWave.
  if (!path.isEmpty()) SoundDialogs.play(path);
}
