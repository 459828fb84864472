#pragma once
// The side panel's calculator: the calculator input control and, below it, a
// line with the result or an Arabic message.
#include <QWidget>

class QLabel;
class TMCalc;

class TCalculatriceBox : public QWidget {
public:
  explicit TCalculatriceBox(QWidget* parent = nullptr);

  TMCalc* MCalc1;
  QLabel* LabelResult;

  // The two messages of the result line.
  static QString ExpressionErrorMessage();
  static QString CalcErrorMessage();

private:
  void showMessage(const QString& text);
};
