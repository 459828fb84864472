#pragma once
// The "Options" dialog: whether to look for an update at start-up.
#include <QDialog>

class QCheckBox;
class QPushButton;

class TFormOptions : public QDialog {
public:
  // The check box starts from `upgrade`.
  explicit TFormOptions(bool upgrade, QWidget* parent = nullptr);

  // Shows the dialog; "Ok" stores the check box into `upgrade`.
  void Execute(bool& upgrade);

  QCheckBox* ChecUpdate = nullptr;
  QPushButton* ButtonOk = nullptr;
};
