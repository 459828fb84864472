/*
 * Draws a 56-cell colour grid with an optional "Auto" strip above it, and lends a hidden panel's
 * child widgets to a popup window while a drop-down is open. TXLColorBox keeps one active index,
 * with -1 for "Auto". ItemRect, IndexAt and paintEvent each work out the same rows from the
 * widget's size. Mouse presses and drags go through IndexAt to setActiveIndex, which fires
 * OnChange, and a release inside the box fires OnClick. TXLPopupPanel::Popup moves its direct
 * children into a new TPopup and places it by the anchor. ClosePopup, Escape and hiding the popup
 * all end in finishClose on a zero-delay timer, which hands the children back, deletes the popup
 * later and fires OnClose.
 */
#include "XLColors.h"

#include "Canvas.h"
#include "ControlPaint.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

// Eight colours per row, in the order IndexAt numbers the cells (row * 8 + column). Some colours
// occur twice, such as index 30 and 41, so a lookup by colour finds the earlier cell.
constexpr TXLPalette kPalette = {
    rgbColor(0, 0, 0),       rgbColor(146, 48, 0),    rgbColor(48, 48, 0),
    rgbColor(0, 48, 0),      rgbColor(0, 48, 96),     rgbColor(0, 0, 127),
    rgbColor(48, 48, 146),   rgbColor(48, 48, 48), // row 1
    rgbColor(127, 0, 0),     rgbColor(255, 96, 0),    rgbColor(127, 127, 0),
    rgbColor(0, 127, 0),     rgbColor(0, 127, 127),   rgbColor(0, 0, 255),
    rgbColor(96, 96, 146),   rgbColor(127, 127, 127), // row 2
    rgbColor(255, 0, 0),     rgbColor(255, 146, 0),   rgbColor(146, 200, 0),
    rgbColor(48, 151, 96),   rgbColor(48, 200, 200),  rgbColor(48, 96, 255),
    rgbColor(127, 0, 127),   rgbColor(146, 146, 146), // row 3
    rgbColor(255, 0, 255),   rgbColor(255, 200, 0),   rgbColor(255, 255, 0),
    rgbColor(0, 255, 0),     rgbColor(0, 255, 255),   rgbColor(0, 200, 255),
    rgbColor(146, 48, 96),   rgbColor(191, 191, 191), // row 4
    rgbColor(255, 151, 200), rgbColor(255, 200, 146), rgbColor(255, 255, 146),
    rgbColor(200, 255, 200), rgbColor(200, 255, 255), rgbColor(146, 200, 255),
    rgbColor(200, 151, 255), rgbColor(255, 255, 255), // row 5
    rgbColor(146, 151, 255), rgbColor(146, 48, 96),   rgbColor(255, 255, 200),
    rgbColor(200, 255, 255), rgbColor(96, 0, 96),     rgbColor(255, 127, 127),
    rgbColor(0, 100, 200),   rgbColor(200, 200, 255), // row 6
    rgbColor(0, 0, 127),     rgbColor(255, 0, 255),   rgbColor(255, 255, 0),
    rgbColor(0, 255, 255),   rgbColor(127, 0, 127),   rgbColor(127, 0, 0),
    rgbColor(0, 127, 127),   rgbColor(0, 0, 255), // row 7
};

constexpr int kDefaultWidth = 144;
// Includes the "Auto" strip; sizeHint takes AutoButtonHeight off it when the strip is hidden.
constexpr int kDefaultHeight = 153; // with the "Auto" button
constexpr int kMainRows = 5;
constexpr int kRows = 7;
constexpr int kColumns = 8;
// Extra pixels between row 5 and row 6; the separator lines are drawn inside this gap.
constexpr int kGap = 7;

struct EdgeColors {
  TColor light, shadow, dark, face;
};

// Maps palette roles to bevel colours: Mid is the shadow, Shadow the dark line, Button the face.
EdgeColors edgeColors(const QWidget* w) {
  const QPalette& p = w->palette();
  return {fromQColor(p.color(QPalette::Light)), fromQColor(p.color(QPalette::Mid)),
          fromQColor(p.color(QPalette::Shadow)), fromQColor(p.color(QPalette::Button))};
}

// One-pixel lines along the top and left in one colour, bottom and right in
// another: the bevel of a raised or pushed surface.
void bevel(Canvas& cv, const QRect& r, TColor topLeft, TColor bottomRight) {
  cv.setBrushColor(topLeft);
  cv.fillRect(QRect(r.left(), r.top(), r.width(), 1));
  cv.fillRect(QRect(r.left(), r.top(), 1, r.height()));
  cv.setBrushColor(bottomRight);
  // bottom() and right() are the last pixel row and column inside r, so all four lines stay within
  // r.
  cv.fillRect(QRect(r.left(), r.bottom(), r.width(), 1));
  cv.fillRect(QRect(r.right(), r.top(), 1, r.height()));
}

