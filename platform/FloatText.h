#pragma once
// Numbers as text for the plotter and the calculator: always "." as decimal
// separator, whatever the user's locale. Plain C++ so that the engines can use
// it without pulling in Qt.
#include <string>
#include <string_view>

// General format with `digits` significant digits (1 to 18): fixed notation
// while the integer digits fit and the magnitude is at least 0.00001, else
// "d.dddE±x" ("1E-6", "2E1"). Trailing zeros are dropped; the value is first
// taken to 18 significant digits, then decimal halves round away from zero.
std::string formatGeneral(long double value, int digits = 15);

// Reads a decimal number ("-1.5", "2E3", " 7 "); surrounding blanks are
// allowed, nothing else. Returns false, leaving `value` untouched, when the
// text is not a number or is out of the range of long double.
bool parseFloat(std::string_view text, long double& value);
bool parseFloat(std::string_view text, double& value);
