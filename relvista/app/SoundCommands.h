#pragma once
// Sound and curves: "Fichier son (&Wav)" turns a PCM sound file into text
// files of sample values plotted as a chronicle in a new window; "&Ecouter"
// writes a curve's ordinates as a sound file and plays it.
#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TForm1;
class TMainForm;

namespace relvista {
class GCCourbe;
struct WaveHeader;
} // namespace relvista

// The text files of a sound file: its path with the last four characters
// replaced by ".txt", and in stereo by "_g.txt" and "_d.txt".
void WaveTextNames(const QString& wave, bool stereo, QString& main, QString& left, QString& right);

// "Wav --> Texte": what the sound file holds and where its values go.
class TWavToTxt : public QDialog {
  Q_OBJECT
public:
  TWavToTxt(const QString& wavePath, const relvista::WaveHeader& header, QWidget* parent = nullptr);
  QLineEdit* mainFile() const { return main_; }
  QLineEdit* leftFile() const { return left_; }
  QLineEdit* rightFile() const { return right_; }

private:
  QLineEdit *main_, *left_, *right_;
};

// "courbe --> Wav": sample rate, mode and whether to keep the file.
class TCrbToWav : public QDialog {
  Q_OBJECT
public:
  explicit TCrbToWav(QWidget* parent = nullptr);
  int rateIndex() const;
  int modeIndex() const;
  bool save() const;
  QCheckBox* saveBox() const { return save_; }

private:
  QRadioButton* rates_[3];
  QRadioButton* modes_[4];
  QCheckBox* save_;
};

struct CurveSoundChoice {
  int RateIndex = 0; // 11025 × 2^index hertz
  int ModeIndex = 0; // mono 8, mono 16, stereo 8, stereo 16 bits
  bool Save = false;
};

struct SoundHooks {
  // The open dialog for sound files; empty when cancelled.
  std::function<QString(QWidget* parent)> openWave;
  // "Wav --> Texte", given the preset names, which it may change; false when cancelled.
  std::function<bool(QWidget* parent, const QString& wavePath, const relvista::WaveHeader& header,
                     QString& main, QString& left, QString& right)>
      askTextFiles;
  // "courbe --> Wav"; false when cancelled.
  std::function<bool(QWidget* parent, CurveSoundChoice& choice)> askSound;
  // The save dialog of "&Sauvegarder"; empty when cancelled.
  std::function<QString(QWidget* parent)> saveWave;
  // Plays a sound file to its end, without holding the program.
  std::function<void(const QString& path)> play;
  SoundHooks();
};
extern SoundHooks SoundDialogs;

// "Fichier son (&Wav)": the open dialog, then the conversion.
void ImportWaveFile(TForm1* window);
// The conversion of one sound file; the new window, or nullptr when refused
// or cancelled (a refusal is told through `told`).
TForm1* ConvertWaveFile(TMainForm* main, const QString& path,
                        const std::function<void(const QString&)>& told);

// "&Ecouter": the curve under the mouse, or one chosen among the window's curves when null.
void ListenToCurve(TForm1* window, relvista::GCCourbe* curve);
// Writes the curve's ordinates as a sound file; the path written, empty when
// cancelled or refused (told through the window).
QString CurveToWave(TForm1* window, const relvista::GCCourbe& curve);
