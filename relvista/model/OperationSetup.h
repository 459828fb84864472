#pragma once
// How a one-curve operation command sets up its result before the operation
// computes it: which mothers an operation applies to, and the result curve
// with its kind, stamp, mother, domain, name and styles.
#include "GCOperBinaire.h"
#include "GCOperUnaire.h"

#include <array>
#include <memory>
#include <string>

namespace relvista {

// The refusal text for applying operation `code` to a curve of that kind, or
// "" when the operation applies.
std::string UnaryOperationRefusal(int code, char motherKind);

struct UnaryOperationRequest {
  int code = 0;
  std::array<std::string, 6> params{"0", "0", "0", "0", "0", "0"};
  std::string prefix;  // the dialog's name prefix, followed by the mother's name
  std::string comment; // the dialog's summary of the parameters
  // The domain of the Laplace transform, asked by its dialog.
  std::string start, end, step;
};

// The result curve of an accepted request (not yet added to a window): kind U
// or Q by code, the number and the window given, a fresh stamp, the mother
// attached by its stamp, the domain the mother's kind calls for, the name, and
// the mother's parameter texts, colour, pen width and marker.
std::unique_ptr<GCOperUnaire> MakeUnaryOperation(GCCourbe& mother, const UnaryOperationRequest& request, int number,
                                                 int window);

// The refusal text for two-curve operation `code` on these mothers, or "".
std::string BinaryOperationRefusal(int code, const GCCourbe& first, const GCCourbe& second);

// The result's domain from the first mother (operations 0 to 11); false when
// the first mother's kind gives none ("Calculs impossibles !").
bool TakeBinaryDomain(const GCCourbe& first, const GCCourbe& second, GCY& result);

} // namespace relvista
