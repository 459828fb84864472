/*
 * Defines the single shared curve state and builds points-file paths from window and curve
 * numbers.
 */
#include "CurveState.h"

namespace relvista {

CurveProgramState CurveState;

std::string PointsFilePath(int window, int number, const char* ext) {
  return CurveState.WorkFolder + "/f" + std::to_string(window) + "crb" + std::to_string(number) + ext;
}

} // namespace relvista
