#pragma once
// The six-page setup wizard: welcome, licence, folder, ready, installing,
// finish. One code base for every build; the product strings and the
// payload come from the build's ProductInfo.
#include "Installation.h"
#include "ProductInfo.h"

#include <QWidget>
#include <memory>
#include <span>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class Tformmain : public QWidget {
  Q_OBJECT
public:
  Tformmain(const ProductInfo& product, std::span<const uint8_t> payload, QWidget* parent = nullptr);
  ~Tformmain() override;

  QStackedWidget* PagePrinc = nullptr;
  QPushButton* BtnPrec = nullptr;
  QPushButton* BtnSuiv = nullptr;
  QPushButton* BtnAnnule = nullptr;
  QLineEdit* Doss_Install = nullptr;
  QPushButton* BtnParcourir = nullptr;
  QLabel* InfoDisk = nullptr;
  QLabel* Espace_Requis = nullptr;
  QPlainTextEdit* InfoMemo = nullptr;
  QPlainTextEdit* LicenceMemo = nullptr;
  QRadioButton* RadioAccepte = nullptr;
  QRadioButton* RadioRefuse = nullptr;
  QProgressBar* ProgressSetup = nullptr;
  QLabel* Infos = nullptr;
  QCheckBox* Check_Bureau = nullptr;
  QCheckBox* Check_Lancer = nullptr;
  QCheckBox* Check_quikview = nullptr;
  QLabel* LabelMerci = nullptr;
  QLabel* LabelArabe = nullptr;

  // 1 to 6.
  int Page() const;
  // Starts the installed program; by default a detached process.
  TInstallation::Launcher Launcher;
  // Called for every progress step (tests take their pictures there).
  std::function<void(int percent)> OnProgress;
  // True once the wizard has ended (finished or cancelled).
  bool Ended() const { return Ended_; }

  void BtnSuivClick();
  void BtnPrecClick();
  void BtnAnnuleClick();
  // Fills "Espace disponible :" and "Espace rquis :" for the folder edit.
  void RefreshSpace();
  // Next on page 3: true when the wizard may go on.
  bool ValidateFolder();
  // Where the files go: the product's own folder inside the chosen one, so
  // that the maker's programs installed side by side never share a file.
  QString Destination() const;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  QWidget* buildPage(const QString& title, const QString& subtitle, QWidget* body);
  void showPage(int page);
  void install();
  bool askQuit();
  void end();

  ProductInfo Product_;
  TInstallation Installation_;
  bool Installing_ = false;
  bool Ended_ = false;
};
