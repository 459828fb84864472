#include "Canvas.h"
#include "DashPatternScale.h"
#include "PixelRound.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTransform>
#include <QVector>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {
// The opaque pixel value of a colour other than clNone, as toQColor(c).rgba() gives it.
QRgb opaqueRgb(TColor c) { return qRgb(colorRed(c), colorGreen(c), colorBlue(c)); }
} // namespace

QString mapFontFamily(const QString& windowsName) {
  static const struct {
    const char* from;
    const char* to;
  } table[] = {
      {"tahoma", "DejaVu Sans"},
      {"ms sans serif", "DejaVu Sans"},
      {"microsoft sans serif", "DejaVu Sans"},
      {"arial", "Liberation Sans"},
      {"times new roman", "Liberation Serif"},
      {"courier new", "Liberation Mono"},
      {"calibri", "Carlito"},
      {"lucida console", "DejaVu Sans Mono"},
      {"miriam fixed", "DejaVu Sans Mono"},
      {"comic sans ms", "DejaVu Sans"},
      {"symbol", "DejaVu Sans"},
  };
  const QString key = windowsName.trimmed().toLower();
  for (const auto& e : table)
    if (key == QLatin1String(e.from)) return QString::fromLatin1(e.to);
  return windowsName;
}

QFont toQFont(const Font& font, int dpiY) {
  QFont f(mapFontFamily(font.Name));
  // Windows sizes a font by its character height at the device resolution,
  // rounded as MulDiv does.
  int px = font.PixelHeight > 0 ? font.PixelHeight : (font.Size * dpiY + 36) / 72;
  f.setPixelSize(px > 0 ? px : 1);
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  f.setUnderline(font.Underline);
  f.setStrikeOut(font.StrikeOut);
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

Canvas::Canvas(QPaintDevice* device)
    : owned_(std::make_unique<QPainter>(device)), painter_(owned_.get()) {
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setRenderHint(QPainter::TextAntialiasing, false);
}

Canvas::Canvas(QPainter* painter) : painter_(painter) {
  painter_->setRenderHint(QPainter::Antialiasing, false);
}

Canvas::~Canvas() = default;

void Canvas::setPen(const Pen& pen) {
  if (pen == pen_) return;
  pen_ = pen;
  penDirty_ = true;
}
void Canvas::setBrush(const Brush& brush) {
  if (brush == brush_) return;
  brush_ = brush;
  brushDirty_ = true;
}
void Canvas::setFont(const Font& font) {
  if (font == font_) return;
  font_ = font;
  fontDirty_ = true;
}
void Canvas::setPenColor(TColor c) {
  Pen p = pen_;
  p.Color = c;
  setPen(p);
}
void Canvas::setPenWidth(int w) {
  Pen p = pen_;
  p.Width = w;
  setPen(p);
}
void Canvas::setPenStyle(PenStyle s) {
  Pen p = pen_;
  p.Style = s;
  setPen(p);
}
void Canvas::setBrushColor(TColor c) {
  Brush b = brush_;
  b.Color = c;
  b.Style = BrushStyle::Solid;
  setBrush(b);
}
void Canvas::setBrushStyle(BrushStyle s) {
  Brush b = brush_;
  b.Style = s;
  setBrush(b);
}
void Canvas::setFontColor(TColor c) {
  Font f = font_;
  f.Color = c;
  setFont(f);
}
void Canvas::setAntialiasing(bool on) {
  directKnown_ = false;
  painter_->setRenderHint(QPainter::Antialiasing, on);
  painter_->setRenderHint(QPainter::TextAntialiasing, on);
}

namespace {

QPen makeQPen(const Pen& pen, int patternScale) {
  QPen p(toQColor(pen.Color));
  const int w = pen.Width < 1 ? 1 : pen.Width;
  p.setWidth(w);
  if (w == 1) {
    // One-pixel lines are drawn end pixel included; lineTo stops them one
    // pixel short itself.
    p.setCapStyle(Qt::SquareCap);
    p.setJoinStyle(Qt::MiterJoin);
  } else {
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
  }
  // GDI's styled pens, in pixels of a one-pixel pen, times the pattern
  // scale (Qt counts the pattern in pen widths).
  const double u = double(patternScale) / w;
  switch (pen.Style) {
  case PenStyle::Dash: p.setDashPattern({18 * u, 6 * u}); break;
  case PenStyle::Dot: p.setDashPattern({3 * u, 3 * u}); break;
  case PenStyle::DashDot: p.setDashPattern({9 * u, 6 * u, 3 * u, 6 * u}); break;
  case PenStyle::DashDotDot:
    p.setDashPattern({9 * u, 3 * u, 3 * u, 3 * u, 3 * u, 3 * u});
    break;
  default: break;
  }
  return p;
}

// The devices whose drawings widen their pens, with the factor (few at a
// time: one print job).
thread_local std::vector<std::pair<const QPaintDevice*, int>> scaledDevices;

int patternScale(const QPaintDevice* device) { return dashPatternScale(device); }

// The painter's pens and brushes each hold data of their own on the heap; a
// redraw uses the same few again and again, so they are made once.
constexpr size_t kMaxCachedTools = 32;

const QPen& cachedQPen(const Pen& pen, int patternScale) {
  static thread_local std::vector<std::pair<std::pair<Pen, int>, QPen>> pens;
  const std::pair<Pen, int> wanted{pen, patternScale};
  for (const auto& [key, value] : pens)
    if (key == wanted) return value;
  if (pens.size() >= kMaxCachedTools) pens.erase(pens.begin());
  pens.emplace_back(wanted, makeQPen(pen, patternScale));
  return pens.back().second;
}

// One byte per row, the leftmost pixel in the highest bit.
constexpr std::uint8_t kHatchRows[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00}, // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08}, // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // forward diagonal, top left to bottom right
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // backward diagonal
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08}, // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // diagonal cross
};

