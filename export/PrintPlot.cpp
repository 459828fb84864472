/*
 * Splits the area inside the margins into one to four frames and prints the plot into each of them
 * with a QPainter opened on the printer. PrintPlot turns the millimetre margins into printer
 * pixels and builds a printer plane from the plot's plane. It copies the objects onto that plane
 * and, under a clip for each frame, draws the plot, the border, the footers and the typeset
 * formulas. Pen widths grow with q, which comes from the printer's dots per millimetre. The
 * optional callback runs last, on the same painter, before the document ends.
 */
#include "PrintPlot.h"

#include "Canvas.h"
#include "DashPatternScale.h"
#include "Graph_Unit.h"
#include "MathDirect.h"
#include "Traceurfx.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

std::vector<TSheetFrame> SheetFrames(int left, int top, int right, int bottom, int spacing, int perSheet,
                                     bool landscape) {
  const int s = spacing;
  // The area, less one spacing, is halved and rounded down: with left 0, right 100 and spacing 10,
  // w is 45, giving frames 0–45 and 55–100.
  const int w = (right - left - s) / 2;
  const int h = (bottom - top - s) / 2;
  std::vector<TSheetFrame> frames;
  switch (perSheet) {
  case 2:
    if (landscape) {
      frames.push_back({left, top, left + w, bottom});
      frames.push_back({left + w + s, top, left + 2 * w + s, bottom});
    } else {
      frames.push_back({left, top, right, top + h});
      frames.push_back({left, top + h + s, right, top + 2 * h + s});
    }
    break;
  case 3:
    if (landscape) {
      // The width, less two spacings, is shared by three: right 100 and spacing 10 give w3 = 26
      // and frames starting at 0, 36 and 72, the last ending at 98.
      const int w3 = (right - left - 2 * s) / 3;
      for (int i = 0; i < 3; ++i)
        frames.push_back({left + i * (w3 + s), top, left + i * (w3 + s) + w3, bottom});
    } else {
      const int h3 = (bottom - top - 2 * s) / 3;
      for (int i = 0; i < 3; ++i)
        frames.push_back({left, top + i * (h3 + s), right, top + i * (h3 + s) + h3});
    }
    break;
  case 4:
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 2; ++col)
        frames.push_back({left + col * (w + s), top + row * (h + s), left + col * (w + s) + w,
                          top + row * (h + s) + h});
    break;
  default:
    frames.push_back({left, top, right, bottom});
    break;
  }
  return frames;
}

QImage FormulasPicture(const TGraphes& graphes, int fontSize, bool monochrome) {
  if (graphes.Count() == 0) return {};
  // The engine's colours are shared by every formula of the program: black
  // for a black-and-white print, and given back afterwards.
  MathSettings& settings = mathSettings();
  // The settings are copied whole, so the assignment below restores the colours that monochrome
  // output overwrites.
  const MathSettings saved = settings;
  if (monochrome) {
    settings.SymbolColor = clBlack;
    settings.LineColor = clBlack;
  }
  TListMathDirect list(fontSize);
  for (int i = 0; i < graphes.Count(); ++i)
    list.Add(QString::fromStdString(FullCaption(*graphes.Graph(i))));
  list.RenderAll();
  QImage picture = list.picture();
  settings = saved;
  return picture;
}

namespace {

// The formulas are laid over the plot so that their white background leaves
// the page as it is, as an AND of the two would: white becomes transparent.
QImage whiteToTransparent(const QImage& picture) {
  QImage out = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((row[x] & 0xFFFFFF) == 0xFFFFFF) row[x] = 0;
  }
  return out;
}

} // namespace

