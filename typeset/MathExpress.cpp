/*
 * Keeps the cleaned formula and the colours, and hands them to one TMathDirect on each relayout. A
 * successful layout resizes the control to the picture, then reports the new size through
 * OnHeightChange. Colour setters relayout only while AutoPaint is on.
 */
#include "MathExpress.h"

#include "UnitMathexpress.h"

TMathExpress::TMathExpress(QWidget* parent) : TFormulaControl(parent), direct_(QString(), 24) {
  Relayout();
}

QString TMathExpress::cleanFormula(const QString& text) {
  QString out;
  out.reserve(text.size() + 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (ch == u'\u00B2' || ch == u'\u00B3') {
      out += ch == u'\u00B2' ? QStringLiteral("^2") : QStringLiteral("^3");
      // The space keeps a following number apart from the exponent: "x²3" gives "x^2 3", not
      // "x^23".
      if (i + 1 < text.size() && (text[i + 1].isDigit() || text[i + 1] == u'.')) out += u' ';
    } else if (ch == u' ' && out.endsWith(u' ')) {
      // Runs of spaces collapse to one, so at most one is left at each end to trim.
      continue;
    } else {
      out += ch;
    }
  }
  if (out.startsWith(u' ')) out.remove(0, 1);
  if (out.endsWith(u' ')) out.chop(1);
  return out;
}

void TMathExpress::setFormule(const QString& text) {
  if (text == formule_) return;
  formule_ = cleanFormula(text);
  relayoutAndRepaint();
}

void TMathExpress::setFontSize(int size) {
  if (size < 8 || size == fontSize_) return;
  fontSize_ = size;
  direct_.setFontSize(size);
  relayoutAndRepaint();
}

void TMathExpress::setFontName(const QString& name) {
  if (name == direct_.fontName()) return;
  direct_.setFontName(name);
  relayoutAndRepaint();
}

void TMathExpress::colorChanged() {
  if (autoPaint_) relayoutAndRepaint();
}

void TMathExpress::setColor(TColor c) {
  color_ = c;
  colorChanged();
}

void TMathExpress::setBackColor(TColor c) {
  backColor_ = c;
  colorChanged();
}

TColor TMathExpress::SymbColor() const {
  return mathSettings().SymbolColor;
}

void TMathExpress::setSymbColor(TColor c) {
  mathSettings().SymbolColor = c;
  colorChanged();
}

TColor TMathExpress::LigneColor() const {
  return mathSettings().LineColor;
}

void TMathExpress::setLigneColor(TColor c) {
  mathSettings().LineColor = c;
  colorChanged();
}

void TMathExpress::setAutoPaint(bool on) {
  autoPaint_ = on;
  if (on) relayoutAndRepaint();
}

bool TMathExpress::Relayout() {
  // The formula is passed on before the empty check, so direct_ always holds the current one.
  direct_.setFormula(formule_);
  if (formule_.isEmpty()) return false;
  mathSettings().BaseFontSize = fontSize_;
  direct_.setTextColor(color_);
  direct_.setBackground(backColor_);
  direct_.setPixelFormat(toImageFormat(PixelFormat()));
  direct_.setDevicePixelRatio(pictureRatio());
  direct_.layout();
  if (direct_.conversionCode() != TErr_express::_ok || !direct_.picture() ||
      direct_.picture()->isNull())
    return false;
  // The size is fixed first so the handler receives the new width and height.
  fitToPicture();
  if (OnHeightChange) OnHeightChange(this, width(), height());
  return true;
}
