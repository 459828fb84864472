#pragma once
// The calculator input control: a multi-line edit in which the user types an
// expression for immediate evaluation. It owns its evaluator, keeps the last
// result in the variable "ans", and tells its host what happened through three
// events. The calculator program's main input and the plotter's calculator box
// are both this control.
//
// This is the one part of the engine that needs Qt; it lives in its own
// library target so that the rest of the engine stays plain C++.
#include "CalcExpress.h"
#include "utilscript.h"

#include <QPlainTextEdit>
#include <QString>

#include <functional>
#include <memory>

// The value as the engine computed it, in extended precision: results
// beyond the range of a 64-bit float (exp(1000), 2^10000) are shown, not
// turned into an infinity on the way.
using TNotifyEventGetResult = std::function<void(long double CalcResult)>;
using TNotifyEventErrExpress = std::function<void(TErr_express ExpErr, int poserr)>;
using TNotifyEventErrCalc = std::function<void(TCalcErr Err)>;

class TMCalc : public QPlainTextEdit {
public:
  explicit TMCalc(QWidget* parent = nullptr);
  ~TMCalc() override;

  // The owned evaluator's unit; radian when there is none.
  TAngleMode AngleMode() const;
  // A different unit also marks the text as modified, so that Enter
  // evaluates it again in the new unit.
  void setAngleMode(TAngleMode mode);

  // Checks and evaluates the text (nothing when it is empty), then fires one
  // of the three events.
  void Evaluate();
  // Replaces the text and evaluates it.
  void CalcText(const QString& text);

  // The Arabic message for a syntax-check code 0 to 16 (0: shown after a
  // successful evaluation); empty for any other code.
  static QString SyntaxMessage(int code);
  // The Arabic message for the evaluation codes that have one (2, 4 to 11);
  // empty for any other code.
  static QString CalcMessage(int code);

  // True after creation, after every edit and after a change of unit; false
  // after an evaluation.
  bool Modified() const { return modified_; }
  // The evaluator, whose store holds "ans".
  const TCalc& Calc() const { return *calc_; }

  TNotifyEventGetResult OnGetResult;
  TNotifyEventErrExpress OnErrExpress;
  TNotifyEventErrCalc OnErrCalc;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  bool wholeTextSelected() const;

  std::unique_ptr<TCalc> calc_;
  bool modified_ = true;
};
