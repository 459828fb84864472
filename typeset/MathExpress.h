#pragma once
// Shows a formula typed in the calculator syntax ("2x^2+1") typeset.
#include "FormulaControl.h"
#include "MathDirect.h"

#include <QString>
#include <functional>

class QObject;

// Fired after every successful layout with the control's new size.
using TNotifyEventHeightChange = std::function<void(QObject* Sender, int Larg, int Haut)>;

class TMathExpress : public TFormulaControl {
public:
  explicit TMathExpress(QWidget* parent = nullptr);

  // The formula; "²" and "³" become "^2" and "^3" and blanks are tidied, so
  // it reads back cleaned.
  const QString& Formule() const { return formule_; }
  void setFormule(const QString& text);

  int fontSize() const { return fontSize_; }
  void setFontSize(int size); // below 8 is ignored

  const QString& fontName() const { return direct_.fontName(); }
  void setFontName(const QString& name);

  TColor Color() const { return color_; }
  void setColor(TColor c);
  TColor BackColor() const { return backColor_; }
  void setBackColor(TColor c);
  // The engine's colours: shared by every formula laid out afterwards.
  TColor SymbColor() const;
  void setSymbColor(TColor c);
  TColor LigneColor() const;
  void setLigneColor(TColor c);

  // Whether colour changes relayout and repaint at once.
  bool AutoPaint() const { return autoPaint_; }
  void setAutoPaint(bool on);

  TNotifyEventHeightChange OnHeightChange;

  // Lays the formula out again; false (picture and size kept) when it does
  // not convert or is empty.
  bool Relayout();

  const QImage* picture() const override { return direct_.picture(); }
  const TMathDirect& direct() const { return direct_; }

  // The cleaning that setFormule applies.
  static QString cleanFormula(const QString& text);

protected:
  bool relayout() override { return Relayout(); }
  TColor fillColor() const override { return backColor_; }

private:
  void colorChanged();

  TMathDirect direct_;
  QString formule_ = QStringLiteral("?");
  int fontSize_ = 24;
  TColor color_ = clBlack;
  TColor backColor_ = clWhite;
  bool autoPaint_ = false;
};
