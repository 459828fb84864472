#pragma once
// The parts of a window file's curve record that belong to the operation
// curves (kinds O, Q and U): their head fields and the links to their mothers.
#include "GCCourbe.h"

#include <functional>
#include <string>
#include <vector>

namespace relvista {

// Appends the operation's head fields (code, parameter texts, sub-type) after the stamp.
void WriteOperationHeadFields(const GCCourbe& c, std::string& head);
// A point on a curve (kind Q, code 17) carries two extra lines, as point lists do.
bool OperationHasExtraLines(const GCCourbe& c);
// Takes the head fields read; the error text when they are bad, else "".
std::string ReadOperationHeadFields(GCCourbe& c, const std::vector<std::string>& kindFields);
// A transformed plate (kind K): closing mode, operation code and six coefficient texts.
void WriteTransformedPlateFields(const GCCourbe& c, std::string& head);
// Takes them back; the error text when they are bad, else "".
std::string ReadTransformedPlateFields(GCCourbe& c, const std::vector<std::string>& kindFields);
// Once the first mother is found: the second mother of kind O is found and
// linked, and the curve takes its mother's parameter texts. False when the
// second mother is missing. A transformed plate fills the polygon of the
// points its mother (the operation on a plate) computes.
bool LinkOperationMothers(GCCourbe& c, GCCourbe& mother, const std::function<GCCourbe*(const std::string&)>& find);

} // namespace relvista
