/*
 * A QLabel and a flat QLineEdit sit side by side, with the label as the edit's buddy and the edit
 * as the focus proxy. The typing filter asks for TextSTyle_ on each key, so setTextSTyle applies
 * at once.
 */
#include "MyLabeledEdit.h"

#include "FloatText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TMyLabeledEdit::TMyLabeledEdit(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("EditLabel"));
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("Edit"));
  // Flat: a plain one-pixel border instead of the sunken frame.
  edit_->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid palette(mid); "
                                      "background: palette(base); padding: 1px 2px; }"));
  layout->addWidget(label_);
  layout->addWidget(edit_, 1);
  label_->setBuddy(edit_);
  setFocusProxy(edit_);
  installTypingFilter(edit_, [this] { return TextSTyle_; });
  QObject::connect(edit_, &QLineEdit::textChanged, this, [this] { textChanged(); });
}

void TMyLabeledEdit::textChanged() {
  bool ok = false;
  const double v = textValue(edit_->text(), &ok);
  // Only a text that converts replaces lastGood_, while OnChange fires either way; after "12", a
  // text that does not convert leaves Value at 12.
  if (ok) lastGood_ = v;
  if (OnChange) OnChange(this);
}

double TMyLabeledEdit::Value() const {
  bool ok = false;
  const double v = textValue(edit_->text(), &ok);
  return ok ? v : lastGood_;
}

void TMyLabeledEdit::setValue(double value) {
  if (TextSTyle_ != _Numerique) return;
  // setText emits textChanged, so lastGood_ and OnChange follow this call too.
  edit_->setText(QString::fromStdString(formatGeneral(value, 15)));
}

QString TMyLabeledEdit::Text() const {
  return edit_->text();
}
void TMyLabeledEdit::setText(const QString& text) {
  edit_->setText(text);
}
QString TMyLabeledEdit::EditLabelCaption() const {
  return label_->text();
}
void TMyLabeledEdit::setEditLabelCaption(const QString& caption) {
  label_->setText(caption);
}
