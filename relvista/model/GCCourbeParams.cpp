// Which parameters a curve's points depend on, read from its compiled formulas:
// animating a parameter then recomputes only the curves that use it.
#include "GCCourbe.h"

#include <typeinfo>

namespace relvista {

namespace {

// What a formula node may reach: standard parameter `index` (personal false) or
// personal parameter `index` (personal true), through auxiliary functions and
// named curves as well.
bool reaches(const FormulaNode* n, int index, bool personal, int depth) {
  if (n == nullptr || depth > MaxCallDepth) return depth > MaxCallDepth;
  switch (n->kind) {
  case NodeVariable:
    return !personal && n->bank == BankParams && n->varIndex == index;
  case NodePersonalParam:
    if (personal && n->paramIndex == index) return true;
    // A personal parameter's text may itself use the standard parameters.
    if (!personal && n->paramIndex >= 0 && static_cast<std::size_t>(n->paramIndex) < PersonalParams.size()) {
      FormulaNode probe;
      const bool ok = CompileFormula(PersonalParams[static_cast<std::size_t>(n->paramIndex)].Value, probe);
      const bool uses = !ok || reaches(&probe, index, personal, depth + 1);
      DisposeFormula(probe);
      return uses;
    }
    return false;
  case NodeCurveCall:
    if (n->curveIndex < CurveNames.formulas.size() &&
        reaches(CurveNames.formulas[n->curveIndex], index, personal, depth + 1))
      return true;
    return reaches(n->left.get(), index, personal, depth + 1);
  case NodeUnary:
    if (n->op >= OpAux0 && n->op < OpAux0 + 10) {
      const AuxFormulaSlot& slot = AuxFormulas[static_cast<std::size_t>(n->op - OpAux0)];
      if (slot.compiled && reaches(&slot.root, index, personal, depth + 1)) return true;
    }
    return reaches(n->left.get(), index, personal, depth + 1);
  default:
    return reaches(n->left.get(), index, personal, depth + 1) || reaches(n->right.get(), index, personal, depth + 1);
  }
}

// Whether a constant text (a domain bound, a step) uses the parameter; a text
// that does not compile is taken as using it.
bool textReaches(const std::string& text, int index, bool personal) {
  FormulaNode probe;
  const bool ok = CompileFormula(text, probe);
  const bool uses = !ok || reaches(&probe, index, personal, 0);
  DisposeFormula(probe);
  return uses;
}

bool relNumUses(const GCRelNum& c, int index, bool personal) {
  // Only the explicit, parametric and polar curves are known well enough to be
  // sure; every other kind may read parameters from texts of its own.
  if (typeid(c) != typeid(GCY) && typeid(c) != typeid(GCRelNum)) return true;
  const bool two = c.Type == 'T' || c.Type == 'P';
  if (!c.Compiled1 || (two && !c.Compiled2)) return true;
  if (reaches(&c.Formule1, index, personal, 0)) return true;
  if (two && reaches(&c.Formule2, index, personal, 0)) return true;
  if (const auto* y = dynamic_cast<const GCY*>(&c)) {
    if (c.ValeursImposees) return true;
    for (const std::string* t : {&y->Debut, &y->Fin, &y->Pas})
      if (textReaches(*t, index, personal)) return true;
  }
  return false;
}

} // namespace

bool GCCourbe::usesParameter(int) const { return true; }
bool GCCourbe::usesPersonalParameter(int) const { return true; }

bool GCRelNum::usesParameter(int index) const { return relNumUses(*this, index, false); }
bool GCRelNum::usesPersonalParameter(int index) const { return relNumUses(*this, index, true); }

} // namespace relvista