QBrush makeQBrush(const Brush& brush) {
  if (brush.Style == BrushStyle::Solid) return QBrush(toQColor(brush.Color));
  // A monochrome texture paints its set bits in the brush colour and leaves
  // the others transparent, as a hatch drawn over a transparent background.
  QImage pattern(8, 8, QImage::Format_ARGB32_Premultiplied);
  pattern.fill(Qt::transparent);
  const QRgb ink = toQColor(brush.Color).rgba();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (brushPaintsPixel(brush.Style, x, y)) pattern.setPixel(x, y, ink);
  return QBrush(pattern);
}

const QBrush& cachedQBrush(const Brush& brush) {
  static thread_local std::vector<std::pair<Brush, QBrush>> brushes;
  for (const auto& [key, value] : brushes)
    if (key == brush) return value;
  if (brushes.size() >= kMaxCachedTools) brushes.erase(brushes.begin());
  brushes.emplace_back(brush, makeQBrush(brush));
  return brushes.back().second;
}

} // namespace

void Canvas::applyPen() {
  if (!penDirty_) return;
  penDirty_ = false;
  if (pen_.Style == PenStyle::Clear || pen_.Color == clNone) {
    painter_->setPen(Qt::NoPen);
    return;
  }
  painter_->setPen(cachedQPen(pen_, patternScale(painter_->device())));
}

void Canvas::applyBrush() {
  if (!brushDirty_) return;
  brushDirty_ = false;
  if (brush_.Style == BrushStyle::Clear || brush_.Color == clNone)
    painter_->setBrush(Qt::NoBrush);
  else
    painter_->setBrush(cachedQBrush(brush_));
}

BrushStyle brushStyleFromIndex(int index) {
  return index >= 0 && index <= static_cast<int>(BrushStyle::DiagCross) ? static_cast<BrushStyle>(index)
                                                                        : BrushStyle::Solid;
}

