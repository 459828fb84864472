#pragma once
// One typed formula with its markup and its rendered picture, and a list of
// them rendered one below the other (for printing a plot with its formulas).
#include "UnitMathexpress.h"
#include "utilscript.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TMathDirect {
public:
  TMathDirect(const QString& formula, int fontSize);
  virtual ~TMathDirect() = default;
  TMathDirect(const TMathDirect&) = delete;
  TMathDirect& operator=(const TMathDirect&) = delete;

  const QString& formula() const { return formula_; }
  // Converts the typed formula to markup when it changed.
  void setFormula(const QString& formula);

  int fontSize() const { return fontSize_; }
  // Sizes below 8 are ignored.
  void setFontSize(int size);

  const QString& fontName() const { return fontName_; }
  void setFontName(const QString& name);

  TColor textColor() const { return textColor_; }
  void setTextColor(TColor c) { textColor_ = c; }
  TColor background() const { return background_; }
  void setBackground(TColor c) { background_ = c; }
  void setPixelFormat(QImage::Format f) { pixelFormat_ = f; }
  // Device pixels per logical pixel of the picture the next layout draws.
  void setDevicePixelRatio(qreal r) { ratio_ = r; }

  const QString& markup() const { return markup_; }
  TErr_express conversionCode() const { return code_; }

  // Lays out and draws the markup. Without a good conversion nothing changes
  // and the previous picture stays.
  void layout();

  // The last good rendering, or nullptr.
  const QImage* picture() const { return picture_; }
  TFormulaBox* root() const { return root_.get(); }

private:
  QString markup_;
  QString formula_;
  std::int16_t fontSize_;
  QString fontName_;
  TColor textColor_ = clBlack;
  TColor background_ = clWhite;
  const QImage* picture_ = nullptr;
  FormulaTree root_;
  TErr_express code_ = TErr_express::_ok;
  QImage::Format pixelFormat_ = QImage::Format_RGB32;
  qreal ratio_ = 1;
};

class TListMathDirect {
public:
  explicit TListMathDirect(int fontSize);

  int fontSize() const { return fontSize_; }
  // Applies to every formula; sizes below 8 are ignored.
  void setFontSize(int size);

  void Add(const QString& formula);
  void Clear();
  int count() const { return int(items_.size()); }
  TMathDirect& item(int i) { return *items_[i]; }

  // Lays out every formula and stacks them, each preceded by a 30-pixel gap,
  // on one white picture as wide as the widest. Formulas that do not convert
  // take no room.
  void RenderAll();
  const QImage& picture() const { return picture_; }

  static constexpr int kGap = 30;

private:
  std::int16_t fontSize_;
  std::vector<std::unique_ptr<TMathDirect>> items_;
  QImage picture_;
};