bool PrintPlot(const TTraceurfx& plot, const TOptionImpression& options, QPrinter& printer,
               const std::function<void(QPainter&, QPrinter&, const QRect&)>& more) {
  printer.setPageOrientation(options.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setDocName(options.JobTitle);
  printer.setCopyCount(std::max<int>(1, options.Copies));
  printer.setFullPage(true); // the margins are ours, counted from the paper's edge

  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const int dpiX = printer.logicalDpiX();
  const int dpiY = printer.logicalDpiY();
  const int pageW = printer.width();
  const int pageH = printer.height();

  // Millimetres to printer pixels: 10 mm at 600 dpi is 10 / 25.4 × 600 ≈ 236. The right and bottom
  // edges count back from the page's width and height.
  const int left = static_cast<int>(std::lround(options.MarginLeft / 25.4 * dpiX));
  const int top = static_cast<int>(std::lround(options.MarginTop / 25.4 * dpiY));
  const int right = pageW - static_cast<int>(std::lround(dpiX * options.MarginRight / 25.4));
  const int bottom = pageH - static_cast<int>(std::lround(dpiY * options.MarginBottom / 25.4));

  ::Canvas canvas(&painter);
  TMyPlan plan;
  // At 600 dpi this gives 24 dots per millimetre and so q = 8; at 72 dpi it gives 3 and q = 1.
  plan.DotsPerMmX = std::max(1, static_cast<int>(std::lround(dpiX / 25.4)));
  plan.DotsPerMmY = std::max(1, static_cast<int>(std::lround(dpiY / 25.4)));
  plan.Assign(plot.Plane(), true);
  plan.Canvas = &canvas;
  if (options.Monochrome) plan.AxesColor = clBlack;
  // Below 3 dots per millimetre the unit would be 0 and the pens would
  // vanish (and the scaled widths could not be divided back).
  const int q = std::max(1, plan.DotsPerMmX / 3);
  // The objects' pens are widened q times below: their dashes too.
  const DashPatternScale dashes(painter.device(), q);

  // The objects are copied onto the printer plane so that they draw with its offsets, size and
  // canvas, all in black when monochrome.
  TGraphes copy(&plan);
  copy.AssignFrom(plot.Graphes(), options.Monochrome);

  ::Font font;
  font.Size = 10;
  font.Color = clBlack;
  canvas.setFont(font);
  const QImage formulas = whiteToTransparent(FormulasPicture(plot.Graphes(), 10 * q, options.Monochrome));

  // Spacing is multiplied by dots per millimetre, so it counts millimetres.
  const int s = plan.DotsPerMmX * options.Spacing;
  const ::Pen axesPen{options.Monochrome ? clBlack : plot.CrayonAxes().Color, q, PenStyle::Solid};
  for (const TSheetFrame& f : SheetFrames(left, top, right, bottom, s, options.PerSheet, options.Landscape)) {
    // Margins wider than the page leave no room for a plot.
    if (f.R - f.L <= 2 * q || f.B - f.T <= 2 * q) continue;
    // The clip reaches q pixels past every edge, so the border drawn with a pen q wide is not cut
    // off.
    canvas.setClipRect(QRect(QPoint(f.L - q, f.T - q), QPoint(f.R + q, f.B + q)));
    plan.OffsetX = f.L;
    // The plane starts q below the frame's top and is q shorter, so it still ends at the frame's
    // bottom.
    plan.OffsetY = f.T + q;
    plan.SetWidth(f.R - f.L);
    plan.SetHeight(f.B - f.T - q);

    canvas.setFont(font);
    canvas.setPen(axesPen);
    plot.DrawFrame(plan);
    copy.DrawAllScaled(q);

    canvas.setPen(::Pen{clBlack, q, PenStyle::Solid});
    canvas.setBrushStyle(BrushStyle::Clear);
    canvas.rectangle(f.L, f.T, f.R, f.B);

    canvas.setFont(font);
    TMyPlan::SetTextAngle(canvas, 0);
    const QSize leftSize = canvas.textExtent(options.FooterLeft);
    canvas.textOut(f.L + 20, f.B - (leftSize.height() + 20), options.FooterLeft);
    const QSize rightSize = canvas.textExtent(options.FooterRight);
    canvas.textOut(f.R + q - (rightSize.width() + 50), f.B + q - (rightSize.height() + 20),
                   options.FooterRight);

    if (!formulas.isNull()) canvas.drawImage(f.L + 10, f.T + 10, formulas);
    canvas.clearClip();
  }
  // The plane is detached from the canvas before the callback draws on the same painter.
  plan.Canvas = nullptr;
  if (more) more(painter, printer, QRect(QPoint(left, top), QPoint(right, bottom)));
  return painter.end();
}
