#include "UnitLatex.h"

TLatex::TLatex(QWidget* parent) : TFormulaControl(parent) {
  Relayout();
}

void TLatex::setFontSise(int size) {
  if (size < 8 || size == fontSise_) return;
  fontSise_ = size;
  relayoutAndRepaint();
}

void TLatex::setScript(const QString& markup) {
  if (markup == script_) return;
  script_ = markup;
  relayoutAndRepaint();
}

void TLatex::setColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  relayoutAndRepaint();
}

void TLatex::Relayout() {
  MathSettings& s = mathSettings();
  s.BaseFontSize = fontSise_;
  // A script has no font name of its own: it takes the engine's default, not
  // the one the last formula control left behind.
  s.BaseFontName = MathSettings().BaseFontName;
  root_.reset(CreateRoot(color_, clWhite));
  root_->pixelFormat = toImageFormat(PixelFormat());
  root_->ratio = pictureRatio();
  ParseMarkup(root_.get(), script_, false);
  Render(root_.get());
  fitToPicture();
}
