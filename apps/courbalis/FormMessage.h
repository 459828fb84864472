#pragma once
// The small message window: a borderless panel "Recherche de mise à jour ..."
// centred on the main window while the information file is fetched.
#include <QFrame>

class QLabel;

class Tform_Message : public QFrame {
  Q_OBJECT
public:
  explicit Tform_Message(QWidget* parent = nullptr);
  QLabel* Label1 = nullptr;
  // Shows the panel centred on `over` and paints it at once.
  void ShowOver(QWidget* over);
};
