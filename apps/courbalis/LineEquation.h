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
  Refused,     // a side the syntax check refuses: Message says why
  NotLinear,   // the equation is not that of a straight line (y=x^2)
};

struct LineEquation {
  LineEquationStatus Status = LineEquationStatus::Malformed;
  double A = 0;
  double B = 0;
  double C = 0;
  std::string Message; // French, for Refused
};

// Splits the text at its first "=", checks both sides with the line's rules
// (x and y are the only variables: any other name would stand for a value of
// the store and be refused late or misread), compiles them in x and y and
// samples them at (0,0), (1,0) and (0,1), which is exact for a linear
// equation. Further samples make sure that it is one: the line through the
// three samples of y=x^2 would be drawn for a parabola.
LineEquation readLineEquation(const std::string& text);
