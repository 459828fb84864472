#pragma once
// A GDI-like drawing surface over QPainter: pen, brush and font are state of
// the canvas, the current position moves with moveTo/lineTo, and lineTo leaves
// out its end pixel. Drawing is aliased by default so that the pixel rules the
// plot and the typesetting rely on hold exactly.
#include "Colors.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

class QImage;
class QPainter;
class QPaintDevice;

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear, InsideFrame };

struct Pen {
  TColor Color = clBlack;
  int Width = 1; // 0 draws one pixel wide, as 1 does
  PenStyle Style = PenStyle::Solid;
  bool operator==(const Pen&) const = default;
};

// In the order of the style lists of the curve tool ("Plein", "Transparent",
// "Hachures horizontales", "Hachures verticales", "Hachures diagonales avant",
// "Hachures diagonales arrière", "Quadrillage", "Quadrillage diagonal").
// Hatches repeat an 8 × 8 pattern anchored at the device's origin and leave
// the pixels between their lines untouched.
enum class BrushStyle { Solid, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };

// The style of an index in the list above; an index out of the list gives Solid.
BrushStyle brushStyleFromIndex(int index);
// Whether a hatch style paints the device pixel (x, y); Solid paints every pixel, Clear none.
bool brushPaintsPixel(BrushStyle style, int x, int y);

struct Brush {
  TColor Color = clWhite;
  BrushStyle Style = BrushStyle::Solid;
  bool operator==(const Brush&) const = default;
};

struct Font {
  QString Name = QStringLiteral("MS Sans Serif");
  int Size = 8;        // points
  int PixelHeight = 0; // when > 0, the character height in device pixels, overriding Size
  TColor Color = clBlack;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  int Escapement = 0; // text angle in tenths of a degree, counter-clockwise
  bool operator==(const Font&) const = default;
};

// The installed family that stands in for a Windows font name.
QString mapFontFamily(const QString& windowsName);
// The QFont a Font gives on a device of the given vertical resolution.
QFont toQFont(const Font& font, int dpiY);

class Canvas {
public:
  // Paints on the device for the lifetime of the canvas.
  explicit Canvas(QPaintDevice* device);
  // Borrows a painter that is already active (a widget's paint event, a printer).
  explicit Canvas(QPainter* painter);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  const Pen& pen() const { return pen_; }
  const Brush& brush() const { return brush_; }
  const Font& font() const { return font_; }
  void setPen(const Pen& pen);
  void setBrush(const Brush& brush);
  void setFont(const Font& font);
  void setPenColor(TColor c);
  void setPenWidth(int w);
  void setPenStyle(PenStyle s);
  void setBrushColor(TColor c);
  void setBrushStyle(BrushStyle s);
  void setFontColor(TColor c);
  void setAntialiasing(bool on);

  QPoint penPos() const { return pos_; }
  void moveTo(int x, int y);
  void lineTo(int x, int y);       // end pixel left out
  void polyline(const QPoint* points, int count);
  void polygon(const QPoint* points, int count); // filled with the brush, outlined with the pen
  void rectangle(int left, int top, int right, int bottom); // right and bottom excluded
  void ellipse(int left, int top, int right, int bottom);
  void fillRect(const QRect& r);   // brush only, no outline
  void setPixel(int x, int y, TColor c);
  void drawImage(int x, int y, const QImage& image);

  // Text is placed by the top-left corner of its cell and turned by the
  // font's escapement around that corner. With a solid brush the cell is
  // filled first, as an opaque background.
  void textOut(int x, int y, const QString& text);
  QSize textExtent(const QString& text);
  int textWidth(const QString& text) { return textExtent(text).width(); }
  int textHeight(const QString& text) { return textExtent(text).height(); }
  int ascent();

  void setClipRect(const QRect& r);
  void clearClip();
  // Moves the origin: later coordinates are relative to (dx, dy).
  void setOffset(int dx, int dy);
  QPoint offset() const { return offset_; }

  int dpiX() const;
  int dpiY() const;
  // The painter, for drawing the canvas does not offer; its state may then change.
  QPainter* painter() const {
    directKnown_ = false;
    return painter_;
  }

  // While a batch lives (a curve drawn point by point), the painter's state
  // changes only through the canvas or after painter() was asked for: the
  // canvas looks at it once rather than at every segment and pixel.
  class Batch {
  public:
    explicit Batch(Canvas& canvas) : canvas_(canvas) { ++canvas_.batches_; }
    ~Batch() {
      if (--canvas_.batches_ == 0) canvas_.directKnown_ = false;
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

  private:
    Canvas& canvas_;
  };

private:
  void applyPen();
  void applyBrush();
  // Draws a solid wide pen's run of segments straight into the picture, when
  // the painter's state lets it give the painter's own pixels; false leaves
  // the drawing to the painter.
  bool stampSegments(const QPoint* points, int count);
  // The picture a solid pen may be laid straight into, with the pen's colour,
  // when the painter's state lets the canvas give the painter's own pixels;
  // nullptr otherwise.
  QImage* stampTarget(QRgb& colour) const;
  // The picture an opaque colour may be written straight into, when the
  // painter's state lets the canvas give the painter's own pixels; nullptr
  // otherwise.
  QImage* directTarget() const;
  QImage* findDirectTarget() const;
  // One-pixel pens: the segment from `from` to `last`, end pixel included (a
  // single point when they coincide), laid into the picture when it lies
  // wholly inside; false leaves it to the painter.
  static bool stampThinSegment(QImage& image, QRgb colour, QPoint from, QPoint last);
  // One-pixel segment of lineTo, end pixel left out: laid into `image` when
  // it is given and the segment fits, else drawn by the painter.
  void thinSegment(QImage* image, QRgb colour, QPoint from, QPoint to, bool styled, int run);
  QFont currentQFont();

  std::unique_ptr<QPainter> owned_;
  QPainter* painter_;
  Pen pen_;
  Brush brush_;
  Font font_;
  QPoint pos_;
  // Pixels drawn since the last moveTo: where a styled pen's pattern goes on,
  // so that a curve drawn in one-pixel steps still shows its dashes.
  int dashRun_ = 0;
  QPoint offset_;
  bool penDirty_ = true;
  bool brushDirty_ = true;
  bool fontDirty_ = true;
  QFont qfont_;
  int batches_ = 0;
  mutable bool directKnown_ = false; // whether direct_ holds the answer of directTarget
  mutable QImage* direct_ = nullptr;
};
