/*
 * The combo's selection lives only in the PanelColor swatch: SelectedColor reads it back, and
 * setSwatch writes it without notifying anyone. Clicking the swatch or the arrow button, or
 * pressing Alt+Down, F4 or Space, calls DropDown, which seeds the preview swatch and the palette
 * with the current colour and opens the popup panel. While the panel is open, each change of the
 * palette's active entry updates the preview, and a click on the palette commits the colour,
 * closes the panel and fires OnColorChange. The more-colours button closes the panel, then runs
 * the replaceable colour chooser and commits through setSelectedColor.
 */
#include "MyComboColorUnit.h"

#include "Canvas.h"
#include "ControlPaint.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {
constexpr int kHeight = 22;
constexpr int kButtonWidth = 17;
} // namespace

// ---------------------------------------------------------------------------
// TColorSwatch
// ---------------------------------------------------------------------------

TColorSwatch::TColorSwatch(QWidget* parent, bool sunken) : QWidget(parent), sunken_(sunken) {
  // The paint event fills the whole rectangle, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TColorSwatch::setColor(TColor c) {
  if (c == Color_) return;
  Color_ = c;
  update();
}

void TColorSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Canvas cv(&painter);
  const QPalette& p = palette();
  const QRect r = rect();
  const TColor back = fromQColor(p.color(QPalette::Window));
  cv.setBrushColor(back);
  cv.fillRect(r);
  QRect inner;
  // For a 47 by 22 swatch, the white field is 45 by 20 from (1,1), and the colour, three pixels
  // further in, is 39 by 14 from (4,4).
  if (sunken_) {
    // A field sunk two pixels deep, the colour inside a one-pixel margin.
    cv.setPen({fromQColor(p.color(QPalette::Mid)), 1, PenStyle::Solid});
    cv.moveTo(r.left(), r.bottom());
    cv.lineTo(r.left(), r.top());
    cv.lineTo(r.right() + 1, r.top());
    cv.setPen({fromQColor(p.color(QPalette::Light)), 1, PenStyle::Solid});
    cv.moveTo(r.left(), r.bottom());
    cv.lineTo(r.right(), r.bottom());
    cv.lineTo(r.right(), r.top() - 1);
    cv.setBrushColor(clWhite);
    inner = r.adjusted(1, 1, -1, -1);
    cv.fillRect(inner);
    // The combo's focus shows as a dotted line in the white margin.
    if (parentWidget() && parentWidget()->hasFocus()) {
      cv.setBrushStyle(BrushStyle::Clear);
      cv.setPen({clBlack, 1, PenStyle::Dot});
      cv.rectangle(inner.left() + 1, inner.top() + 1, inner.right(), inner.bottom());
    }
    inner.adjust(3, 3, -3, -3);
    cv.setPen({clGray, 1, PenStyle::Solid});
  } else {
    inner = r;
    cv.setPen({clBlack, 1, PenStyle::Solid});
  }
  // clNone has no colour to fill, so it gets an outline and the centred word. The word is left out
  // when it would not fit with a pixel to spare on each side.
  if (Color_ == clNone) {
    cv.setBrushStyle(BrushStyle::Clear);
    cv.rectangle(inner.left(), inner.top(), inner.right() + 1, inner.bottom() + 1);
    const QString text = QStringLiteral("Auto");
    const int w = uiTextWidth(text, font());
    if (w < inner.width() - 2)
      uiTextOut(cv, inner.left() + (inner.width() - w) / 2,
                inner.top() + (inner.height() - fontMetrics().height()) / 2, text, font(),
                fromQColor(p.color(QPalette::WindowText)));
  } else {
    cv.setBrushColor(Color_);
    cv.rectangle(inner.left(), inner.top(), inner.right() + 1, inner.bottom() + 1);
  }
}

void TColorSwatch::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && OnClick) OnClick(this);
}

// ---------------------------------------------------------------------------
// TMyComboColor
// ---------------------------------------------------------------------------

std::function<bool(QWidget* parent, TColor& color)>& TMyComboColor::colorChooser() {
  // The chooser is built once on the first call and returned by reference, so assigning to the
  // result replaces it for every combo. clNone starts the dialog from white. A cancelled dialog
  // returns an invalid colour, which gives false and leaves `color` as it was.
  static std::function<bool(QWidget*, TColor&)> chooser = [](QWidget* parent, TColor& color) {
    const QColor initial = color == clNone ? QColor(Qt::white) : toQColor(color);
    const QColor chosen = QColorDialog::getColor(initial, parent, QStringLiteral("Couleurs"));
    if (!chosen.isValid()) return false;
    color = fromQColor(chosen);
    return true;
  };
  return chooser;
}

