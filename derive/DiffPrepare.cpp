// From the plotter's formula syntax to the derivative's stricter one.
#include "DiffExpress.h"

#include "CalcExpress.h"
#include "FloatText.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

bool nameStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool nameChar(char c) {
  return nameStart(c) || (c >= '0' && c <= '9');
}
bool numberChar(char c) {
  return (c >= '0' && c <= '9') || c == '.';
}

// End of the operand that starts at `p` (a parenthesised group, a name
// possibly called, or a number), or npos.
std::size_t operandEnd(const std::string& s, std::size_t p) {
  if (p >= s.size()) return std::string::npos;
  if (nameStart(s[p])) {
    while (p < s.size() && nameChar(s[p]))
      ++p;
    if (p < s.size() && s[p] == '(') return operandEnd(s, p);
    return p;
  }
  if (numberChar(s[p])) {
    while (p < s.size() && (numberChar(s[p]) || s[p] == 'e' || s[p] == 'E'))
      ++p;
    return p;
  }
  if (s[p] != '(') return std::string::npos;
  int depth = 0;
  for (; p < s.size(); ++p) {
    if (s[p] == '(')
      ++depth;
    else if (s[p] == ')' && --depth == 0)
      return p + 1;
  }
  return std::string::npos;
}

// Start of the operand that ends just before `end`, or npos.
std::size_t operandStart(const std::string& s, std::size_t end) {
  if (end == 0) return std::string::npos;
  std::size_t p = end - 1;
  if (s[p] == ')') {
    int depth = 0;
    for (;; --p) {
      if (s[p] == ')')
        ++depth;
      else if (s[p] == '(' && --depth == 0)
        break;
      if (p == 0) return std::string::npos;
    }
    while (p > 0 && nameChar(s[p - 1])) // a function's name
      --p;
    return p;
  }
  if (!nameChar(s[p])) return std::string::npos;
  while (p > 0 && (nameChar(s[p - 1]) || s[p - 1] == '.'))
    --p;
  return p;
}

bool plainNumber(const std::string& t) {
  std::string inner = t;
  if (inner.size() >= 2 && inner.front() == '(' && inner.back() == ')')
    inner = inner.substr(1, inner.size() - 2);
  long double v;
  if (!parseFloat(inner, v)) return false;
  for (char c : inner)
    if (!(numberChar(c) || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
  return true;
}

std::string renameNames(const std::string& text) {
  static const std::pair<const char*, const char*> kSynonyms[] = {
      {"cotg", "ctg"}, {"cotan", "ctg"}, {"sinh", "sh"},        {"cosh", "ch"},
      {"tanh", "th"},  {"coth", "cth"},  {"arccotg", "arcctg"}, {"arccotan", "arcctg"},
  };
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (!nameStart(text[i]) || (i > 0 && numberChar(text[i - 1]))) { // "1e5" stays a number
      out += text[i++];
      continue;
    }
    std::size_t j = i + 1;
    while (j < text.size() && nameChar(text[j]))
      ++j;
    std::string name = text.substr(i, j - i);
    for (const auto& [from, to] : kSynonyms)
      if (name == from) name = to;
    // The plotter reads every variable as x; "pi" and "e" are its constants.
    const bool called = j < text.size() && text[j] == '(';
    if (!called && name != "pi" && name != "e" && TDiffExpress::NameCode(name) == dtVariable)
      name = "x";
    out += name;
    i = j;
  }
  return out;
}

} // namespace

std::string DeriveFormula(const std::string& typed, std::string* error) {
  TDiffExpress diff;
  diff.SetFormula(PrepareForDerive(typed));
  std::string derivative = diff.Derive("x");
  if (diff.Error || derivative.empty()) {
    if (error) *error = diff.ErrorMessage;
    return {};
  }
  return derivative;
}

std::string PrepareForDerive(const std::string& typed) {
  bool invalid = false;
  std::string s = RewriteFormula(CalcLowerCase(typed), invalid);
  if (invalid) return s;
  s = renameNames(s);
  // Each power below scans its operands. A text with more powers than the
  // node table could hold cannot be derived anyway; past that, or for huge
  // texts, the powers are left for TDiffExpress to refuse.
  const std::size_t powers = std::size_t(std::count(s.begin(), s.end(), '^'));
  if (powers > std::size_t(TDiffExpress::kMaxNodes / 2) || powers * s.size() > 100'000'000)
    return s;
  // Powers, left to right, so that bases are done before the powers around
  // them; exponents are done after the power that holds them.
  std::size_t from = 0;
  for (;;) {
    const std::size_t pos = s.find('^', from);
    if (pos == std::string::npos) break;
    const std::size_t bs = operandStart(s, pos);
    const std::size_t ee = operandEnd(s, pos + 1);
    if (bs == std::string::npos || ee == std::string::npos) {
      from = pos + 1; // left for TDiffExpress to refuse
      continue;
    }
    const std::string base = s.substr(bs, pos - bs);
    const std::string exponent = s.substr(pos + 1, ee - pos - 1);
    std::string power;
    if (plainNumber(exponent)) {
      from = pos + 1;
      continue;
    }
    TCalc constant;
    const long double v = constant.Calc(exponent);
    if (!constant.Error && !constant.SyntaxError) {
      power = base + "^(" + formatGeneral(v, 15) + ")";
      from = bs + base.size() + 1;
    } else {
      power = base == "e" ? "exp(" + exponent + ")" : "exp(" + exponent + "*ln(" + base + "))";
      from = bs;
    }
    s.replace(bs, ee - bs, power);
  }
  return s;
}
