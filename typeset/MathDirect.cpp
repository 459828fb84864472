/*
 * Converts a typed formula to markup once, when it changes, and draws it on layout through a fresh
 * formula tree; the list lays out its formulas and stacks their pictures. Font size and name are
 * held in the shared engine settings, so each object writes its own there before building a tree,
 * because CreateRoot and the parser read them from those settings.
 */
#include "MathDirect.h"

#include "Canvas.h"

#include <algorithm>

namespace {
constexpr int kMinFontSize = 8;
} // namespace

TMathDirect::TMathDirect(const QString& formula, int fontSize)
    : fontSize_(std::int16_t(std::clamp(fontSize, kMinFontSize, 32767))) {
  mathSettings().BaseFontSize = fontSize_;
  background_ = clWhite;
  root_.reset(CreateRoot(textColor_, background_));
  setFormula(formula);
}

void TMathDirect::setFormula(const QString& formula) {
  if (formula == formula_) return;
  formula_ = formula;
  // Only the markup and code change here; the picture follows at the next layout.
  const MarkupResult r = ToMarkup(formula.toStdString());
  markup_ = QString::fromStdString(r.markup);
  code_ = r.code;
}

void TMathDirect::setFontSize(int size) {
  if (size == fontSize_ || size < kMinFontSize) return;
  fontSize_ = std::int16_t(std::min(size, 32767));
  mathSettings().BaseFontSize = fontSize_;
  if (root_) root_->font.Size = fontSize_;
}

void TMathDirect::setFontName(const QString& name) {
  if (name == fontName_) return;
  fontName_ = name;
  // An empty name takes the engine's default, read from a freshly built settings object.
  mathSettings().BaseFontName = name.isEmpty() ? MathSettings().BaseFontName : name;
  if (root_) root_->font.Name = mathSettings().BaseFontName;
}

void TMathDirect::layout() {
  MathSettings& s = mathSettings();
  s.BaseFontSize = fontSize_;
  if (code_ != TErr_express::_ok) return;
  // The font name is set on every layout too, so that a formula without a
  // name of its own does not take the one another control left behind.
  s.BaseFontName = fontName_.isEmpty() ? MathSettings().BaseFontName : fontName_;
  root_.reset(CreateRoot(textColor_, background_));
  root_->pixelFormat = pixelFormat_;
  root_->ratio = ratio_;
  ParseMarkup(root_.get(), markup_, false);
  Render(root_.get());
  // picture_ points into the tree just built and stays valid until the next layout replaces root_.
  picture_ = root_->picture.get();
}

TListMathDirect::TListMathDirect(int fontSize)
    : fontSize_(std::int16_t(std::clamp(fontSize, kMinFontSize, 32767))) {}

void TListMathDirect::setFontSize(int size) {
  if (size < kMinFontSize) return;
  fontSize_ = std::int16_t(std::min(size, 32767));
  for (auto& m : items_)
    m->setFontSize(size);
}

void TListMathDirect::Add(const QString& formula) {
  items_.push_back(std::make_unique<TMathDirect>(formula, fontSize_));
}

void TListMathDirect::Clear() {
  items_.clear();
  picture_ = QImage();
}

void TListMathDirect::RenderAll() {
  std::vector<const QImage*> pictures;
  int width = 0, height = 0;
  for (auto& m : items_) {
    m->layout();
    const QImage* p = m->conversionCode() == TErr_express::_ok ? m->picture() : nullptr;
    if (!p || p->isNull()) continue;
    pictures.push_back(p);
    width = std::max(width, p->width());
    // Each picture adds the gap above it: heights 40 and 50 give 30+40+30+50 = 150 rows.
    height += kGap + p->height();
  }
  picture_ = QImage();
  // When no formula gives a usable picture, the list's picture stays null.
  if (width <= 0 || height <= 0) return;
  picture_ = QImage(width, height, QImage::Format_RGB32);
  if (picture_.isNull()) return;
  picture_.fill(Qt::white);
  Canvas canvas(&picture_);
  int y = 0;
  for (const QImage* p : pictures) {
    y += kGap;
    canvas.drawImage(0, y, *p);
    y += p->height();
  }
}
