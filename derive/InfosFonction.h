#pragma once
// The function information dialog "infos generales": the function and its
// derivative, both typeset.
#include <QDialog>
#include <QString>
#include <functional>

#include <string>

class QLabel;
class QPushButton;
class TMathExpress;

class TInfosFonctionForm : public QDialog {
public:
  explicit TInfosFonctionForm(QWidget* parent = nullptr);

  // Fills the two formulas from a function's name and formula (as typed in
  // the function editor) and shows the dialog modally. When the derivative
  // cannot be computed the failure is reported (through ErrorHook) and the
  // dialog is not shown; false is returned then.
  bool Execute(const std::string& name, const std::string& formula);
  // Execute without showing: fills the formulas, or reports the failure.
  bool Fill(const std::string& name, const std::string& formula);

  TMathExpress* MathExpressfx = nullptr;
  TMathExpress* MathExpressdiff = nullptr;
  QLabel* LabelOX = nullptr;
  QLabel* LabelOY = nullptr;
  QLabel* LabelExtremums = nullptr;
  QPushButton* ButtonOk = nullptr;

  // How a failure reaches the user; by default an error box captioned with
  // the application's name.
  static std::function<void(QWidget* parent, const QString& message)> ErrorHook;
};
