/*
 * TPenCombo is a QComboBox whose items are pictures: its virtual DrawItem paints item `index` into
 * a rectangle on a Canvas. Both the drop-down list, through PenItemDelegate, and the closed
 * control, through paintEvent, call it, so they always look alike. The subclasses fill the list
 * and draw line styles or line widths in a chosen colour, or interval notations with an infinity
 * sign. OnChange fires only on the user's choice.
 */
#include "PenCombos.h"

#include "ControlPaint.h"
#include "SymbolFont.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

constexpr int kDefaultWidth = 81;

class PenItemDelegate : public QStyledItemDelegate {
public:
  explicit PenItemDelegate(TPenCombo* combo) : QStyledItemDelegate(combo), combo_(combo) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The Canvas changes pens and brushes on the shared painter, so the painter state is saved
    // around it, and the Canvas is destroyed before the restore.
    painter->save();
    {
      Canvas cv(painter);
      combo_->DrawItem(cv, index.row(), option.rect);
      // The item under the mouse keeps its white ground and gets a frame.
      if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
        cv.setBrushStyle(BrushStyle::Clear);
        cv.setPen({fromQColor(option.palette.color(QPalette::Highlight)), 1, PenStyle::Solid});
        const QRect r = option.rect;
        cv.rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        cv.rectangle(r.left() + 1, r.top() + 1, r.right(), r.bottom());
      }
    }
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return QSize(option.rect.width(), combo_->ItemHeight());
  }

private:
  TPenCombo* combo_;
};

void fillWhite(Canvas& cv, const QRect& rect) {
  cv.setBrushColor(clWhite);
  cv.fillRect(rect);
}

// Two adjacent horizontal lines through the middle of the item.
void drawDoubleLine(Canvas& cv, const QRect& rect, const Pen& pen) {
  // For a row at top 0 and 16 high, the lines lie at y 7 and 8, running from 4 pixels in on the
  // left to 3 pixels in on the right.
  const int y = rect.top() + rect.height() / 2 - 1;
  const int x0 = rect.left() + 4, x1 = rect.right() - 3;
  cv.setPen(pen);
  for (int dy = 0; dy < 2; ++dy) {
    cv.moveTo(x0, y + dy);
    cv.lineTo(x1, y + dy);
  }
}

} // namespace

// ---------------------------------------------------------------------------
// TPenCombo
// ---------------------------------------------------------------------------

TPenCombo::TPenCombo(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new PenItemDelegate(this));
  // activated comes only from the user's choice, so setCurrentIndex and the setters never fire
  // OnChange.
  QObject::connect(this, &QComboBox::activated, this, [this](int) {
    if (OnChange) OnChange(this);
  });
  resize(kDefaultWidth, sizeHint().height());
}

int TPenCombo::ItemHeight() const {
  // The height is 16 pixels at 96 dpi, scaled and rounded to the nearest pixel: 144 dpi gives
  // (2304 + 48) / 96 = 24. It is never less than the font's line height plus 2.
  const int scaled = (16 * logicalDpiY() + 48) / 96;
  return std::max(scaled, fontMetrics().height() + 2);
}

QSize TPenCombo::sizeHint() const {
  return QSize(kDefaultWidth, QComboBox::sizeHint().height());
}

// The list drops below the control, as a drop-down list does, rather than
// over it; above it when the screen has no room below.
void TPenCombo::showPopup() {
  QComboBox::showPopup();
  QWidget* popup = view()->window();
  // Without a separate popup window there is nothing to move.
  if (!popup || popup == window()) return;
  QPoint pos = mapToGlobal(QPoint(0, height()));
  if (QScreen* s = screen()) {
    const QRect avail = s->availableGeometry();
    // With no room below, the list goes above, its bottom at the control's top.
    if (pos.y() + popup->height() > avail.bottom() + 1)
      pos.ry() = mapToGlobal(QPoint(0, 0)).y() - popup->height();
    // This keeps the list on screen horizontally. The max keeps the upper bound from falling below
    // the lower one when the list is wider than the screen, which std::clamp requires.
    pos.rx() = std::clamp(pos.x(), avail.left(),
                          std::max(avail.left(), avail.right() + 1 - popup->width()));
  }
  popup->move(pos);
}

QSize TPenCombo::minimumSizeHint() const {
  return QSize(kDefaultWidth, QComboBox::minimumSizeHint().height());
}

