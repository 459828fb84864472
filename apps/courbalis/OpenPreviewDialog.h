#pragma once
// The plotter's open dialog: the standard file dialog widened by a preview
// pane (the first function's formula above, the plot in the middle, the
// commentary below), refreshed on every change of the selected file.
#include "VTraceurfx.h"

#include <QFileDialog>
#include <QImage>

class QLabel;
class QPlainTextEdit;
class TMathExpress;

class TOpenPreviewDialog : public QFileDialog {
public:
  explicit TOpenPreviewDialog(QWidget* parent = nullptr);

  // Draws the preview of `path` into the picture; fills the formula and the
  // text. False (and "fichier invalide") when it is not a plotter document;
  // the text then says why, in the words of opening it (nothing for a folder
  // or no selection).
  bool OpenPreviewDialog1PreviewFile(const QString& path);

  const QImage& Picture() const { return Picture_; }
  QString PreviewFormula() const;
  QString PreviewText() const;

  static constexpr int PictureWidth = 220;
  static constexpr int PictureHeight = 180;

private:
  TVirtualTraceurfx VirtualTraceurfx1;
  QImage Picture_;
  QLabel* PictureLabel_ = nullptr;
  TMathExpress* Formula_ = nullptr;
  QWidget* Strip_ = nullptr;
  QPlainTextEdit* Text_ = nullptr;
};