bool brushPaintsPixel(BrushStyle style, int x, int y) {
  if (style == BrushStyle::Solid) return true;
  if (style == BrushStyle::Clear) return false;
  const std::uint8_t row = kHatchRows[static_cast<int>(style) - static_cast<int>(BrushStyle::Horizontal)][y & 7];
  return (row & (0x80 >> (x & 7))) != 0;
}

namespace {

// Fonts, text extents and the pixels of texts, kept from drawing to drawing:
// building a font, measuring and shaping a text each allocate several times,
// and a redraw writes the same graduation labels again.
struct TextEntry {
  QSize Extent;
  QImage Glyphs; // the text's own pixels on transparency, Margin pixels out
  TColor GlyphColour = clNone;
};

struct FontEntry {
  Font Key;
  int DpiX = 0, DpiY = 0;
  QFont QtFont;
  int Ascent = 0;
  QHash<QString, TextEntry> Texts;
};

constexpr int kMaxCachedFonts = 8;
constexpr qsizetype kMaxCachedTexts = 2048;

FontEntry& cachedFont(const Font& font, const QPaintDevice* device) {
  static thread_local std::vector<std::unique_ptr<FontEntry>> fonts;
  const int dpiX = device ? device->logicalDpiX() : 96, dpiY = device ? device->logicalDpiY() : 96;
  for (auto& e : fonts)
    if (e->Key == font && e->DpiX == dpiX && e->DpiY == dpiY) return *e;
  if (static_cast<int>(fonts.size()) >= kMaxCachedFonts) fonts.erase(fonts.begin());
  auto e = std::make_unique<FontEntry>();
  e->Key = font;
  e->DpiX = dpiX;
  e->DpiY = dpiY;
  e->QtFont = toQFont(font, dpiY);
  e->Ascent = QFontMetrics(e->QtFont, device).ascent();
  fonts.push_back(std::move(e));
  return *fonts.back();
}

TextEntry& cachedText(FontEntry& font, const QString& text, const QPaintDevice* device) {
  auto it = font.Texts.find(text);
  if (it != font.Texts.end()) return *it;
  if (font.Texts.size() >= kMaxCachedTexts) font.Texts.clear();
  QFontMetrics fm(font.QtFont, device);
  TextEntry entry;
  entry.Extent = QSize(fm.horizontalAdvance(text), fm.height());
  return *font.Texts.insert(text, entry);
}

} // namespace

QFont Canvas::currentQFont() {
  if (fontDirty_) {
    qfont_ = cachedFont(font_, painter_->device()).QtFont;
    fontDirty_ = false;
  }
  return qfont_;
}

namespace {
// Whether a one-pixel pen of a styled kind draws the pixel `run` pixels into
// its line; the dashes and gaps are those set on the painter's pen.
bool patternOn(PenStyle style, int run) {
  static constexpr int dash[] = {18, 6};
  static constexpr int dot[] = {3, 3};
  static constexpr int dashDot[] = {9, 6, 3, 6};
  static constexpr int dashDotDot[] = {9, 3, 3, 3, 3, 3};
  const int* pattern = dash;
  int n = 2;
  switch (style) {
  case PenStyle::Dot: pattern = dot; break;
  case PenStyle::DashDot: pattern = dashDot; n = 4; break;
  case PenStyle::DashDotDot: pattern = dashDotDot; n = 6; break;
  default: break;
  }
  int period = 0;
  for (int i = 0; i < n; ++i)
    period += pattern[i];
  int at = run % period;
  for (int i = 0; i < n; ++i) {
    if (at < pattern[i]) return i % 2 == 0;
    at -= pattern[i];
  }
  return true;
}
} // namespace

