#pragma once
// "&Barres d'outils": which tool bars, the warning panel and the status bar show.
#include "RelvistaSettings.h"

#include <QDialog>

class QCheckBox;

class TBarOutils : public QDialog {
  Q_OBJECT
public:
  explicit TBarOutils(const ToolBarVisibility& current, QWidget* parent = nullptr);
  ToolBarVisibility result() const;

private:
  QCheckBox* warnings_;
  QCheckBox* standard_;
  QCheckBox* oneCurve_;
  QCheckBox* geometric_;
  QCheckBox* further_;
  QCheckBox* statusBar_;
};
