#pragma once
// The print dialog's sheet preview: a page shape with its shadow, the frames
// of the copies on it (each a rectangle with a stylised coordinate frame),
// and a large digit telling how many copies a sheet holds.
#include "PrintPlot.h"

#include <QWidget>

class TPrintPreview : public QWidget {
public:
  explicit TPrintPreview(QWidget* parent = nullptr);

  bool Landscape() const { return Landscape_; }
  int PerSheet() const { return PerSheet_; }
  void SetLayout(bool landscape, int perSheet, int marginLeft, int marginTop, int marginRight,
                 int marginBottom, int spacing);

  // The page shape (150 x 200, or 200 x 150 in landscape) centred in the
  // widget, and the small frames on it.
  QRect PageRect() const;
  std::vector<TSheetFrame> Frames() const;

  QSize sizeHint() const override { return {232, 232}; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  bool Landscape_ = true;
  int PerSheet_ = 1;
  // Millimetres, drawn to the scale of an A4 sheet.
  int Margins_[4] = {10, 10, 10, 10};
  int Spacing_ = 6;
};
