/*
 * Three standard Qt controls carry an Arabic flag, on by default, that switches them to
 * right-to-left presentation. The group box paints its whole frame and caption itself, placing the
 * caption by the flag and drawing it with Qt's bidirectional text layout. The radio button and the
 * memo hand the flag to Qt instead, as a layout direction or as the document's default text
 * option, through an apply() that the constructor and every setArabic call.
 */
#include "AComp.h"

#include "Canvas.h"
#include "ControlPaint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>

// ---------------------------------------------------------------------------
// TAGroupBox
// ---------------------------------------------------------------------------

TAGroupBox::TAGroupBox(QWidget* parent) : QGroupBox(parent) {}

TAGroupBox::TAGroupBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

void TAGroupBox::setArabic(bool on) {
  Arabic_ = on;
  // Only the painting reads the flag, so a repaint is all the change needs.
  update();
}

void TAGroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Canvas cv(&painter);
  cv.setFont(canvasFont(font(), clBlack));
  const QPalette& pal = palette();
  const QFontMetrics fm(font());
  // This is one text line's height. The frame's top edge runs through its middle, so the caption
  // straddles the line; a height of 16 gives top 7.
  const int h = cv.textHeight(QStringLiteral("0"));
  const int w = width(), bottom = height();
  const int top = h / 2 - 1;

  cv.setBrushStyle(BrushStyle::Clear);
  if (Ctl3D()) {
    cv.setPen({fromQColor(pal.color(QPalette::Light)), 1, PenStyle::Solid});
    cv.rectangle(1, top + 1, w, bottom);
    cv.setPen({fromQColor(pal.color(QPalette::Mid)), 1, PenStyle::Solid});
    cv.rectangle(0, top, w - 1, bottom - 1);
  } else {
    cv.setPen({fromQColor(pal.color(QPalette::WindowText)), 1, PenStyle::Solid});
    cv.rectangle(0, top, w, bottom);
  }

  const QString caption = title();
  if (caption.isEmpty()) return;
  const int textWidth = fm.horizontalAdvance(caption);
  const QRect box = Arabic_ ? QRect(w - 8 - textWidth, 0, textWidth, fm.height())
                            : QRect(8, 0, textWidth, fm.height());
  // The window-coloured box erases the frame behind the caption. For Arabic, with a width of 200
  // and a caption 50 wide, the box spans x 142 to 192.
  cv.setBrushColor(fromQColor(pal.color(QPalette::Window)));
  cv.fillRect(box);
  // Reading order decides how a caption mixing Arabic and Latin runs, which
  // the canvas's left-to-right text cannot express.
  QTextOption option(Arabic_ ? Qt::AlignRight | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
  option.setTextDirection(Arabic_ ? Qt::RightToLeft : Qt::LeftToRight);
  option.setWrapMode(QTextOption::NoWrap);
  painter.setFont(font());
  painter.setPen(
      pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(QRectF(box), caption, option);
}

// ---------------------------------------------------------------------------
// TARadioButton
// ---------------------------------------------------------------------------

TARadioButton::TARadioButton(QWidget* parent) : QRadioButton(parent) {
  apply();
}

TARadioButton::TARadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
  apply();
}

void TARadioButton::setArabic(bool on) {
  Arabic_ = on;
  apply();
}

void TARadioButton::apply() {
  // Right-to-left layout puts the indicator on the right and reverses the reading order of the
  // text.
  setLayoutDirection(Arabic_ ? Qt::RightToLeft : Qt::LeftToRight);
  update();
}

// ---------------------------------------------------------------------------
// TAMemo
// ---------------------------------------------------------------------------

TAMemo::TAMemo(QWidget* parent) : QPlainTextEdit(parent) {
  apply();
}

void TAMemo::setArabic(bool on) {
  Arabic_ = on;
  apply();
}

void TAMemo::apply() {
  // Starting from the current option keeps its other settings, such as wrapping. AlignAbsolute
  // makes right mean the right edge whatever the direction.
  QTextOption option = document()->defaultTextOption();
  option.setTextDirection(Arabic_ ? Qt::RightToLeft : Qt::LeftToRight);
  option.setAlignment(Arabic_ ? Qt::AlignRight | Qt::AlignAbsolute
                              : Qt::AlignLeft | Qt::AlignAbsolute);
  document()->setDefaultTextOption(option);
  // This lays out the existing text again with the new option; without it, only later edits would
  // follow the option.
  document()->markContentsDirty(0, document()->characterCount());
  viewport()->update();
}