TMyComboColor::TMyComboColor(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  setFocusPolicy(Qt::StrongFocus);

  PanelColor = new TColorSwatch(this);
  PanelColor->setObjectName(QStringLiteral("PanelColor"));
  PanelColor->OnClick = [this](QObject*) { DropDown(); };

  Image1 = new QToolButton(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setArrowType(Qt::DownArrow);
  Image1->setFocusPolicy(Qt::NoFocus);
  QObject::connect(Image1, &QToolButton::clicked, this, [this] { DropDown(); });

  XLPopupPanel1 = new TXLPopupPanel(this);
  XLPopupPanel1->setObjectName(QStringLiteral("XLPopupPanel1"));
  XLPopupPanel1->resize(153, 191);
  // Every close of the panel, by a choice or by dismissal, ends in popupClosed.
  XLPopupPanel1->OnClose = [this](QObject*) { popupClosed(); };

  XLColorBox1 = new TXLColorBox(XLPopupPanel1);
  XLColorBox1->setObjectName(QStringLiteral("XLColorBox1"));
  XLColorBox1->move(3, 3);
  XLColorBox1->OnClick = [this](QObject*) { paletteClicked(); };
  // The preview follows only while the panel is open, so an OnChange fired while it is closed
  // leaves the preview alone.
  XLColorBox1->OnChange = [this](QObject*) {
    if (XLPopupPanel1->IsOpen())
      ShapeColor->setColor(XLColorBox1->ColorAt(XLColorBox1->ActiveIndex()));
  };

  ShapeColor = new TColorSwatch(XLPopupPanel1, false);
  ShapeColor->setObjectName(QStringLiteral("ShapeColor"));
  ShapeColor->setGeometry(6, 164, 20, 20);

  MoreColorsButton = new QPushButton(QStringLiteral("Autres couleurs..."), XLPopupPanel1);
  MoreColorsButton->setObjectName(QStringLiteral("MoreColorsButton"));
  MoreColorsButton->setGeometry(30, 161, 119, 26);
  MoreColorsButton->setFocusPolicy(Qt::NoFocus);
  QObject::connect(MoreColorsButton, &QPushButton::clicked, this, [this] { moreColors(); });

  resize(64, kHeight);
}

QSize TMyComboColor::sizeHint() const {
  return QSize(64, kHeight);
}

void TMyComboColor::resizeEvent(QResizeEvent*) {
  const int w = width();
  // The swatch takes all but the 17-pixel button on the right, and is at least 1 pixel wide; at a
  // width of 64 it is 47 wide and the button starts at x 47.
  PanelColor->setGeometry(0, 0, std::max(1, w - kButtonWidth), kHeight);
  Image1->setGeometry(w - kButtonWidth, 0, kButtonWidth, kHeight);
}

void TMyComboColor::focusInEvent(QFocusEvent* event) {
  PanelColor->update();
  QWidget::focusInEvent(event);
}

void TMyComboColor::focusOutEvent(QFocusEvent* event) {
  PanelColor->update();
  QWidget::focusOutEvent(event);
}

void TMyComboColor::keyPressEvent(QKeyEvent* event) {
  const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
  // Alt+Down, F4 and Space open the palette; every other key goes on to QWidget.
  if (altDown || event->key() == Qt::Key_F4 || event->key() == Qt::Key_Space) {
    DropDown();
    return;
  }
  QWidget::keyPressEvent(event);
}

TColor TMyComboColor::SelectedColor() const {
  return PanelColor->Color();
}

// This sets the swatch without firing OnColorChange; paletteClicked and setSelectedColor fire it
// themselves.
void TMyComboColor::setSwatch(TColor color) {
  PanelColor->setColor(color);
}

void TMyComboColor::setSelectedColor(TColor color) {
  setSwatch(color);
  if (OnColorChange) OnColorChange(this);
}

bool TMyComboColor::DroppedDown() const {
  return XLPopupPanel1->IsOpen();
}

void TMyComboColor::DropDown() {
  // Nothing happens while the panel is already open, so its preview and selection stay as the user
  // left them.
  if (XLPopupPanel1->IsOpen()) return;
  const TColor current = SelectedColor();
  ShapeColor->setColor(current);
  XLColorBox1->SelectColor(current);
  chosen_ = false;
  XLPopupPanel1->Popup(this, 0);
}

void TMyComboColor::paletteClicked() {
  if (!XLPopupPanel1->IsOpen()) return;
  chosen_ = true;
  // The active palette entry becomes the selection before the panel closes, and OnColorChange
  // fires only after the close.
  setSwatch(XLColorBox1->ColorAt(XLColorBox1->ActiveIndex()));
  XLPopupPanel1->ClosePopup();
  if (OnColorChange) OnColorChange(this);
}

// A drop-down dismissed without a choice (a click elsewhere, Escape) keeps
// the colour in use: a colour outside the palette would otherwise turn into
// "Auto" just by looking.
void TMyComboColor::popupClosed() {
  chosen_ = false;
}

void TMyComboColor::moreColors() {
  XLPopupPanel1->ClosePopup();
  // After the drop-down has closed, so the modal dialog is not opened from
  // inside the popup window.
  QTimer::singleShot(0, this, [this] {
    // The dialog starts from the colour in use. On confirmation, setSelectedColor fires
    // OnColorChange even when the same colour was confirmed.
    TColor color = SelectedColor();
    if (colorChooser()(this, color)) setSelectedColor(color);
  });
}