namespace {

// Wide solid pens: the painter's stroker builds a polygon with a rounded join
// at every vertex and scan-converts it, which costs about 3 µs a vertex, while
// a plotted curve has one vertex per pixel column. The painter's pixels for a
// run of segments are the union of the pixels it gives each segment drawn on
// its own with round caps, except for the pens whose join arcs are flattened
// differently from their caps (6 and 10 pixels wide). So each segment is
// drawn by the painter once, into a scratch picture, and its rows are kept
// and laid down again wherever the same segment recurs.
struct StampSpan {
  int Dy, X0, X1; // pixels [X0, X1) of the row Dy, relative to the start
};
using Stamp = std::vector<StampSpan>;

constexpr int kMinStampWidth = 2;
// One-pixel pens (widths 0 and 1 draw alike) keep their segments under width 1.
constexpr int kThinStampWidth = 1;
constexpr int kMaxStampWidth = 12;
// Bigger segments go to the painter: their scratch picture would cost more
// than it saves.
constexpr int kMaxStampExtent = 4096;
constexpr int64_t kMaxStampArea = 1 << 19;
// Coordinates past these go to the painter, whose own clipping takes over.
constexpr int kMinStampCoord = -1024;
constexpr int kMaxStampCoord = 16384;

bool joinsAsCapsules(int width) {
  return width != 6 && width != 10;
}

class StampCache {
public:
  const Stamp& get(int w, int dx, int dy) {
    if (dx >= -kNearX && dx <= kNearX && dy >= -kNearY && dy <= kNearY) {
      auto& table = near_[w];
      if (table.empty()) table.resize((2 * kNearX + 1) * (2 * kNearY + 1));
      auto& slot = table[(dx + kNearX) * (2 * kNearY + 1) + (dy + kNearY)];
      if (!slot) slot = std::make_unique<Stamp>(make(w, dx, dy));
      return *slot;
    }
    // Far segments are few in a drawing; the table is dropped now and then
    // so that random drawing cannot grow it without bound.
    if (far_.size() >= kMaxFar) far_.clear();
    const uint64_t key = (uint64_t(unsigned(w)) << 32) | (uint64_t(unsigned(dx + 32768)) << 16) |
                         uint64_t(unsigned(dy + 32768));
    auto it = far_.find(key);
    if (it == far_.end()) it = far_.emplace(key, make(w, dx, dy)).first;
    return it->second;
  }

private:
  static constexpr int kNearX = 3;
  static constexpr int kNearY = 1100;
  static constexpr size_t kMaxFar = 20000;

  // The painter's own pixels for the segment from (0, 0) to (dx, dy); a
  // one-pixel pen's segment includes its end, and (0, 0) is its single point.
  Stamp make(int w, int dx, int dy) {
    const int pad = w + 4;
    const int width = std::abs(dx) + 2 * pad, height = std::abs(dy) + 2 * pad;
    const int ox = pad + std::max(0, -dx), oy = pad + std::max(0, -dy);
    if (scratch_.width() < width || scratch_.height() < height)
      scratch_ = QImage(std::max(width, scratch_.width()), std::max(height, scratch_.height()),
                        QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
      std::fill_n(reinterpret_cast<QRgb*>(scratch_.scanLine(y)), width, 0xFFFFFFFFu);
    {
      QPainter p(&scratch_);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setPen(cachedQPen(Pen{clBlack, w, PenStyle::Solid}, 1));
      if (w == 1 && dx == 0 && dy == 0)
        p.drawPoint(ox, oy);
      else
        p.drawLine(QPoint(ox, oy), QPoint(ox + dx, oy + dy));
    }
    Stamp stamp;
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(scratch_.constScanLine(y));
      for (int x = 0; x < width;) {
        if (row[x] == 0xFFFFFFFFu) {
          ++x;
          continue;
        }
        const int x0 = x;
        while (x < width && row[x] != 0xFFFFFFFFu) ++x;
        stamp.push_back({y - oy, x0 - ox, x - ox});
      }
    }
    return stamp;
  }