void TPenCombo::paintEvent(QPaintEvent*) {
  QStylePainter sp(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  // Clearing the text and icon makes the style draw only the frame and arrow, leaving the edit
  // field for DrawItem.
  opt.currentText.clear();
  opt.currentIcon = QIcon();
  sp.drawComplexControl(QStyle::CC_ComboBox, opt);
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  // With no current item or no edit field, only the bare frame is drawn.
  if (currentIndex() < 0 || field.isEmpty()) return;
  sp.save();
  {
    Canvas cv(static_cast<QPainter*>(&sp));
    cv.setClipRect(field);
    DrawItem(cv, currentIndex(), field);
    if (hasFocus()) {
      cv.setBrushStyle(BrushStyle::Clear);
      cv.setPen({clGray, 1, PenStyle::Dot});
      cv.rectangle(field.left(), field.top(), field.right() + 1, field.bottom() + 1);
    }
  }
  sp.restore();
}

// ---------------------------------------------------------------------------
// TPenstyleCombo
// ---------------------------------------------------------------------------

TPenstyleCombo::TPenstyleCombo(QWidget* parent) : TPenCombo(parent) {
  addItems({QStringLiteral("Continu"), QStringLiteral("Tirets"), QStringLiteral("Points"),
            QStringLiteral("Tiret-point"), QStringLiteral("Tiret-point-point")});
  setCurrentIndex(0);
}

PenStyle TPenstyleCombo::LineStyle() const {
  const int i = currentIndex();
  // Item i stands for PenStyle value i; no item reads as Solid.
  return i < 0 ? PenStyle::Solid : static_cast<PenStyle>(i);
}

void TPenstyleCombo::setLineStyle(PenStyle style) {
  const int i = static_cast<int>(style);
  if (i >= 0 && i < count()) setCurrentIndex(i);
}

void TPenstyleCombo::setEnableClear(bool on) {
  if (on == EnableClear()) return;
  if (on) {
    // It is added last, so it becomes item 5, after the five line styles.
    addItem(QStringLiteral("Aucun"));
  } else {
    // The selection moves to the first style before item 5 is removed, instead of being left to
    // QComboBox.
    if (currentIndex() == 5) setCurrentIndex(0);
    removeItem(5);
  }
}

void TPenstyleCombo::setLineColor(TColor c) {
  LineColor_ = c;
  update();
}

void TPenstyleCombo::DrawItem(Canvas& cv, int index, const QRect& rect) const {
  fillWhite(cv, rect);
  if (index < 0 || index > 5) return;
  drawDoubleLine(cv, rect, {LineColor_, 1, static_cast<PenStyle>(index)});
}

// ---------------------------------------------------------------------------
// TPenWidthCombo
// ---------------------------------------------------------------------------

TPenWidthCombo::TPenWidthCombo(QWidget* parent) : TPenCombo(parent) {
  for (int w = 1; w <= 5; ++w)
    addItem(QString::number(w));
  setCurrentIndex(0);
}

uint8_t TPenWidthCombo::LineWidth() const {
  const int i = currentIndex();
  // Item i stands for width i + 1; no item reads as 1.
  return static_cast<uint8_t>(i < 0 ? 1 : i + 1);
}

void TPenWidthCombo::setLineWidth(uint8_t width) {
  // A width of 0, or one beyond the list, is ignored.
  if (width >= 1 && width <= count()) setCurrentIndex(width - 1);
}

void TPenWidthCombo::setLineColor(TColor c) {
  LineColor_ = c;
  update();
}

void TPenWidthCombo::DrawItem(Canvas& cv, int index, const QRect& rect) const {
  fillWhite(cv, rect);
  if (index < 0) return;
  drawDoubleLine(cv, rect, {LineColor_, index + 1, PenStyle::Solid});
}

// ---------------------------------------------------------------------------
// TPenIntervalsCombo
// ---------------------------------------------------------------------------

TPenIntervalsCombo::TPenIntervalsCombo(QWidget* parent) : TPenCombo(parent) {
  addItems({QStringLiteral("IR"), QStringLiteral("[ a , b ]"), QStringLiteral("] -inf , b ]"),
            QStringLiteral("[ a , +inf [")});
  setCurrentIndex(0);
}

TIntervalle TPenIntervalsCombo::IntervalType() const {
  const int i = currentIndex();
  return static_cast<TIntervalle>(i < 0 ? 0 : i);
}

void TPenIntervalsCombo::setIntervalType(TIntervalle kind) {
  if (kind < count()) setCurrentIndex(kind);
}

void TPenIntervalsCombo::DrawItem(Canvas& cv, int index, const QRect& rect) const {
  fillWhite(cv, rect);
  // Text before the infinity sign, and after it; no sign when `after` is null.
  static const struct {
    const char* before;
    const char* after;
  } items[] = {{"IR", nullptr}, {"[ a , b ]", nullptr}, {"] -", " , b ]"}, {"[ a , +", " ["}};
  if (index < 0 || index > 3) return;
  const QFont textFont = font();
  QFont symbolFont = textFont;
  symbolFont.setFamily(symbolFontStandIn());
  const QString before = QString::fromLatin1(items[index].before);
  // Each font is centred vertically on its own, so text and sign of different heights share the
  // row's middle.
  const int y = rect.top() + (rect.height() - QFontMetrics(textFont).height()) / 2;
  int x = rect.left() + 4;
  uiTextOut(cv, x, y, before, textFont, clBlack);
  if (!items[index].after) return;
  x += uiTextWidth(before, textFont) + 2;
  // The sign is the symbol-font character that symbolCharToUnicode converts to Unicode, drawn in
  // the symbol font family.
  const QString infinity(symbolCharToUnicode(QChar(165)));
  const int sy = rect.top() + (rect.height() - QFontMetrics(symbolFont).height()) / 2;
  uiTextOut(cv, x, sy, infinity, symbolFont, clBlack);
  // There are two pixels of gap on each side of the sign; for item 2 the row reads "] -", then the
  // sign, then " , b ]".
  x += uiTextWidth(infinity, symbolFont) + 2;
  uiTextOut(cv, x, y, QString::fromLatin1(items[index].after), textFont, clBlack);
}
