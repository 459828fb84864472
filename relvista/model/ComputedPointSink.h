#pragma once
// Streams the points of a computed curve as they come: drawn, appended to the
// points file, failures to the error file, exactly as the formula curves do.
#include "CurveState.h"
#include "GCCourbe.h"
#include "GCRepere.h"
#include "ModelMessages.h"
#include "NumberFormat.h"

#include <cmath>

namespace relvista {

// The error text of a computation that overflowed or went undefined without a message of its own.
inline const char* const ComputedFaultText =
    "erreur arithm\xC3\xA9tique (d\xC3\xA9passement de capacit\xC3\xA9 ou op\xC3\xA9ration invalide)";

class ComputedPointSink {
public:
  ComputedPointSink(GCCourbe& c, Canvas& canvas, GCRepere& frame) : c_(c), canvas_(canvas), frame_(frame), plot_(c, canvas, frame) {}

  bool open() {
    c_.FichierPoints = PointsFilePath(c_.Fenetre, c_.Numero);
    c_.Points.clear();
    c_.HadFailures = false;
    if (!file_.open(c_.FichierPoints) || !errors_.open(PointsFilePath(c_.Fenetre, c_.Numero, ".err"))) {
      ModelMessage("Impossible de cr\xC3\xA9" "er le fichier " + c_.FichierPoints + " !");
      return false;
    }
    return true;
  }
  void add(double t, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
      fail(t, ComputedFaultText);
      return;
    }
    PointRecord r{t, x, y, next_};
    plot_.point(t, x, y, next_);
    next_ = c_.Connecte && !(CurveState.PenLiftOutside && frame_.outside(x, y)) ? PenJoin : PenStart;
    file_.write(r);
    c_.Points.push_back(r);
  }
  void fail(double t, const std::string& message) {
    errors_.line("variable=" + FormatReal(t) + " ; " + message);
    PointRecord r{t, 0, 0, PenFailed};
    c_.HadFailures = true;
    plot_.havePrev = false;
    next_ = PenStart;
    file_.write(r);
    c_.Points.push_back(r);
  }
  void lift() { next_ = PenStart; }
  void finish() {
    const bool written = file_.close();
    errors_.close();
    c_.drawArrows(canvas_, frame_);
    c_.reportFailures();
    if (!written) ModelMessage("Erreur d'\xC3\xA9" "criture du fichier " + c_.FichierPoints + " !");
  }
  std::size_t count() const { return c_.Points.size(); }

private:
  GCCourbe& c_;
  Canvas& canvas_;
  GCRepere& frame_;
  GCCourbe::Plotter plot_;
  PointsFileWriter file_;
  TextLinesWriter errors_;
  std::uint8_t next_ = PenStart;
};

} // namespace relvista