// A sunken look, shadow over light outside and dark over face one pixel in. It is used for the
// active cell and for a selected "Auto".
void pushedButton(Canvas& cv, const QRect& r, const EdgeColors& c) {
  cv.setBrushColor(c.face);
  cv.fillRect(r);
  bevel(cv, r, c.shadow, c.light);
  bevel(cv, r.adjusted(1, 1, -1, -1), c.dark, c.face);
}

} // namespace

// Boxes in Global mode read this array directly; a box out of Global mode reads its own Own_ array
// instead.
const TXLPalette& XLGlobalPalette() {
  return kPalette;
}

// ---------------------------------------------------------------------------
// TXLColorBox
// ---------------------------------------------------------------------------

TXLColorBox::TXLColorBox(QWidget* parent) : QWidget(parent), Own_(kPalette) {
  resize(kDefaultWidth, kDefaultHeight);
  // paintEvent fills the whole rectangle first, so Qt need not erase it beforehand.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize TXLColorBox::sizeHint() const {
  return QSize(kDefaultWidth, kDefaultHeight - (ShowAuto_ ? 0 : AutoButtonHeight()));
}

int TXLColorBox::AutoButtonHeight() const {
  return fontMetrics().height() + 9;
}

void TXLColorBox::setShowAuto(bool on) {
  // The early return keeps a repeated call from resizing twice. Example: a 16-pixel font gives a
  // 25-pixel strip, so hiding it takes the height from 153 to 128.
  if (on == ShowAuto_) return;
  ShowAuto_ = on;
  const int dh = AutoButtonHeight();
  resize(width(), height() + (on ? dh : -dh));
  updateGeometry();
  update();
}

void TXLColorBox::setGlobal(bool on) {
  if (on == Global_) return;
  Global_ = on;
  // Leaving global mode resets Own_ to the shared colours. Entering it leaves Own_ untouched but
  // unread.
  if (!on) Own_ = kPalette;
  update();
}

void TXLColorBox::setActiveIndex(int index) {
  // -2 and below are dropped, and 56 and above fall back to "Auto". OnChange fires only when the
  // stored index really changes.
  if (index < -1) return;
  if (index >= XLColorCount) index = -1;
  if (index == ActiveIndex_) return;
  ActiveIndex_ = index;
  update();
  if (OnChange) OnChange(this);
}

TColor TXLColorBox::ColorAt(int index) const {
  if (index < 0 || index >= XLColorCount) return clNone;
  return colors()[index];
}

// A linear scan that stops at the first match, so rgbColor(0, 0, 127) selects 5 rather than 48. No
// match selects "Auto".
void TXLColorBox::SelectColor(TColor color) {
  const TColor* p = colors();
  for (int i = 0; i < XLColorCount; ++i)
    if (p[i] == color) {
      setActiveIndex(i);
      return;
    }
  setActiveIndex(-1);
}

QRect TXLColorBox::ItemRect(int index) const {
  const int w = width();
  // The "Auto" strip is inset 2 pixels on each side; with the strip hidden, an empty rectangle
  // comes back.
  if (index == -1) return ShowAuto_ ? QRect(2, 2, w - 4, AutoButtonHeight() - 4) : QRect();
  if (index < 0 || index >= XLColorCount) return QRect();
  const int top = paletteTop();
  // Integer cell sizes; leftover pixels on the right and bottom belong to no cell. Example: width
  // 144 gives cw 18, and with top 25 and height 153, ch is (153 - 25 - 6) / 7 = 17.
  const int cw = w / kColumns;
  const int ch = (height() - top - 6) / kRows;
  const int row = index / kColumns, col = index % kColumns;
  // Rows 5 and 6 move down by the gap. With top 25 and ch 17, index 40 starts at 25 + 85 + 7 =
  // 117.
  const int y = top + row * ch + (row >= kMainRows ? kGap : 0);
  return QRect(col * cw, y, cw, ch);
}

int TXLColorBox::IndexAt(QPoint p) const {
  // -2 means the point is outside the control, outside every cell, or the sizes leave no cells.
  if (!rect().contains(p)) return -2;
  const int top = paletteTop();
  if (p.y() < top) return -1; // the "Auto" button's strip
  const int cw = width() / kColumns;
  const int ch = (height() - top - 7) / kRows;
  if (cw <= 0 || ch <= 0) return -2;
  const int col = p.x() / cw;
  if (col >= kColumns) return -2;
  int y = p.y() - top;
  int row;
  // With top 25 and ch 17, offsets 85 to 91 from the top fall in the gap, and subtracting 92 makes
  // them negative.
  if (y < kMainRows * ch) {
    row = y / ch;
  } else {
    y -= kMainRows * ch + kGap;
    if (y < 0) return -2; // on the separator
    row = kMainRows + y / ch;
    if (row >= kRows) return -2;
  }
  return row * kColumns + col;
}

