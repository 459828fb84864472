/*
 * Builds the update window and keeps it current during a download. Reset puts the labels, bar and
 * clock back and centres the window; each later Progress call sizes the bar and, after the first
 * second, shows the average speed since Reset. The two buttons only forward to OnAnnuler and
 * OnMasquer, and do nothing while those are unset.
 */
#include "UpdateFrm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

TUpdateFrm::TUpdateFrm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint) {
  setWindowTitle(QStringLiteral("Téléchargement de mise à jour"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(14, 12, 14, 12);
  Label1 = new QLabel(QStringLiteral("Initialisation en cours..."), this);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setMinimumWidth(340);
  LabelVitesse = new QLabel(QStringLiteral("Vitesse de téléchargement : 0 Ko/s"), this);
  v->addWidget(Label1);
  v->addWidget(ProgressBar1);
  v->addWidget(LabelVitesse);
  auto* h = new QHBoxLayout;
  h->addStretch(1);
  BtnMasquer = new QPushButton(QStringLiteral("Masquer"), this);
  // Tested once here, so a tray that appears later does not bring the button back.
  BtnMasquer->setVisible(QSystemTrayIcon::isSystemTrayAvailable());
  BtnAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
  h->addWidget(BtnMasquer);
  h->addWidget(BtnAnnuler);
  v->addLayout(h);
  connect(BtnAnnuler, &QPushButton::clicked, this, [this] {
    if (OnAnnuler) OnAnnuler();
  });
  connect(BtnMasquer, &QPushButton::clicked, this, [this] {
    if (OnMasquer) OnMasquer();
  });
  // Until Reset starts the clock this yields 0, so Progress leaves the speed label at 0 Ko/s.
  ElapsedMs = [this] { return Clock_.isValid() ? Clock_.elapsed() : 0; };
  adjustSize();
}

void TUpdateFrm::Reset() {
  Label1->setText(QStringLiteral("Initialisation en cours..."));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  LabelVitesse->setText(QStringLiteral("Vitesse de téléchargement : 0 Ko/s"));
  Clock_.start();
  // Resized before centring so that width() and height() fit the current texts.
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect r = screen->availableGeometry();
    move(r.center() - QPoint(width() / 2, height() / 2));
  }
}

void TUpdateFrm::Progress(qint64 total, qint64 downloaded) {
  // The bar counts in Ko beyond what an int holds.
  const int shift = total > 0x7fffffff ? 10 : 0;
  ProgressBar1->setMaximum(int(std::max<qint64>(total, 0) >> shift));
  ProgressBar1->setValue(int(std::clamp<qint64>(downloaded, 0, std::max<qint64>(total, 0)) >> shift));
  const qint64 ms = ElapsedMs();
  if (ms >= 1000) {
    // Average since Reset, not the last chunk: 2048000 bytes after 2000 ms give 2000 Ko over 2 s,
    // shown as 1000.00.
    const double speed = double(downloaded) / 1024.0 / (double(ms) / 1000.0);
    LabelVitesse->setText(QStringLiteral("Vitesse de téléchargement : %1 Ko/s")
                              .arg(QString::number(speed, 'f', 2)));
  }
}

// A close() from code is refused as well, so only hide() or setVisible(false) takes the window
// away.
void TUpdateFrm::closeEvent(QCloseEvent* event) {
  // Without window buttons only "Annuler" ends the download.
  event->ignore();
}
