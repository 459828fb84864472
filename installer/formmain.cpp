/*
 * Builds and drives a six-page setup wizard on one stacked widget: the constructor makes every
 * page through buildPage, wires the bottom buttons, fills the default folder and opens page 1. The
 * three button handlers move between pages through showPage, which also sets each page's button
 * states and captions. Next on page 3 runs ValidateFolder, on page 4 runs install, which hands
 * Destination() to the shared TInstallation, and on page 6 calls Finish on that same TInstallation
 * before an optional launch. Installing_ and Ended_ are shared with closeEvent, which refuses to
 * close during installation and asks before quitting elsewhere.
 */
#include "formmain.h"

#include "FrenchFileDialog.h"

#include "DiskInfo.h"
#include "DossFich.h"
#include "InstallerMessages.h"
#include "SystemErrorText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

namespace {

// Shown read-only on page 2. Only the radio buttons there decide whether the wizard may go on.
const QString LicenceText = QStringLiteral(
    "CONTRAT DE LICENCE\n\n"
    "Ce logiciel est mis gratuitement à la disposition des enseignants, des élèves et des "
    "établissements scolaires.\n\n"
    "Vous pouvez l'installer sur autant d'ordinateurs que vous le souhaitez, le copier et le "
    "distribuer sans modification et sans contrepartie.\n\n"
    "Le logiciel est fourni « tel quel », sans garantie d'aucune sorte. L'auteur ne saurait être "
    "tenu responsable d'un dommage résultant de son utilisation.\n\n"
    "Les documents que vous créez avec le logiciel vous appartiennent.");

// Labels are plain text, so a caption holding "<" or "&" (such as the page 5 subtitle) is shown as
// typed instead of being read as rich text. Wrapping is on by default; bold is for titles and the
// thank-you line.
QLabel* label(const QString& text, QWidget* parent, bool bold = false) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  l->setTextFormat(Qt::PlainText);
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

// "\r\n" of the designed captions is a line break on screen.
QString lines(QString s) {
  // Only the pair is replaced: "a\r\nb" becomes "a\nb", while a lone "\n" stays as it is.
  return s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

// Product_ is declared before Installation_, so it is already copied when Installation_ is built
// from the same product. The flags give a fixed-size window that stays on top, with only minimize
// and close buttons.
Tformmain::Tformmain(const ProductInfo& product, std::span<const uint8_t> payload, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                          Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      Product_(product), Installation_(product, payload) {
  // Starting the program detached, in its own folder, lets it keep running after the installer
  // closes. Launcher is public, so it can be replaced before page 6.
  Launcher = [](const QString& program) {
    return QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
  };
  // Called by the installation with the files already in the way. Only an explicit Yes replaces
  // them; No is the default button. The last sentence is singular for one file and plural
  // otherwise.
  Installation_.AskReplace = [this](const QStringList& files) {
    return showInstallerMessage(
               this, {QMessageBox::Warning, QStringLiteral("Fichiers existants"),
                      ExistingFilesText(files) + (files.size() == 1 ? QStringLiteral("\r\n\r\nLe remplacer ?")
                                                                    : QStringLiteral("\r\n\r\nLes remplacer ?")),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) == QMessageBox::Yes;
  };
  const QString version = Product_.Version;
  setWindowTitle(QStringLiteral("Installation de ") + version);
  setFixedSize(492, 351);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  // Pages are added in order, so stack index = page number - 1; Page() and showPage depend on this
  // order.
  PagePrinc = new QStackedWidget(this);
  root->addWidget(PagePrinc, 1);

  // 1. Welcome.
  {
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->addWidget(label(QStringLiteral("Vous êtes sur le point d'installer ") + version, body));
    v->addSpacing(8);
    v->addWidget(label(Product_.WelcomeNote, body));
    v->addStretch(1);
    v->addWidget(label(QStringLiteral("Cliquez sur Suivant pour continuer, ou sur Annuler pour "
                                      "quitter le programme d'installation."),
                       body));
    // An empty subtitle makes buildPage leave the subtitle label out.
    PagePrinc->addWidget(buildPage(
        QStringLiteral("Bienvenue dans le programme d’installation de ") + version, {}, body));
  }
  // 2. Licence.
  {
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    LicenceMemo = new QPlainTextEdit(LicenceText, body);
    LicenceMemo->setReadOnly(true);
    v->addWidget(LicenceMemo, 1);
    RadioAccepte = new QRadioButton(QStringLiteral("J'accepte les termes du contrat de licence"), body);
    RadioRefuse = new QRadioButton(QStringLiteral("Je n'accepte pas les termes du contrat de licence"), body);
    // Refusal is checked at the start, so Next is disabled the first time page 2 is shown.
    RadioRefuse->setChecked(true);
    auto* group = new QButtonGroup(body);
    group->addButton(RadioAccepte);
    group->addButton(RadioRefuse);
    v->addWidget(RadioAccepte);
    v->addWidget(RadioRefuse);
    // In the exclusive group, checking either radio toggles RadioAccepte, so one connection covers
    // both. On other pages showPage sets the state when page 2 comes back.
    connect(RadioAccepte, &QRadioButton::toggled, this, [this] {
      if (Page() == 2) BtnSuiv->setEnabled(RadioAccepte->isChecked());
    });
    PagePrinc->addWidget(buildPage(QStringLiteral("Contrat de licence"),
                                   QStringLiteral("Lisez le contrat de licence de ") + version +
                                       QStringLiteral(" avant de l'installer."),
                                   body));
  }
  // 3. Folder.
  {
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    // lines() turns the "\r\n" into a line break in the label.
    v->addWidget(label(lines(QStringLiteral("Choisissez le dossier ou vous désirez installer ") +
                             version + QStringLiteral("\r\n") +
                             QStringLiteral("cliquez ensuite sur Suivant.")),
                       body));
    auto* group = new QGroupBox(QStringLiteral("Dossier d’installation"), body);
    auto* h = new QHBoxLayout(group);
    Doss_Install = new QLineEdit(group);
    BtnParcourir = new QPushButton(QStringLiteral("Parcourir..."), group);
    h->addWidget(Doss_Install, 1);
    h->addWidget(BtnParcourir);
    v->addWidget(group);
    auto* grid = new QHBoxLayout;
    auto* names = new QVBoxLayout;
    auto* values = new QVBoxLayout;
    names->addWidget(label(QStringLiteral("Espace disponible :"), body));
    names->addWidget(label(QStringLiteral("Espace rquis :"), body));
    InfoDisk = new QLabel(body);
    Espace_Requis = new QLabel(body);
    values->addWidget(InfoDisk);
    values->addWidget(Espace_Requis);
    grid->addLayout(names);
    grid->addLayout(values, 1);
    v->addLayout(grid);
    v->addStretch(1);
    // Enter or leaving the edit refreshes the space labels for the typed folder.
    connect(Doss_Install, &QLineEdit::editingFinished, this, [this] { RefreshSpace(); });
    // A browse button that did nothing would look broken: it picks a folder.
    connect(BtnParcourir, &QPushButton::clicked, this, [this] {
      // The dialog opens at the folder currently typed.
      QFileDialog dialog(this, QStringLiteral("Dossier d’installation"), Doss_Install->text());
      frenchFileDialog(dialog);
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly, true);
      // Cancelling, or accepting with nothing chosen, leaves the edit and the labels unchanged.
      if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
      const QString chosen = dialog.selectedFiles().first();
      Doss_Install->setText(chosen);
      RefreshSpace();
    });
    PagePrinc->addWidget(buildPage(QStringLiteral("Choisissez le dossier d’installation"),
                                   QStringLiteral("Choisissez le dossier dans lequel installer ") + version,
                                   body));
  }
  // 4. Ready.
  {
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    // The designed line breaks stand; the text is not wrapped again.
    auto* hint = label(lines(QStringLiteral("Appuyez sur Installer pour procéder à l’installation "
                                            "ou sur Précédent pour revoir ou\r\nmodifier une "
                                            "option d’installation.\r\n")),
                       body);
    // Wrapping is turned off after label() turned it on.
    hint->setWordWrap(false);
    QFont small = hint->font();
    // The hint is 90% of the normal font size, e.g. 9 points become 8.1.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    hint->setFont(small);
    v->addWidget(hint);
    InfoMemo = new QPlainTextEdit(body);
    InfoMemo->setReadOnly(true);
    v->addWidget(InfoMemo, 1);
    PagePrinc->addWidget(buildPage(QStringLiteral("Prêt à installer"),
                                   lines(QStringLiteral("L’assistant dispose à présent de toutes "
                                                        "les informations pour installer ") +
                                         QStringLiteral("\r\n") + version +
                                         QStringLiteral(" sur votre ordinateur.")),
                                   body));
  }
  // 5. Installing.
  {
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    Infos = label(QStringLiteral("Préparation d'installation ..."), body);
    ProgressSetup = new QProgressBar(body);
    // A percentage scale: install() feeds it the percent reported by the installation.
    ProgressSetup->setRange(0, 100);
    ProgressSetup->setValue(0);
    ProgressSetup->setTextVisible(true);
    v->addWidget(Infos);
    v->addWidget(ProgressSetup);
    v->addStretch(1);
    PagePrinc->addWidget(buildPage(QStringLiteral("Installation en cours"),
                                   QStringLiteral("Veuillez patienter pendant que < ") + version +
                                       QStringLiteral(">  est en train d’être installé."),
                                   body));
  }
  // 6. Finish.
  {
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    LabelMerci = label(QStringLiteral("Merci d'avoir utiliser ") + Product_.Product, body, true);
    v->addWidget(LabelMerci);
    v->addSpacing(6);
    Check_Bureau = new QCheckBox(QStringLiteral("Créer raccourci dans le bureau"), body);
    // Defaults: desktop launcher and program launch on, quick-launch launcher off.
    Check_Bureau->setChecked(true);
    Check_Lancer = new QCheckBox(QStringLiteral("Lancer ") + Product_.Product, body);
    Check_Lancer->setChecked(true);
    Check_quikview = new QCheckBox(QStringLiteral("Créer raccourci dans lancement rapide"), body);
    Check_quikview->setChecked(false);
    v->addWidget(Check_Bureau);
    v->addWidget(Check_quikview);
    v->addWidget(Check_Lancer);
    v->addStretch(1);
    // The text is laid out right-to-left. AlignAbsolute makes AlignRight mean the physical right
    // edge whatever the direction.
    LabelArabe = label(QStringLiteral("شكرا لاستعمالكم هذا البرنامج، نتمنى لكم عملا موفقا"), body);
    LabelArabe->setLayoutDirection(Qt::RightToLeft);
    LabelArabe->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
    QFont f = LabelArabe->font();
    f.setPointSizeF(f.pointSizeF() * 1.2);
    LabelArabe->setFont(f);
    v->addWidget(LabelArabe);
    PagePrinc->addWidget(buildPage(QStringLiteral("Fin de l'installation de ") + version,
                                   version + QStringLiteral(" a été installé sur votre ordinateur."),
                                   body));
  }

  // The bottom panel.
  auto* line = new QFrame(this);
  // A sunken line separates the pages from the shared button panel.
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  root->addWidget(line);
  auto* bottom = new QWidget(this);
  auto* hb = new QHBoxLayout(bottom);
  hb->setContentsMargins(10, 8, 10, 10);
  hb->addStretch(1);
  BtnPrec = new QPushButton(QStringLiteral("< Précedent"), bottom);
  BtnSuiv = new QPushButton(QStringLiteral("Suivant>"), bottom);
  BtnAnnule = new QPushButton(QStringLiteral("Annuler"), bottom);
  // All three buttons get the same minimum width, and none is auto-default.
  for (QPushButton* b : {BtnPrec, BtnSuiv, BtnAnnule}) {
    b->setMinimumWidth(88);
    b->setAutoDefault(false);
  }
  hb->addWidget(BtnPrec);
  hb->addWidget(BtnSuiv);
  hb->addSpacing(10);
  hb->addWidget(BtnAnnule);
  root->addWidget(bottom);
  connect(BtnPrec, &QPushButton::clicked, this, [this] { BtnPrecClick(); });
  connect(BtnSuiv, &QPushButton::clicked, this, [this] { BtnSuivClick(); });
  connect(BtnAnnule, &QPushButton::clicked, this, [this] { BtnAnnuleClick(); });

  // The default folder is MakerFolder inside the Program Files folder. RefreshSpace runs before
  // the first page, so page 3 already shows both sizes.
  const QString programFiles = TDossFich::ProgramFiles();
  Doss_Install->setText(TDossFich::Join(programFiles, MakerFolder));
  RefreshSpace();
  // Goes through showPage, not setCurrentIndex alone, so the buttons get page 1's states.
  showPage(1);
}

Tformmain::~Tformmain() = default;

// Every page is a white header with a bold title 1.15 times the normal size and an optional
// indented subtitle, a sunken line, then the body taking the remaining height. The body must
// already have a layout, since its margins are set through body->layout(); every caller makes a
// QVBoxLayout on it first.
QWidget* Tformmain::buildPage(const QString& title, const QString& subtitle, QWidget* body) {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* header = new QWidget(page);
  header->setAutoFillBackground(true);
  QPalette pal = header->palette();
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::WindowText, Qt::black);
  header->setPalette(pal);
  auto* hv = new QVBoxLayout(header);
  hv->setContentsMargins(14, 10, 14, 10);
  auto* t = label(title, header, true);
  QFont f = t->font();
  f.setPointSizeF(f.pointSizeF() * 1.15);
  t->setFont(f);
  hv->addWidget(t);
  if (!subtitle.isEmpty()) {
    auto* s = label(subtitle, header);
    s->setContentsMargins(12, 0, 0, 0);
    hv->addWidget(s);
  }
  v->addWidget(header);
  auto* sep = new QFrame(page);
  sep->setFrameShape(QFrame::HLine);
  sep->setFrameShadow(QFrame::Sunken);
  v->addWidget(sep);
  body->setParent(page);
  body->layout()->setContentsMargins(18, 10, 18, 6);
  v->addWidget(body, 1);
  return page;
}

int Tformmain::Page() const {
  // Turns the zero-based stack index into the 1 to 6 numbering.
  return PagePrinc->currentIndex() + 1;
}

void Tformmain::showPage(int page) {
  PagePrinc->setCurrentIndex(page - 1);
  // Going back is allowed only from pages 2 to 4: never from the welcome page, during installation
  // or after it.
  BtnPrec->setEnabled(page >= 2 && page <= 4);
  BtnSuiv->setEnabled(true);
  BtnAnnule->setEnabled(true);
  switch (page) {
  case 1:
  case 3: BtnSuiv->setText(QStringLiteral("Suivant>")); break;
  case 2:
    BtnSuiv->setText(QStringLiteral("Suivant>"));
    // Next on the licence page follows the radio buttons; the toggled connection keeps it in step
    // afterwards.
    BtnSuiv->setEnabled(RadioAccepte->isChecked());
    break;
  case 4:
    BtnSuiv->setText(QStringLiteral("installer"));
    // The summary is rebuilt on each visit, so it shows the folder just validated joined with the
    // product name.
    InfoMemo->setPlainText(QStringLiteral("Dossier de destination :\n     ") + Destination() +
                           QStringLiteral("\n\nTâches supplémentaires :"));
    break;
  case 5:
    // All three buttons are off while installing, so nothing can be clicked until install() moves
    // on.
    BtnPrec->setEnabled(false);
    BtnSuiv->setEnabled(false);
    BtnAnnule->setEnabled(false);
    BtnSuiv->setText(QStringLiteral("Suivant >"));
    break;
  case 6:
    BtnSuiv->setText(QStringLiteral("fermer"));
    break;
  }
}

// Page 5 needs no case: its Next button is disabled.
void Tformmain::BtnSuivClick() {
  switch (Page()) {
  case 1:
  case 2: showPage(Page() + 1); break;
  case 3:
    if (ValidateFolder()) showPage(4);
    break;
  case 4: install(); break;
  case 6:
    // What could not be made is told before the program starts over the wizard.
    if (const QStringList notes = Installation_.Finish(Check_Bureau->isChecked(), Check_quikview->isChecked(), false, {});
        !notes.isEmpty())
      showInstallerMessage(this, {QMessageBox::Warning, QStringLiteral("Raccourcis"),
                                  notes.join(QStringLiteral("\r\n\r\n")), QMessageBox::Ok, QMessageBox::Ok});
    // The program starts only after the launchers are made, and only when a launcher is set.
    if (Check_Lancer->isChecked() && Launcher) Launcher(Installation_.ProgramPath());
    end();
    break;
  default: break;
  }
}

void Tformmain::BtnPrecClick() {
  // Same range as the Précédent enabling in showPage.
  if (Page() >= 2 && Page() <= 4) showPage(Page() - 1);
}

void Tformmain::BtnAnnuleClick() {
  // After a finished installation, Annuler closes without a question.
  if (Page() == 6) {
    end();
    return;
  }
  // Never reached in practice, because page 5 disables Annuler, but it keeps cancel out of a
  // running installation.
  if (Installing_) return;
  if (askQuit()) end();
}

bool Tformmain::askQuit() {
  return showInstallerMessage(
             this, {QMessageBox::Question, QStringLiteral("Quitter l'installation ?"),
                    QStringLiteral("L’installation n’est pas terminée.\r\n\r\nÉtés-vous sûr de "
                                   "vouloir quitter l'installation de ") +
                        Product_.Version + QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) == QMessageBox::Yes;
}

// Ended_ is set before close() so closeEvent accepts without asking again.
void Tformmain::end() {
  Ended_ = true;
  close();
}

// The title-bar close button follows the same rules as Annuler.
void Tformmain::closeEvent(QCloseEvent* event) {
  if (Ended_) {
    event->accept();
    return;
  }
  // Half an extraction would leave a broken program behind.
  if (Installing_ || Page() == 5) {
    event->ignore();
    return;
  }
  // Ended_ is also set here, so Ended() tells the caller the wizard is over however it was closed.
  if (Page() == 6 || askQuit()) {
    Ended_ = true;
    event->accept();
  } else {
    event->ignore();
  }
}

// Both values are optional: a missing free-space or required-size result leaves that label as it
// was.
void Tformmain::RefreshSpace() {
  // A disk that cannot be read leaves the labels as they were.
  if (const auto free = TDiskInfo::FreeSpace(Doss_Install->text()))
    InfoDisk->setText(TDiskInfo::FormatSize(*free));
  if (const auto required = Installation_.RequiredSize())
    Espace_Requis->setText(TDiskInfo::FormatSize(*required));
}

QString Tformmain::Destination() const {
  // The typed text is trimmed first: "  D:/Apps " and product P give TDossFich::Join("D:/Apps",
  // P).
  return TDossFich::Join(Doss_Install->text().trimmed(), Product_.Product);
}

bool Tformmain::ValidateFolder() {
  const QString typed = Doss_Install->text().trimmed();
  // Those characters are refused by the systems the programs also run on;
  // "/" separates the folders here.
  static const QString Forbidden = QStringLiteral(":*?<>|");
  // Shows the naming message and returns false, so "return invalid();" both reports and refuses.
  const auto invalid = [this] {
    showInstallerMessage(this, {QMessageBox::Warning, QStringLiteral("Erreur"),
                                QStringLiteral("Le nom du dossier ne doit contenir aucun des "
                                               "caractères suivants:\r\n         / : * ? < > I"),
                                QMessageBox::Ok, QMessageBox::Ok});
    return false;
  };
  if (typed.isEmpty()) return invalid();
  // A relative entry is resolved against the home folder and cleaned: "Apps/../Tools" becomes the
  // home folder's "Tools".
  const QString full = QDir::cleanPath(QDir::home().absoluteFilePath(typed));
  // Only the folder holding the typed one is tested; the last part of the path is made by the
  // installation.
  const QString parentFolder = QFileInfo(full).absolutePath();
  if (QFileInfo(parentFolder).isDir()) {
    // When that folder exists, the edit is rewritten to MakerFolder inside it: with "D:/Apps"
    // existing, "D:/Apps/Other" becomes Join("D:/Apps", MakerFolder).
    Doss_Install->setText(TDossFich::Join(parentFolder, MakerFolder));
    RefreshSpace();
    return true;
  }
  if (showInstallerMessage(this, {QMessageBox::Warning, QStringLiteral("chemin non valide"),
                                  QStringLiteral("le chemin selectioné  n'existe pas, voulez vous "
                                                 "le creer ?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton}) !=
      QMessageBox::Yes)
    return false;
  // Read before creating: afterwards every folder exists and this list would be empty.
  const QStringList made = MissingFolders(parentFolder);
  std::error_code ec;
  std::filesystem::create_directories(parentFolder.toStdString(), ec);
  if (ec) {
    // Names with one of the refused characters get the naming message instead of the system's
    // reason.
    if (std::any_of(typed.begin(), typed.end(), [](QChar c) { return Forbidden.contains(c); })) return invalid();
    // The real reason: a read-only folder, a file in the way, a full disk.
    showInstallerMessage(this, {QMessageBox::Warning, QStringLiteral("Erreur"),
                                QStringLiteral("Impossible de créer le dossier :\r\n%1\r\n(%2)")
                                    .arg(parentFolder, frenchReasonForErrno(ec.value(), true)),
                                QMessageBox::Ok, QMessageBox::Ok});
    return false;
  }
  // Folders made here are added to the installation's MadeFolders list.
  Installation_.MadeFolders << made;
  // Unlike the existing-folder case, the full typed path is kept as entered.
  Doss_Install->setText(full);
  return true;
}

void Tformmain::install() {
  showPage(5);
  // From here closeEvent and BtnAnnuleClick refuse to end the wizard.
  Installing_ = true;
  Infos->setText(QStringLiteral("Préparation d'installation ..."));
  ProgressSetup->setValue(0);
  try {
    // Install runs on this thread. Each progress step updates the bar and text, tells OnProgress,
    // then processes events so the window repaints and stays responsive; a close attempt in
    // between is refused by closeEvent.
    Installation_.Install(Destination(), [this](int percent, const QString& text) {
      ProgressSetup->setValue(percent);
      Infos->setText(text);
      if (OnProgress) OnProgress(percent);
      QCoreApplication::processEvents();
    });
  } catch (const InstallFailure& failure) {
    // Cleared before the message, so the window can be closed again once it is back on page 3.
    Installing_ = false;
    showInstallerMessage(this, {QMessageBox::Critical, QStringLiteral("Erreur"), failure.Message,
                                QMessageBox::Ok, QMessageBox::Ok});
    // Back to the folder page: another folder may do.
    showPage(3);
    RefreshSpace();
    return;
  }
  Installing_ = false;
  showPage(6);
}