// The background is painted first, then "Auto", the separator and the cells, each over the last.
void TXLColorBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Canvas cv(&painter);
  const EdgeColors ec = edgeColors(this);
  const TColor back = fromQColor(palette().color(QPalette::Window));
  cv.setBrushColor(back);
  cv.fillRect(rect());

  if (ShowAuto_) {
    const QRect r = ItemRect(-1);
    if (ActiveIndex_ == -1) pushedButton(cv, r, ec);
    const QString text = QStringLiteral("Auto");
    // A selected "Auto" is drawn pushed, and its caption moves one pixel right and down with it.
    const int shift = ActiveIndex_ == -1 ? 1 : 0;
    uiTextOut(cv, r.left() + (r.width() - uiTextWidth(text, font())) / 2 + shift,
              r.top() + (r.height() - fontMetrics().height()) / 2 + shift, text, font(),
              fromQColor(palette().color(QPalette::ButtonText)));
  }

  const int top = paletteTop();
  const int ch = (height() - top - 6) / kRows;
  if (ch > 0) {
    // Three pixels below the main block, in the gap: a shadow line, then a light line under it.
    const int sep = top + kMainRows * ch + 3;
    cv.setBrushColor(ec.shadow);
    cv.fillRect(QRect(0, sep, width(), 1));
    cv.setBrushColor(ec.light);
    cv.fillRect(QRect(0, sep + 1, width(), 1));
  }

  for (int i = 0; i < XLColorCount; ++i) {
    const QRect cell = ItemRect(i);
    // The swatch is inset 4 pixels on each side, so a cell under 9 pixels would leave no swatch.
    if (cell.width() < 9 || cell.height() < 9) continue;
    // The active cell is pushed inside a one-pixel margin. Each swatch gets a raised one-pixel
    // bevel around it.
    if (i == ActiveIndex_) pushedButton(cv, cell.adjusted(1, 1, -1, -1), ec);
    const QRect swatch = cell.adjusted(4, 4, -4, -4);
    bevel(cv, swatch.adjusted(-1, -1, 1, 1), ec.light, ec.shadow);
    cv.setBrushColor(ColorAt(i));
    cv.fillRect(swatch);
  }
}

void TXLColorBox::selectAt(QPoint p) {
  const int index = IndexAt(p);
  // Outside the cells the selection stays. -1 is taken only while the strip is shown.
  if (index == -2) return;
  if (index == -1 && !ShowAuto_) return;
  setActiveIndex(index);
}

void TXLColorBox::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // Remembers whether the press hit a cell or the strip; mouseReleaseEvent needs this to report a
  // click.
  pressed_ = IndexAt(p) != -2;
  selectAt(p);
}

void TXLColorBox::mouseMoveEvent(QMouseEvent* event) {
  // A drag with the left button held reselects under the pointer; moving over the gap or outside
  // keeps the last cell.
  if (event->buttons() & Qt::LeftButton) selectAt(event->position().toPoint());
}

void TXLColorBox::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasPressed = pressed_;
  // Reset on every release, so a release without a matching press inside gives no click.
  pressed_ = false;
  if (event->button() == Qt::LeftButton && wasPressed &&
      IndexAt(event->position().toPoint()) != -2 && OnClick)
    OnClick(this);
}

void TXLColorBox::changeEvent(QEvent* event) {
  // The "Auto" button follows the font's height.
  if (event->type() == QEvent::FontChange) update();
  QWidget::changeEvent(event);
}

// ---------------------------------------------------------------------------
// TXLPopupPanel
// ---------------------------------------------------------------------------

