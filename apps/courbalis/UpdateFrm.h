#pragma once
// The update window "Téléchargement de mise à jour": stays on top, centred
// on the desktop, without window buttons; the download's progress and speed
// and the "Annuler" button.
#include <QElapsedTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class TUpdateFrm : public QWidget {
  Q_OBJECT
public:
  explicit TUpdateFrm(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* LabelVitesse = nullptr;
  QPushButton* BtnAnnuler = nullptr;
  // Hides the window to the tray icon; shown only where a tray exists.
  QPushButton* BtnMasquer = nullptr;

  std::function<void()> OnAnnuler;
  std::function<void()> OnMasquer;

  // Back to the state before a download, centred on the desktop.
  void Reset();
  // Progress bar maximum = total, position = downloaded; the speed once a
  // second has passed since the download began.
  void Progress(qint64 total, qint64 downloaded);
  // The clock of the speed label; tests set it.
  std::function<qint64()> ElapsedMs;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  QElapsedTimer Clock_;
};