  std::vector<std::unique_ptr<Stamp>> near_[kMaxStampWidth + 1];
  std::unordered_map<uint64_t, Stamp> far_;
  QImage scratch_;
};

StampCache& stampCache() {
  static thread_local StampCache cache;
  return cache;
}

// Whether the painter draws a one-pixel pen's single point as that pixel
// alone: then a step of a curve is laid down without looking its stamp up.
bool pointIsOnePixel() {
  static thread_local const bool one = [] {
    const Stamp& s = stampCache().get(kThinStampWidth, 0, 0);
    return s.size() == 1 && s[0].Dy == 0 && s[0].X0 == 0 && s[0].X1 == 1;
  }();
  return one;
}

} // namespace

QImage* Canvas::directTarget() const {
  if (batches_ == 0) return findDirectTarget();
  if (!directKnown_) {
    direct_ = findDirectTarget();
    directKnown_ = true;
  }
  return direct_;
}

QImage* Canvas::findDirectTarget() const {
  QPaintDevice* device = painter_->device();
  if (!device || device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  const QImage::Format format = image->format();
  if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
       format != QImage::Format_ARGB32_Premultiplied) ||
      !image->isDetached())
    return nullptr;
  if (painter_->hasClipping() || painter_->testRenderHint(QPainter::Antialiasing) ||
      painter_->compositionMode() != QPainter::CompositionMode_SourceOver ||
      painter_->opacity() != 1.0 || painter_->deviceTransform().type() != QTransform::TxNone)
    return nullptr;
  return image;
}

QImage* Canvas::stampTarget(QRgb& colour) const {
  if (pen_.Style != PenStyle::Solid || pen_.Color == clNone) return nullptr;
  colour = opaqueRgb(pen_.Color);
  return directTarget();
}

bool Canvas::stampThinSegment(QImage& image, QRgb colour, QPoint from, QPoint last) {
  const int width = image.width(), height = image.height();
  if (from == last && pointIsOnePixel()) {
    if (from.x() < 0 || from.y() < 0 || from.x() >= width || from.y() >= height) return false;
    reinterpret_cast<QRgb*>(const_cast<uchar*>(image.constScanLine(from.y())))[from.x()] = colour;
    return true;
  }
  const int dx = last.x() - from.x(), dy = last.y() - from.y();
  // Where the painter would clip, or build a big scratch picture, it draws itself.
  if (from.x() < 0 || from.y() < 0 || from.x() >= width || from.y() >= height || last.x() < 0 ||
      last.y() < 0 || last.x() >= width || last.y() >= height ||
      int64_t(std::abs(dx) + 8) * (std::abs(dy) + 8) > kMaxStampArea)
    return false;
  const Stamp& stamp = stampCache().get(kThinStampWidth, dx, dy);
  for (const StampSpan& s : stamp) {
    const int y = from.y() + s.Dy;
    if (y < 0 || y >= height || from.x() + s.X0 < 0 || from.x() + s.X1 > width) return false;
  }
  // The target is not shared (stampTarget saw to it): its bits are written in place.
  uchar* const bits = const_cast<uchar*>(image.constBits());
  const qsizetype stride = image.bytesPerLine();
  for (const StampSpan& s : stamp) {
    auto* row = reinterpret_cast<QRgb*>(bits + (from.y() + s.Dy) * stride);
    std::fill(row + from.x() + s.X0, row + from.x() + s.X1, colour);
  }
  return true;
}

