#pragma once
// The about box: the program's name, its version "1.1" and "Ok".
#include <QDialog>

class QLabel;

class TFrmabout : public QDialog {
public:
  explicit TFrmabout(QWidget* parent = nullptr);
  QLabel* LabelVersion;
};
