/*
 * Draws a curve from a text file of points. draw reads the file's lines up to MaxCurvePoints and
 * refuses when the file cannot be read or holds no point line. Otherwise it plots each point line
 * in order, writing it to the window's points file, while lines whose values fail go to a ".err"
 * file beside it. Arrow markers and labels are drawn only for visible points inside the frame.
 * LineOfPoint stays parallel to Points and holds each point's line index in the file.
 */
#include "GCL.h"

#include "FileErrorText.h"
#include "CurveState.h"
#include "FontText.h"
#include "GCRepere.h"
#include "ModelMessages.h"
#include "NumberFormat.h"
#include "PointData.h"

#include <cerrno>
#include <QFileInfo>
#include <QPoint>
#include <cmath>

namespace relvista {

std::unique_ptr<GCCourbe> GCL::clone(int number, int window) const {
  auto c = std::make_unique<GCL>(number, window);
  c->assign(*this);
  // Polar and LineOfPoint are copied here in addition to what assign copies.
  c->Polar = Polar;
  c->LineOfPoint = LineOfPoint;
  return c;
}

std::string GCL::dataPath() const {
  // A Libelle1 that names an existing file is used as it is; otherwise only its last component is
  // looked for in the work folder, so "C:\d\pts.txt" becomes WorkFolder + "/pts.txt".
  if (QFileInfo::exists(QString::fromStdString(Libelle1))) return Libelle1;
  const auto slash = Libelle1.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? Libelle1 : Libelle1.substr(slash + 1);
  return CurveState.WorkFolder + "/" + name;
}

namespace {

void arrowHead(Canvas& c, TColor colour, int x1, int y1, int x2, int y2) {
  const double len = std::hypot(x2 - x1, y2 - y1);
  if (len <= 0) return;
  const double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
  // A filled triangle with its tip at (x2, y2), reaching 10 px back along the segment and 4 px to
  // either side.
  const QPoint p[] = {{x2, y2},
                      {static_cast<int>(std::lround(x2 - 10 * ux - 4 * uy)), static_cast<int>(std::lround(y2 - 10 * uy + 4 * ux))},
                      {static_cast<int>(std::lround(x2 - 10 * ux + 4 * uy)), static_cast<int>(std::lround(y2 - 10 * uy - 4 * ux))}};
  const Pen sp = c.pen();
  const Brush sb = c.brush();
  c.setPen(Pen{colour, 1, PenStyle::Solid});
  c.setBrush(Brush{colour, BrushStyle::Solid});
  c.polygon(p, 3);
  c.setPen(sp);
  c.setBrush(sb);
}

} // namespace

bool GCL::draw(Canvas& canvas, GCRepere& frame) {
  evaluateParams();
  std::vector<std::string> lines;
  const std::string path = dataPath();
  std::string refusal;
  // The reader's own reason is used when it gives one, else a not-found message naming Libelle1.
  if (std::string why; !ReadTextLines(path, lines, &why)) refusal = why.empty() ? Libelle1 + " : Fichier introuvable!" : why;
  std::vector<PointDataLine> parsed;
  if (refusal.empty()) {
    parsed.reserve(lines.size());
    bool any = false;
    for (const std::string& l : lines) {
      // The cap counts lines of every kind, not only points.
      if (parsed.size() >= static_cast<std::size_t>(MaxCurvePoints)) break;
      parsed.push_back(ParsePointDataLine(l, Polar));
      any = any || parsed.back().kind == PointDataLine::Point;
    }
    if (!any) refusal = "Impossible de tracer la courbe! Le fichier d\xC3\xA9sign\xC3\xA9 n'est pas un fichier de points";
  }
  if (!refusal.empty()) {
    LineOfPoint.clear();
    return refuseOnce(refusal);
  }
  refusalCleared();
  PointsFileWriter file;
  TextLinesWriter errors;
  FichierPoints = PointsFilePath(Fenetre, Numero);
  if (!file.open(FichierPoints) || !errors.open(PointsFilePath(Fenetre, Numero, ".err"))) {
    ModelMessage(CannotCreateFileMessage(FichierPoints, errno));
    Points.clear();
    return false;
  }
  Points.clear();
  LineOfPoint.clear();
  HadFailures = false;
  Plotter plot(*this, canvas, frame);
  const Font savedFont = canvas.font();
  Font labelFont = savedFont;
  // PenStart opens a new stroke; after each point the pen becomes PenJoin while Connecte holds.
  std::uint8_t next = PenStart;
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    const PointDataLine& d = parsed[i];
    switch (d.kind) {
    // A pen-up line makes the next point start a new stroke.
    case PointDataLine::PenUp: next = PenStart; continue;
    // The label font changes only for the lines that follow it.
    case PointDataLine::LabelFont: TextToFont(d.fontText, labelFont); continue;
    case PointDataLine::Failed:
      // Lines whose values fail are skipped; they are listed with the errors.
      errors.line("ligne " + std::to_string(i + 1) + " ; " + d.failedText);
      continue;
    case PointDataLine::Nothing: continue;
    case PointDataLine::Point: break;
    }
    // The previous pixel is captured before plot.point replaces it, so an arrow can follow the
    // segment just drawn.
    const bool hadPrev = plot.havePrev;
    const int prevPx = plot.prevPx, prevPy = plot.prevPy;
    const std::uint8_t pen = next;
    // The parameter is the line index, so it skips the indices of lines that are not points.
    plot.point(static_cast<double>(i), d.x, d.y, pen);
    const int px = frame.XToPixel(d.x, d.y), py = frame.YToPixel(d.x, d.y);
    if (Visible && !frame.outside(d.x, d.y)) {
      if (d.marker) {
        // The arrow follows the joining segment; a point standing alone points along Ox.
        const bool joined = pen == PenJoin && hadPrev && Connecte;
        // A point standing alone gets its arrow from 20 px to its left, so the arrow points along
        // +x.
        const int fx = joined ? prevPx : px - 20, fy = joined ? prevPy : py;
        if (d.marker == 1 || d.marker == 3) arrowHead(canvas, Couleur, fx, fy, px, py);
        // Marker 2 puts the arrow at the other end of the segment, pointing back at the previous
        // point; marker 3 draws both arrows.
        if (d.marker == 2 || d.marker == 3) {
          if (joined)
            arrowHead(canvas, Couleur, px, py, fx, fy);
          else
            arrowHead(canvas, Couleur, px + 20, py, px, py);
        }
      }
      if (!d.label.empty()) {
        const PointLabel l = SplitPointLabel(d.label);
        if (!l.text.empty()) {
          canvas.setFont(labelFont);
          const QString text = QString::fromStdString(l.text);
          const QSize size = canvas.textExtent(text);
          int left, top;
          PlacePointLabel(l, px, py, size.width(), size.height(), LabelOffsets.h, LabelOffsets.v, left, top);
          const Brush sb = canvas.brush();
          // A clear brush draws the text without a background; the brush and the font are restored
          // afterwards.
          canvas.setBrushStyle(BrushStyle::Clear);
          canvas.textOut(left, top, text);
          canvas.setBrush(sb);
          canvas.setFont(savedFont);
        }
      }
    }
    // Each point is recorded and written, whether or not it is visible or inside the frame.
    const PointRecord r{static_cast<double>(i), d.x, d.y, pen};
    file.write(r);
    Points.push_back(r);
    LineOfPoint.push_back(static_cast<int>(i));
    // With PenLiftOutside set, a point outside the frame makes the next point start a new stroke,
    // so no segment leaves the frame.
    next = Connecte && !(CurveState.PenLiftOutside && frame.outside(d.x, d.y)) ? PenJoin : PenStart;
  }
  canvas.setFont(savedFont);
  const bool written = file.close();
  errors.close();
  // A write error is reported, but draw still returns true, since the points were plotted.
  if (!written) ModelMessage("Erreur d'\xC3\xA9" "criture du fichier " + FichierPoints + " !");
  return true;
}

} // namespace relvista