bool Canvas::stampSegments(const QPoint* points, int count) {
  const int w = pen_.Width;
  if (w < kMinStampWidth || w > kMaxStampWidth || (count > 2 && !joinsAsCapsules(w))) return false;
  QRgb colour;
  QImage* image = stampTarget(colour);
  if (!image) return false;
  bool moves = false;
  for (int i = 0; i < count; ++i) {
    const QPoint& p = points[i];
    if (p.x() < kMinStampCoord || p.x() > kMaxStampCoord || p.y() < kMinStampCoord ||
        p.y() > kMaxStampCoord)
      return false;
    if (i > 0) {
      const QPoint d = p - points[i - 1];
      if (std::abs(d.x()) > kMaxStampExtent || std::abs(d.y()) > kMaxStampExtent ||
          int64_t(std::abs(d.x()) + 2 * w + 8) * (std::abs(d.y()) + 2 * w + 8) > kMaxStampArea)
        return false;
      moves = moves || !d.isNull();
    }
  }
  // A run that stays on one point is the painter's own affair.
  if (!moves) return false;

  StampCache& cache = stampCache();
  const int width = image->width(), height = image->height();
  uchar* const bits = image->bits();
  const qsizetype stride = image->bytesPerLine();
  for (int i = 1; i < count; ++i) {
    const QPoint from = points[i - 1];
    const int dx = points[i].x() - from.x(), dy = points[i].y() - from.y();
    if (dx == 0 && dy == 0) continue;
    for (const StampSpan& s : cache.get(w, dx, dy)) {
      const int y = from.y() + s.Dy;
      if (y < 0 || y >= height) continue;
      const int x0 = std::max(0, from.x() + s.X0), x1 = std::min(width, from.x() + s.X1);
      auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
      for (int x = x0; x < x1; ++x) row[x] = colour;
    }
  }
  return true;
}

void Canvas::moveTo(int x, int y) {
  pos_ = QPoint(x, y);
  dashRun_ = 0;
}

void Canvas::lineTo(int x, int y) {
  applyPen();
  const QPoint to(x, y);
  if (pen_.Style != PenStyle::Clear && pen_.Color != clNone && to != pos_) {
    const bool styled = pen_.Style == PenStyle::Dash || pen_.Style == PenStyle::Dot ||
                        pen_.Style == PenStyle::DashDot || pen_.Style == PenStyle::DashDotDot;
    const int run = dashRun_;
    if (styled) {
      // Joined segments carry the pattern on, as GDI's styled pens do.
      QPen p = painter_->pen();
      p.setDashOffset(double(run) / std::max(1, pen_.Width));
      painter_->setPen(p);
      dashRun_ += std::max(std::abs(x - pos_.x()), std::abs(y - pos_.y()));
    }
    if (pen_.Width > 1) {
      const QPoint segment[2] = {pos_, to};
      if (styled || !stampSegments(segment, 2)) painter_->drawLine(pos_, to);
    } else {
      QRgb colour = 0;
      QImage* image = styled ? nullptr : stampTarget(colour);
      thinSegment(image, colour, pos_, to, styled, run);
    }
  }
  pos_ = to;
}

void Canvas::thinSegment(QImage* image, QRgb colour, QPoint from, QPoint to, bool styled, int run) {
  // GDI leaves out the end pixel: stop at the pixel before it on the line's
  // major axis, so that joined segments never paint a pixel twice.
  const int dx = to.x() - from.x(), dy = to.y() - from.y();
  const int n = std::max(std::abs(dx), std::abs(dy));
  // A one-pixel step, the usual segment of a plotted curve, is its start pixel.
  const QPoint last = n <= 1 ? from
                             : QPoint(from.x() + static_cast<int>(roundHalfAway(double(dx) * (n - 1) / n)),
                                      from.y() + static_cast<int>(roundHalfAway(double(dy) * (n - 1) / n)));
  // A plotted curve is thousands of such segments, each a costly call of the
  // painter: where it can, the canvas lays down the painter's own pixels.
  if (image && stampThinSegment(*image, colour, from, last)) return;
  // A single pixel knows no pattern: it is drawn only where the pattern is on.
  if (last == from) {
    if (!styled || patternOn(pen_.Style, run / patternScale(painter_->device()))) painter_->drawPoint(from);
  } else {
    painter_->drawLine(from, last);
  }
}

