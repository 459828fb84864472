/*
 * Turns the head-line fields of the computed kinds into text and back. The writer appends each
 * field with a closing ";" once dynamic_cast confirms the class that the Type letter expects. The
 * reader gets the fields already split, checks integers against fixed ranges and evaluates reals
 * as formulas. A class that doesn't match its Type, or too few fields, leaves the curve untouched
 * and still counts as success.
 */
#include "RvcKindFields.h"

#include "GCComputedKinds.h"
#include "GCCourbe.h"
#include "NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace relvista {

namespace {

// Every field ends with ";", so 3 becomes "3;".
std::string num(long long v) { return std::to_string(v) + ";"; }

// Accepts only a whole base-10 text within [lo, hi]. "12x" fails on its trailing character, and an
// empty text fails although strtoll yields 0 for it. A number too large for strtoll saturates and
// then fails the range check.
bool integer(const std::string& t, long long lo, long long hi, long long& v) {
  char* end = nullptr;
  const long long r = std::strtoll(t.c_str(), &end, 10);
  if (t.empty() || *end != '\0' || r < lo || r > hi) return false;
  v = r;
  return true;
}

bool real(const std::string& t, double& v) {
  // The flag is cleared before evaluating, so an earlier failure isn't charged to this text, and
  // cleared again afterwards so it isn't left set for later code. Infinities and NaN are refused
  // too, and v changes only on success.
  EvalFailed = false;
  const double r = EvaluateConstantText(t);
  const bool ok = !EvalFailed && std::isfinite(r);
  EvalFailed = false;
  if (ok) v = r;
  return ok;
}

} // namespace

// Kind H shares the GCRS class with J, R and S but writes its start point as formatted reals
// rather than texts.
void WriteComputedKindFields(const GCCourbe& c, std::string& head) {
  switch (c.Type) {
  case 'E':
    if (const auto* e = dynamic_cast<const GCE*>(&c)) {
      head += num(e->Ordre);
      for (const std::string& t : e->Conditions) head += t + ";";
    }
    break;
  case 'H':
    if (const auto* h = dynamic_cast<const GCRS*>(&c)) head += FormatReal(h->Xo) + ";" + FormatReal(h->Yo) + ";";
    break;
  case 'I':
    if (const auto* i = dynamic_cast<const GCI*>(&c)) {
      head += num(i->SousType);
      for (const std::string& t : i->Coefficients) head += t + ";";
    }
    break;
  case 'J':
  case 'R':
  case 'S':
    if (const auto* r = dynamic_cast<const GCRS*>(&c)) head += r->Texte1 + ";" + r->Texte2 + ";";
    break;
  case 'N':
    if (const auto* n = dynamic_cast<const GCN*>(&c)) {
      head += n->Libelle1 + ";" + n->XoTexte + ";" + n->YoTexte + ";" + num(n->SousType);
      // A sequence of sub-type 0 writes three fixed fields instead of its iteration numbers, so
      // two fields follow the sub-type otherwise and three for sub-type 0.
      if (n->SousType != 0) head += num(n->PremiereIteration) + num(n->NbIterations);
      else head += "-5;5;0.125;"; // the sub-curve's domain: not used by the sequences drawn here
    }
    break;
  default: break;
  }
}

bool ReadComputedKindFields(GCCourbe& c, const std::vector<std::string>& f, std::string& what) {
  long long v = 0;
  switch (c.Type) {
  case 'E': {
    auto* e = dynamic_cast<GCE*>(&c);
    // Twelve fields are needed: the order, then the eleven condition texts. With fewer, the curve
    // keeps its values and true is returned.
    if (!e || f.size() < 12) break;
    // The comma expression sets `what` and returns false. An order outside 1..9 is refused before
    // any condition is taken.
    if (!integer(f[0], 1, 9, v)) return what = "ordre de l'\xC3\xA9quation", false;
    e->Ordre = static_cast<int>(v);
    for (std::size_t k = 0; k < 11; ++k) e->Conditions[k] = f[k + 1];
    break;
  }
  case 'H': {
    auto* h = dynamic_cast<GCRS*>(&c);
    if (!h || f.size() < 2) break;
    if (!real(f[0], h->Xo)) return what = "Xo", false;
    // Xo is already stored when Yo is checked, so a bad Yo leaves a new Xo beside the old Yo.
    if (!real(f[1], h->Yo)) return what = "Yo", false;
    break;
  }
  case 'I': {
    auto* i = dynamic_cast<GCI*>(&c);
    if (!i || f.size() < 7) break;
    if (!integer(f[0], 0, 2, v)) return what = "sous-type de la forme implicite", false;
    i->SousType = static_cast<std::uint8_t>(v);
    for (std::size_t k = 0; k < 6; ++k) i->Coefficients[k] = f[k + 1];
    break;
  }
  case 'J':
  case 'R':
  case 'S': {
    auto* r = dynamic_cast<GCRS*>(&c);
    if (!r || f.size() < 2) break;
    r->Texte1 = f[0];
    r->Texte2 = f[1];
    break;
  }
  case 'N': {
    auto* n = dynamic_cast<GCN*>(&c);
    if (!n || f.size() < 4) break;
    // f[0], which the writer fills with the label, is not taken back here. Sub-type 0 reads no
    // iteration fields, so its three fixed fields are ignored. For example, fields x;0;1;2;5;40
    // give sub-type 2, first iteration 5 and 40 iterations.
    n->XoTexte = f[1];
    n->YoTexte = f[2];
    if (!integer(f[3], 0, 6, v)) return what = "type de suite", false;
    n->SousType = static_cast<std::uint8_t>(v);
    if (n->SousType != 0 && f.size() >= 6) {
      long long first = 0, count = 0;
      if (!integer(f[4], 0, MaxSequenceIterations, first)) return what = "premi\xC3\xA8re it\xC3\xA9ration", false;
      if (!integer(f[5], 0, MaxSequenceIterations, count)) return what = "nombre d'it\xC3\xA9rations", false;
      n->PremiereIteration = static_cast<int>(first);
      n->NbIterations = static_cast<int>(count);
    }
    break;
  }
  default: break;
  }
  return true;
}

} // namespace relvista
