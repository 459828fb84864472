#pragma once
// Shows a formula written directly in layout markup, such as
// "{\lim}_{x\rightarrow\pm\infty}f(x)=a".
#include "FormulaControl.h"
#include "UnitMathexpress.h"

#include <QString>

class TLatex : public TFormulaControl {
public:
  explicit TLatex(QWidget* parent = nullptr);

  int fontSise() const { return fontSise_; }
  void setFontSise(int size); // below 8 is ignored

  const QString& Script() const { return script_; }
  void setScript(const QString& markup);

  // Markup is never rejected: what does not parse is skipped.
  bool Erreur() const { return false; }

  TColor Color() const { return color_; }
  void setColor(TColor c);

  void Relayout();

  const QImage* picture() const override { return root_ ? root_->picture.get() : nullptr; }
  const TFormulaBox* root() const { return root_.get(); }

protected:
  bool relayout() override {
    Relayout();
    return true;
  }
  TColor fillColor() const override { return clWhite; }

private:
  int fontSise_ = 24;
  QString script_ = QStringLiteral("Latex");
  TColor color_ = clBlack;
  FormulaTree root_;
};
