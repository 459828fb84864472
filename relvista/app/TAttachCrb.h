#pragma once
// "Courbes et points associés": what the tangent tool draws at the chosen point.
#include <QDialog>

class QCheckBox;

class TAttachCrb : public QDialog {
  Q_OBJECT
public:
  explicit TAttachCrb(QWidget* parent = nullptr);
  // 0 "Point sur courbe", 1 "Tangente", 2 "Normale", 3 "Cercle de courbure", 4 "Centre de courbure".
  QCheckBox* box(int i) const { return boxes_[i]; }

private:
  QCheckBox* boxes_[5];
};
