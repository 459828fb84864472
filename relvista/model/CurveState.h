#pragma once
// Program-wide state of the curve model, shared by every plot window: the work
// folder where points files live, the list of point files, every curve alive,
// the candidate list of the choice dialogs and the drawing options.
#include <functional>
#include <string>
#include <vector>

namespace relvista {

class GCCourbe;

struct CurveProgramState {
  std::string WorkFolder = "."; // the temp folder, without a trailing separator
  // One line per curve added to a window: identifier ";" points-file path.
  std::vector<std::string> PointFiles;
  std::vector<GCCourbe*> AllCurves; // borrowed: the windows' lists own the curves
  std::vector<std::string> Candidates;
  double Epsilon = 1e-11;         // how far past the last value the domain end must lie to be added
  bool PenLiftOutside = false;    // lift the pen at points outside the frame
  bool PickingEnabled = true;     // off while drawing copies (printing, miniatures)
  // Told the name of a curve whose computation failed somewhere (warning list).
  std::function<void(const std::string& name)> OnCurveFailed;
  // Picks one of Candidates; returns its index or -1 when cancelled.
  std::function<int(const std::vector<std::string>& lines)> ChooseCandidate;
};
extern CurveProgramState CurveState;

// The points file of a curve: work folder + "/f" + window + "crb" + number + ext.
std::string PointsFilePath(int window, int number, const char* ext = ".pts");

// Most points one computation may produce; larger domains are refused.
constexpr long long MaxCurvePoints = 2000000;

} // namespace relvista
