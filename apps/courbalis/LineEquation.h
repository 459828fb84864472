#pragma once
// Reading of a straight line typed as any linear equation in x and y, such as
// "x+5(1+y)-7=10x+4", into the coefficients of ax + by + c = 0. Plain C++ so
// that the line editor's rules can be checked without a window.
#include <string>

enum class LineEquationStatus {
  Ok,
  NoEqualSign, // "Symbole d'égalité absent !"
  Malformed,   // "Equation male ecrite !": a side that does not compile or
               // evaluate, or no x and no y left (a = b = 0)
};

struct LineEquation {
  LineEquationStatus Status = LineEquationStatus::Malformed;
  double A = 0;
  double B = 0;
  double C = 0;
};

// Splits the text at its first "=", compiles both sides in x and y and
// samples them at (0,0), (1,0) and (0,1): exact for a linear equation; for any
// other the line through those three samples.
LineEquation readLineEquation(const std::string& text);
