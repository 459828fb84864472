#pragma once
// Standard controls that switch between right-to-left (Arabic) and
// left-to-right presentation.
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>

// A group box painting its own frame and caption: the caption sits 8 pixels
// in from the right edge while Arabic, from the left edge otherwise.
class TAGroupBox : public QGroupBox {
public:
  explicit TAGroupBox(QWidget* parent = nullptr);
  explicit TAGroupBox(const QString& caption, QWidget* parent = nullptr);

  bool Arabic() const { return Arabic_; }
  void setArabic(bool on);

  // Flat boxes draw their frame once in the window-frame colour, others
  // twice, highlight then shadow, for a sunken line.
  bool Ctl3D() const { return !isFlat(); }
  void setCtl3D(bool on) { setFlat(!on); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  bool Arabic_ = true;
};

// While Arabic: right-to-left reading order, the button on the right.
class TARadioButton : public QRadioButton {
public:
  explicit TARadioButton(QWidget* parent = nullptr);
  explicit TARadioButton(const QString& text, QWidget* parent = nullptr);

  bool Arabic() const { return Arabic_; }
  void setArabic(bool on);

private:
  void apply();
  bool Arabic_ = true;
};

// While Arabic: right-to-left reading order, lines right-aligned.
class TAMemo : public QPlainTextEdit {
public:
  explicit TAMemo(QWidget* parent = nullptr);

  bool Arabic() const { return Arabic_; }
  void setArabic(bool on);

private:
  void apply();
  bool Arabic_ = true;
};