// A frameless tool window with a raised dialog edge; Qt closes a popup on a
// click elsewhere or when another window takes the focus.
class TPopup : public QFrame {
public:
  explicit TPopup(TXLPopupPanel* panel)
      : QFrame(panel, Qt::Popup | Qt::FramelessWindowHint), panel_(panel) {
    setFrameStyle(QFrame::NoFrame);
    // Closing only hides the window; finishClose deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
  }

protected:
  // A dark outline that stands out from the window below, a light line inside it.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    Canvas cv(&painter);
    cv.setBrushColor(fromQColor(palette().color(QPalette::Window)));
    cv.setPen({fromQColor(palette().color(QPalette::Dark)), 1, PenStyle::Solid});
    cv.rectangle(0, 0, width(), height());
    // The first rectangle fills with the window colour; with the brush cleared, the second only
    // outlines.
    cv.setBrushStyle(BrushStyle::Clear);
    cv.setPen({fromQColor(palette().color(QPalette::Light)), 1, PenStyle::Solid});
    cv.rectangle(1, 1, width() - 1, height() - 1);
  }
  void hideEvent(QHideEvent* event) override {
    QFrame::hideEvent(event);
    // Any hide, including one from the window system, reaches the panel, which then closes as if
    // asked.
    panel_->popupHidden();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      // Escape goes through ClosePopup, so the controls are handed back as in any other close.
      panel_->ClosePopup();
      return;
    }
    QFrame::keyPressEvent(event);
  }

private:
  TXLPopupPanel* panel_;
};

TXLPopupPanel::TXLPopupPanel(QWidget* parent) : QWidget(parent) {
  resize(153, 191);
  hide();
}

TXLPopupPanel::~TXLPopupPanel() {
  // The popup and the controls it holds are children of the panel and go
  // with it; its hiding must not call back into a half-destroyed panel.
  if (popup_) {
    TPopup* p = popup_;
    popup_ = nullptr;
    // Set before the delete, so popupHidden, called by the popup's hideEvent, returns early.
    closing_ = true;
    delete p;
  }
}

QWidget* TXLPopupPanel::PopupWindow() const {
  return popup_;
}

void TXLPopupPanel::Popup(QWidget* anchor, int alignment) {
  // One popup at a time; a call while one is open does nothing.
  if (popup_) return;
  popup_ = new TPopup(this);
  closing_ = false;
  popup_->resize(size());
  popup_->setPalette(palette());
  popup_->setFont(font());
  // Only direct children move. setParent hides a widget, so each keeps its geometry, and the
  // visible ones are shown again.
  const QList<QWidget*> controls = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* w : controls) {
    if (w == popup_) continue;
    const QRect g = w->geometry();
    const bool hidden = w->isHidden();
    w->setParent(popup_);
    w->setGeometry(g);
    if (!hidden) w->show();
  }

  // Without an anchor the popup goes to global (0, 0) and is not kept on a screen.
  QPoint pos(0, 0);
  QRect screen;
  if (anchor) {
    pos = anchor->mapToGlobal(QPoint(0, anchor->height()));
    // Example: a 100-pixel anchor under a 150-pixel panel shifts x by -50 for alignment 1 and by
    // -25 for alignment 2.
    if (alignment == 1)
      pos.rx() += anchor->width() - width();
    else if (alignment == 2)
      pos.rx() += (anchor->width() - width()) / 2;
    if (QScreen* s = anchor->screen()) screen = s->availableGeometry();
  }
  // Kept on the screen: above the anchor when there is no room below.
  if (screen.isValid()) {
    if (pos.y() + height() > screen.bottom() + 1 && anchor)
      pos.ry() = anchor->mapToGlobal(QPoint(0, 0)).y() - height();
    // The max keeps the clamp range valid when the panel is wider than the screen, pinning it to
    // the left edge.
    pos.rx() =
        std::clamp(pos.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - width()));
    pos.ry() = std::max(pos.y(), screen.top());
  }
  popup_->move(pos);
  popup_->show();
  popup_->activateWindow();
  // Focus on the popup lets TPopup::keyPressEvent receive Escape.
  popup_->setFocus();
}

void TXLPopupPanel::ClosePopup() {
  // closing_ merges repeated requests into one deferred close. The timer lets the current event,
  // such as a click in the box, finish before its widget is moved back.
  if (!popup_ || closing_) return;
  closing_ = true;
  QTimer::singleShot(0, this, [this] { finishClose(); });
}

void TXLPopupPanel::popupHidden() {
  // Skipped when a close is already pending, so ClosePopup and the hide it causes schedule only
  // one finishClose.
  if (!popup_ || closing_) return;
  closing_ = true;
  QTimer::singleShot(0, this, [this] { finishClose(); });
}

void TXLPopupPanel::finishClose() {
  if (!popup_) return;
  TPopup* p = popup_;
  const QList<QWidget*> controls = p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* w : controls) {
    const QRect g = w->geometry();
    const bool hidden = w->isHidden();
    // Hands each child back with its geometry and visibility, as Popup took them.
    w->setParent(this);
    w->setGeometry(g);
    if (!hidden) w->show();
  }
  // Cleared before hide so popupHidden sees no popup. OnClose runs last, after every field is
  // reset.
  popup_ = nullptr;
  p->hide();
  p->deleteLater();
  closing_ = false;
  if (OnClose) OnClose(this);
}