void Canvas::polyline(const QPoint* points, int count) {
  if (count < 2) return;
  // Like GDI, a polyline is its segments without the final pixel, and it
  // leaves the current position alone.
  if (pen_.Width > 1) {
    // Wide pens join their segments, so one call draws the whole run.
    applyPen();
    if (pen_.Style != PenStyle::Clear && pen_.Color != clNone && !stampSegments(points, count))
      painter_->drawPolyline(points, count);
    return;
  }
  QRgb colour = 0;
  QImage* image = nullptr;
  if (pen_.Style == PenStyle::Solid && pen_.Color != clNone) {
    // Solid one-pixel runs: the painter's state is looked at once for the run.
    applyPen();
    image = stampTarget(colour);
  }
  if (image) {
    dashRun_ = 0; // as the moveTo of the general way leaves it
    for (int i = 1; i < count; ++i)
      if (points[i] != points[i - 1]) thinSegment(image, colour, points[i - 1], points[i], false, 0);
    return;
  }
  const QPoint saved = pos_;
  moveTo(points[0].x(), points[0].y());
  for (int i = 1; i < count; ++i) lineTo(points[i].x(), points[i].y());
  pos_ = saved;
}

void Canvas::polygon(const QPoint* points, int count) {
  if (count < 2) return;
  applyPen();
  applyBrush();
  painter_->drawPolygon(points, count);
}

void Canvas::rectangle(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right - left < 1 || bottom - top < 1) return;
  applyBrush();
  if (brush_.Style != BrushStyle::Clear && brush_.Color != clNone)
    painter_->fillRect(QRect(left, top, right - left, bottom - top), cachedQBrush(brush_));
  if (pen_.Style == PenStyle::Clear || pen_.Color == clNone) return;
  // The outline runs on the outer pixels of [left, right) × [top, bottom),
  // wide pens growing inwards.
  const int w = pen_.Width < 1 ? 1 : pen_.Width;
  const QColor c = toQColor(pen_.Color);
  const int wr = std::min(w, right - left), hb = std::min(w, bottom - top);
  painter_->fillRect(QRect(left, top, right - left, hb), c);
  painter_->fillRect(QRect(left, bottom - hb, right - left, hb), c);
  painter_->fillRect(QRect(left, top, wr, bottom - top), c);
  painter_->fillRect(QRect(right - wr, top, wr, bottom - top), c);
}

