#pragma once
// Printing the plot: one to four copies of it on each sheet, each in a frame
// inside the margins with the objects' formulas in its top-left corner and
// the two footer texts, pens scaled to the printer's dots per millimetre.
#include "OptionImpression.h"

#include <QImage>
#include <QRect>
#include <functional>
#include <vector>

class QPrinter;
class TGraphes;
class TTraceurfx;

// A frame on the sheet by its edges, in printer pixels.
struct TSheetFrame {
  int L = 0, T = 0, R = 0, B = 0;
  bool operator==(const TSheetFrame&) const = default;
};

// The frames of `perSheet` copies (1 to 4; anything else counts as 1) in the
// printable frame (left, top, right, bottom), `spacing` pixels apart: side by
// side in landscape, one above the other in portrait, two rows of two for
// four.
std::vector<TSheetFrame> SheetFrames(int left, int top, int right, int bottom, int spacing, int perSheet,
                                     bool landscape);

// The objects' formulas (their full captions) typeset at the font size
// `fontSize`, stacked one below the other on a white picture, each after a
// gap of 30 pixels. Null when there is no object.
QImage FormulasPicture(const TGraphes& graphes, int fontSize, bool monochrome);

// Prints the plot on the printer with these options: orientation, job title
// and copies go to the printer first. False when the printer could not
// start the document.
// `more` prints what follows the plot (the table of values) on pages it
// starts itself, within `area`, the page inside the margins.
bool PrintPlot(const TTraceurfx& plot, const TOptionImpression& options, QPrinter& printer,
               const std::function<void(QPainter& painter, QPrinter& printer, const QRect& area)>& more = {});
