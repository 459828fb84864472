#pragma once
// The reference page on the infinite branches of a curve: each case of limit
// typeset beside its Arabic explanation, read from right to left.
#include <QScrollArea>
#include <QString>
#include <vector>

class TLatex;

class TBranchesInfinisPage : public QScrollArea {
public:
  explicit TBranchesInfinisPage(QWidget* parent = nullptr);

  struct Case {
    int Level;           // 0 for a case, 1 and 2 for the cases it leads to
    const char* Markup;  // the limit, in formula markup
    const char* Meaning; // what it tells, in Arabic (UTF-8)
  };
  static const std::vector<Case>& Cases();

  const std::vector<TLatex*>& Formulas() const { return Formulas_; }

private:
  std::vector<TLatex*> Formulas_;
};