void Canvas::ellipse(int left, int top, int right, int bottom) {
  applyPen();
  applyBrush();
  painter_->drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void Canvas::fillRect(const QRect& r) {
  if (brush_.Style == BrushStyle::Clear || brush_.Color == clNone) return;
  painter_->fillRect(r, cachedQBrush(brush_));
}

void Canvas::setPixel(int x, int y, TColor c) {
  // Markers of plotted points are single pixels, thousands to a curve: where
  // the painter would only write the colour, the canvas writes it itself.
  if (c != clNone) {
    if (QImage* image = directTarget()) {
      if (x >= 0 && y >= 0 && x < image->width() && y < image->height())
        reinterpret_cast<QRgb*>(const_cast<uchar*>(image->constScanLine(y)))[x] = opaqueRgb(c);
      return;
    }
  }
  painter_->fillRect(QRect(x, y, 1, 1), toQColor(c));
}

void Canvas::drawImage(int x, int y, const QImage& image) { painter_->drawImage(x, y, image); }

void Canvas::textOut(int x, int y, const QString& text) {
  if (text.isEmpty()) return;
  QPaintDevice* device = painter_->device();
  const QTransform::TransformationType moved = painter_->deviceTransform().type();
  // Straight text on a picture is laid down from its kept pixels: its glyphs
  // are drawn aliased in one opaque colour, so drawing them once on
  // transparency and copying them over gives the painter's own pixels.
  if (font_.Escapement == 0 && device && device->devType() == QInternal::Image &&
      !painter_->testRenderHint(QPainter::TextAntialiasing) &&
      !painter_->testRenderHint(QPainter::Antialiasing) &&
      painter_->compositionMode() == QPainter::CompositionMode_SourceOver &&
      painter_->opacity() == 1.0 &&
      (moved == QTransform::TxNone ||
       (moved == QTransform::TxTranslate && painter_->deviceTransform().dx() == std::trunc(painter_->deviceTransform().dx()) &&
        painter_->deviceTransform().dy() == std::trunc(painter_->deviceTransform().dy()))) &&
      toQColor(font_.Color).alpha() == 255) {
    FontEntry& f = cachedFont(font_, device);
    TextEntry& t = cachedText(f, text, device);
    // Room for glyphs that reach out of their cell.
    const int margin = t.Extent.height() + 4;
    if (t.GlyphColour != font_.Color || t.Glyphs.isNull()) {
      const auto* target = static_cast<const QImage*>(device);
      QImage glyphs(t.Extent.width() + 2 * margin, t.Extent.height() + 2 * margin,
                    QImage::Format_ARGB32_Premultiplied);
      glyphs.setDotsPerMeterX(target->dotsPerMeterX());
      glyphs.setDotsPerMeterY(target->dotsPerMeterY());
      glyphs.fill(Qt::transparent);
      {
        QPainter p(&glyphs);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(f.QtFont);
        p.setPen(toQColor(font_.Color));
        p.drawText(QPoint(margin, margin + f.Ascent), text);
      }
      t.Glyphs = std::move(glyphs);
      t.GlyphColour = font_.Color;
    }
    if (brush_.Style != BrushStyle::Clear && brush_.Color != clNone)
      painter_->fillRect(QRect(QPoint(x, y), t.Extent), toQColor(brush_.Color));
    painter_->drawImage(QPoint(x - margin, y - margin), t.Glyphs);
    return;
  }
  const QFont f = currentQFont();
  QFontMetrics fm(f, device);
  const QSize size(fm.horizontalAdvance(text), fm.height());
  painter_->save();
  painter_->translate(x, y);
  if (font_.Escapement != 0) painter_->rotate(-font_.Escapement / 10.0);
  if (brush_.Style != BrushStyle::Clear && brush_.Color != clNone)
    painter_->fillRect(QRect(QPoint(0, 0), size), toQColor(brush_.Color));
  painter_->setFont(f);
  painter_->setPen(toQColor(font_.Color));
  painter_->drawText(QPoint(0, fm.ascent()), text);
  painter_->restore();
  penDirty_ = brushDirty_ = true; // restore() brought back the painter's own state
  directKnown_ = false;
}

QSize Canvas::textExtent(const QString& text) {
  return cachedText(cachedFont(font_, painter_->device()), text, painter_->device()).Extent;
}

int Canvas::ascent() { return cachedFont(font_, painter_->device()).Ascent; }

void Canvas::setClipRect(const QRect& r) {
  directKnown_ = false;
  painter_->setClipRect(r);
}
void Canvas::clearClip() {
  directKnown_ = false;
  painter_->setClipping(false);
}

void Canvas::setOffset(int dx, int dy) {
  directKnown_ = false;
  painter_->translate(dx - offset_.x(), dy - offset_.y());
  offset_ = QPoint(dx, dy);
}

int Canvas::dpiX() const {
  QPaintDevice* d = painter_->device();
  return d ? d->logicalDpiX() : 96;
}
int Canvas::dpiY() const {
  QPaintDevice* d = painter_->device();
  return d ? d->logicalDpiY() : 96;
}

DashPatternScale::DashPatternScale(const QPaintDevice* device, int scale) : device_(device) {
  scaledDevices.emplace_back(device, std::max(1, scale));
}

DashPatternScale::~DashPatternScale() {
  for (auto it = scaledDevices.rbegin(); it != scaledDevices.rend(); ++it)
    if (it->first == device_) {
      scaledDevices.erase(std::next(it).base());
      break;
    }
}

int dashPatternScale(const QPaintDevice* device) {
  for (auto it = scaledDevices.rbegin(); it != scaledDevices.rend(); ++it)
    if (it->first == device) return it->second;
  return 1;
}
