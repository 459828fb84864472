#pragma once
// The head-line fields of the computed kinds in a window file's curve record:
// differential equations (E), first-order systems (H), implicit curves (I),
// integrals, periodic functions and series (J, R, S) and sequences (N).
#include <string>
#include <vector>

namespace relvista {

class GCCourbe;

// Appends the kind's fields, each ended by ";", to the head line.
void WriteComputedKindFields(const GCCourbe& c, std::string& head);
// Takes back the fields the head line held for the kind. Reals are evaluated
// as formulas; what is not a number keeps the field's default and false is
// returned with `what` naming the field.
bool ReadComputedKindFields(GCCourbe& c, const std::vector<std::string>& fields, std::string& what);

} // namespace relvista
