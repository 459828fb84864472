#include "InfosFonction.h"

#include "DiffExpress.h"
#include "MathExpress.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr TColor kFormulaBack = 16119285; // light grey

TMathExpress* formulaControl() {
  auto* m = new TMathExpress;
  m->setFontName(QStringLiteral("Lucida Console"));
  m->setFontSize(14);
  m->setMinHeight(80);
  m->setBackColor(kFormulaBack);
  return m;
}

// A group holding a formula that may grow wider or taller than the dialog.
QGroupBox* formulaGroup(const QString& caption, TMathExpress* m) {
  auto* group = new QGroupBox(caption);
  auto* scroll = new QScrollArea;
  scroll->setWidget(m);
  scroll->setWidgetResizable(false);
  scroll->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  scroll->setMinimumSize(360, 100);
  QPalette pal = scroll->palette();
  pal.setColor(QPalette::Window, toQColor(kFormulaBack));
  scroll->setPalette(pal);
  scroll->viewport()->setPalette(pal);
  scroll->viewport()->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(scroll);
  return group;
}

QGroupBox* textGroup(const QString& caption, QLabel*& label, const QString& text) {
  auto* group = new QGroupBox(caption);
  label = new QLabel(text);
  label->setWordWrap(true);
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(label);
  return group;
}

} // namespace

std::function<void(QWidget*, const QString&)> TInfosFonctionForm::ErrorHook =
    [](QWidget* parent, const QString& message) {
      QString caption = QApplication::applicationName();
      if (caption.isEmpty()) caption = QStringLiteral("Courbalis");
      QMessageBox::critical(parent, caption, message);
    };

TInfosFonctionForm::TInfosFonctionForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("infos generales"));
  MathExpressfx = formulaControl();
  MathExpressdiff = formulaControl();

  auto* left = new QVBoxLayout;
  left->addWidget(formulaGroup(QStringLiteral("la fonction"), MathExpressfx));
  left->addWidget(formulaGroup(QStringLiteral("la deriveé"), MathExpressdiff));

  auto* right = new QVBoxLayout;
  right->addWidget(textGroup(QStringLiteral("intersection avec l'axe (OX)"), LabelOX,
                             QStringLiteral("pas d'intersection")));
  right->addWidget(textGroup(QStringLiteral("intersection avec l'axe (OY)"), LabelOY,
                             QStringLiteral("pas d'intersection")));
  right->addWidget(
      textGroup(QStringLiteral("point d'extrimité locaux"), LabelExtremums, QString()));
  right->addStretch();

  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 3);
  columns->addLayout(right, 1);

  ButtonOk = new QPushButton(QStringLiteral("Ok"));
  ButtonOk->setDefault(true);
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOk);

  auto* main = new QVBoxLayout(this);
  main->addLayout(columns);
  main->addLayout(buttons);
}

bool TInfosFonctionForm::Fill(const std::string& fname, const std::string& formula) {
  const QString name = QString::fromStdString(fname);
  TDiffExpress diff;
  diff.SetFormula(PrepareForDerive(formula));
  const std::string derivative = diff.Derive("x");
  if (diff.Error) {
    if (ErrorHook) ErrorHook(parentWidget(), QString::fromStdString(diff.ErrorMessage));
    return false;
  }
  MathExpressfx->setFormule(name + QStringLiteral("(x)=") + QString::fromStdString(formula));
  MathExpressdiff->setFormule(name + QStringLiteral("'(x)=") + QString::fromStdString(derivative));
  return true;
}

bool TInfosFonctionForm::Execute(const std::string& name, const std::string& formula) {
  if (!Fill(name, formula)) return false;
  exec();
  return true;
}
