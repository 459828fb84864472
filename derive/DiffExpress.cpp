/*
 * Differentiates a formula symbolically by going through text twice. Derive parses FFormula into a
 * node table, writes the derivative as a fully bracketed string with D (which copies subtrees as
 * text with T), and parses that string into a fresh table. It then folds constants with Simplify
 * and prints the result with only the brackets it needs. Nodes live in FNodes from index 1, and
 * index 0 is the empty slot that child index 0 points to; FCount and kMaxNodes bound the table.
 * Fail keeps only the first error, and Derive resets every field at its start, clears the table at
 * its end and returns an empty string on any error.
 */
#include "DiffExpress.h"

#include "FloatText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

// Messages reported for a malformed formula and for division by a literal zero.
const char* const TDiffExpress::kMsgFormula = "Error in formula.";
const char* const TDiffExpress::kMsgDivZero = "Dividion by zero.";

namespace {

// What the arithmetic faults of constant folding are reported as.
const char* const kMsgInvalidOp = "Invalid floating point operation";
const char* const kMsgZeroDivide = "Floating point division by zero";
const char* const kMsgOverflow = "Floating point overflow";

// Pi over two, used to fold arcctg as pi/2 - arctan(x), which gives values in (0, pi).
constexpr long double kHalfPi = 1.570796326794896619231321691639751442L;

// Maps a written function name to its token code.
struct NameEntry {
  const char* Name;
  std::int32_t Code;
};

// Matched exactly, case included. Names that are missing here ("pi", "e",
// "cotg", "sinh", ...) are variables.
constexpr NameEntry kNames[] = {
    {"cos", dtCos},       {"sin", dtSin},       {"tg", dtTan},         {"tan", dtTan},
    {"ctg", dtCtg},       {"ctan", dtCtg},      {"abs", dtAbs},        {"sgn", dtSgn},
    {"sign", dtSgn},      {"rac", dtRac},       {"ln", dtLn},          {"Log", dtLn},
    {"exp", dtExp},       {"arcsin", dtArcsin}, {"arccos", dtArccos},  {"arctg", dtArctan},
    {"arctan", dtArctan}, {"arcctg", dtArcctg}, {"arcctan", dtArcctg}, {"sh", dtSh},
    {"ch", dtCh},         {"th", dtTh},         {"cth", dtCth},        {"heaviside", dtHeaviside},
    {"h", dtHeaviside},
};

// Relies on the function codes forming one contiguous range from dtCos to dtHeaviside.
bool isFunction(std::int32_t kind) {
  return kind >= dtCos && kind <= dtHeaviside;
}
bool isLetter(char c) {
  // The cast keeps std::isalpha defined for negative char values, and "_" counts as a letter, so a
  // name such as "x_1" lexes as one identifier.
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isDigit(char c) {
  // Only the ASCII digits 0 to 9 count, whatever the locale.
  return c >= '0' && c <= '9';
}

// Folded constants and power exponents are written with 15 significant digits.
std::string numberText(long double v) {
  return formatGeneral(v, 15);
}

} // namespace

// Linear search with an exact, case-sensitive match; any name not in the table becomes dtVariable.
std::int32_t TDiffExpress::NameCode(const std::string& name) {
  for (const NameEntry& e : kNames)
    if (name == e.Name) return e.Code;
  return dtVariable;
}

TDiffExpress::TDiffExpress() {
  // Slot 0 is the empty node that a child index of 0 refers to.
  FNodes.resize(1);
}

void TDiffExpress::Fail(TDiffError kind, const std::string& message) {
  if (Error) return; // the first failure is the one reported
  Error = true;
  ErrorKind = kind;
  ErrorMessage = message;
}

std::int32_t TDiffExpress::NewNode(std::int32_t kind, std::string text, std::int32_t left,
                                   std::int32_t right) {
  // A full table sets FParseError and returns 0; the parser stops on that flag, so the 0 never
  // stands as a real child.
  if (FCount >= kMaxNodes) {
    FParseError = true;
    return 0;
  }
  ++FCount;
  FNodes.push_back(TDiffNode{kind, std::move(text), left, right});
  // The index returned is FCount, so indices run from 1 to FCount and match vector positions
  // because slot 0 is already present.
  return FCount;
}

// ---------------------------------------------------------------- parsing

void TDiffExpress::NextToken() {
  const std::string& s = *FText;
  // The previous token is kept so a "-" can be read as a sign at the start or after "(".
  FPrev = FToken;
  while (FPos < s.size() &&
         (s[FPos] == ' ' || s[FPos] == '\t' || s[FPos] == '\r' || s[FPos] == '\n'))
    ++FPos;
  // FTokenPos is one-based.
  FTokenPos = FPos + 1;
  FTokenText.clear();
  if (FPos >= s.size()) {
    FToken = dtEnd;
    return;
  }
  const char c = s[FPos];
  // A "-" followed by a digit belongs to the number only at the start or right after "(". So "(-2"
  // lexes as the single number "-2", while "x-2" gives dtMinus and then 2.
  const bool signedNumber =
      c == '-' && FPos + 1 < s.size() && isDigit(s[FPos + 1]) && (FPrev == 0 || FPrev == dtOpen);
  if (isDigit(c) || signedNumber) {
    std::size_t p = FPos + (signedNumber ? 1 : 0);
    while (p < s.size() && isDigit(s[p]))
      ++p;
    if (p < s.size() && s[p] == '.') {
      ++p;
      while (p < s.size() && isDigit(s[p]))
        ++p;
    }
    // The exponent is taken only when digits follow, so "2e" or "2e+" stop before the "e", which
    // is then lexed as a name.
    if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
      std::size_t q = p + 1;
      if (q < s.size() && (s[q] == '+' || s[q] == '-')) ++q;
      if (q < s.size() && isDigit(s[q])) {
        while (q < s.size() && isDigit(s[q]))
          ++q;
        p = q;
      }
    }
    // The token text keeps the sign and exponent as written, for example "-1.5E-3".
    FTokenText = s.substr(FPos, p - FPos);
    FPos = p;
    FToken = dtNumber;
    return;
  }
  if (isLetter(c)) {
    std::size_t p = FPos + 1;
    // A name is a letter followed by letters or digits, so "x2" is one name.
    while (p < s.size() && (isLetter(s[p]) || isDigit(s[p])))
      ++p;
    FTokenText = s.substr(FPos, p - FPos);
    FPos = p;
    FToken = NameCode(FTokenText);
    return;
  }
  ++FPos;
  switch (c) {
  case '(':
    FToken = dtOpen;
    // FParens counts open brackets, and Parse accepts the formula only if the count is back to 0
    // at the end.
    ++FParens;
    break;
  case ')':
    FToken = dtClose;
    --FParens;
    break;
  case '+':
    FToken = dtPlus;
    break;
  case '-':
    FToken = dtMinus;
    break;
  case '*':
    FToken = dtTimes;
    break;
  case '/':
    FToken = dtDivide;
    break;
  case '^':
    FToken = dtPower;
    break;
  default:
    // dtNone matches no branch in Parse, so an unknown character ends the parse with a formula
    // error.
    FToken = dtNone;
    break; // an unknown character
  }
}

// An operator-precedence parser with explicit stacks: parentheses nest to
// any depth without deepening the call stack.
std::int32_t TDiffExpress::Parse(const std::string& text) {
  // FText points to the caller's string, which must live until the parse returns.
  FText = &text;
  FPos = 0;
  FParens = 0;
  FToken = 0;
  FPrev = 0;
  FParseError = false;

  // An entry on the operator stack.
  struct Pending {
    std::int32_t Kind; // an operator, dtNegate, dtOpen, or a function code
    std::string Name;  // functions: the name as written
  };
  std::vector<Pending> ops;
  std::vector<std::int32_t> operands;
  // "^" has no precedence here because it is applied at once to the operand just read: it binds
  // tighter than anything and only takes a number exponent.
  auto precedence = [](std::int32_t k) {
    switch (k) {
    case dtPlus:
    case dtMinus:
      return 1;
    case dtNegate:
      return 2; // a sign negates the whole term
    case dtTimes:
    case dtDivide:
      return 3;
    default:
      return 0; // parentheses and functions are never reduced here
    }
  };
  // Pops one operator and folds its operands into a new node; it returns false when operands are
  // missing or the table is full.
  auto reduce = [&]() {
    const Pending op = ops.back();
    ops.pop_back();
    if (op.Kind == dtNegate) {
      if (operands.empty()) return false;
      operands.back() = NewNode(dtNegate, {}, operands.back(), 0);
    } else {
      if (operands.size() < 2) return false;
      const std::int32_t right = operands.back();
      operands.pop_back();
      operands.back() = NewNode(op.Kind, {}, operands.back(), right);
    }
    return !FParseError;
  };
  // Reduces while the top operator has at least minPrec; brackets and functions rank 0, so
  // reduction stops at the nearest open bracket.
  auto reduceWhile = [&](int minPrec) {
    while (!ops.empty() && precedence(ops.back().Kind) >= minPrec)
      if (!reduce()) return false;
    return true;
  };

  // Switches between reading an operand and reading what follows it.
  bool expectOperand = true;
  NextToken();
  while (!FParseError) {
    if (expectOperand) {
      if (FToken == dtOpen) {
        ops.push_back({dtOpen, {}});
      } else if ((FToken == dtMinus || FToken == dtPlus) && (FPrev == 0 || FPrev == dtOpen)) {
        if (FToken == dtMinus) ops.push_back({dtNegate, {}});
      } else if (FToken == dtNumber) {
        long double v;
        // Only the conversion is checked here; the node stores the token text.
        if (!parseFloat(FTokenText, v)) break; // beyond the range of the arithmetic
        operands.push_back(NewNode(dtNumber, FTokenText, 0, 0));
        expectOperand = false;
      } else if (FToken == dtVariable) {
        operands.push_back(NewNode(dtVariable, FTokenText, 0, 0));
        expectOperand = false;
      } else if (isFunction(FToken)) {
        // A function name must be followed directly by "(". The pushed function entry then stands
        // for that bracket, so its ")" applies the function.
        Pending f{FToken, FTokenText};
        NextToken();
        if (FToken != dtOpen) break;
        ops.push_back(std::move(f));
      } else {
        break;
      }
      NextToken();
      continue;
    }
    // An operand was read: an operator, an exponent, ")" or the end follows.
    if (FToken == dtPower) {
      NextToken();
      std::string exponent;
      if (FToken == dtNumber) {
        exponent = FTokenText;
      } else if (FToken == dtOpen) {
        NextToken();
        if (FToken != dtNumber) break;
        exponent = FTokenText;
        NextToken();
        if (FToken != dtClose) break;
      } else {
        break;
      }
      long double v;
      if (!parseFloat(exponent, v)) break;
      const std::int32_t e = NewNode(dtNumber, std::move(exponent), 0, 0);
      // The power node replaces the last operand at once, so in "2*x^3" x^3 is built before the
      // product.
      operands.back() = NewNode(dtPower, {}, operands.back(), e);
    } else if (FToken == dtPlus || FToken == dtMinus) {
      // "+" and "-" reduce every pending operator back to the nearest bracket, which makes them
      // left-associative; "*" and "/" reduce only pending "*" and "/".
      if (!reduceWhile(1)) break;
      ops.push_back({FToken, {}});
      expectOperand = true;
    } else if (FToken == dtTimes || FToken == dtDivide) {
      if (!reduceWhile(3)) break;
      ops.push_back({FToken, {}});
      expectOperand = true;
    } else if (FToken == dtClose) {
      // After reducing, the top entry must be the matching bracket: a plain "(" is dropped, and a
      // function entry wraps the operand in a one-child node keeping the name as written.
      if (!reduceWhile(1) || ops.empty()) break; // nothing left open
      const Pending open = ops.back();
      ops.pop_back();
      if (open.Kind != dtOpen) operands.back() = NewNode(open.Kind, open.Name, operands.back(), 0);
    } else if (FToken == dtEnd) {
      // Success needs every operator reduced, no bracket left open, exactly one operand and a
      // balanced bracket count.
      if (reduceWhile(1) && ops.empty() && operands.size() == 1 && FParens == 0 && !FParseError)
        return operands.back();
      break;
    } else {
      break; // an unexpected token ends the parse
    }
    NextToken();
  }
  // Every break of the loop ends here.
  Fail(TDiffError::Formula, kMsgFormula);
  return 0;
}

// ---------------------------------------------------------------- texts

void TDiffExpress::T(std::int32_t n, std::string& out) {
  // Writes subtree n fully bracketed in the parser's syntax; once FTooLong is set, every further
  // call returns at once.
  if (FTooLong) return;
  if (out.size() > FTextLimit) {
    FTooLong = true;
    return;
  }
  const TDiffNode& node = FNodes[n];
  // A binary node is written as "((left)op(right))".
  auto binary = [&](const char* op) {
    out += "((";
    T(node.Left, out);
    out += ")";
    out += op;
    out += "(";
    T(node.Right, out);
    out += "))";
  };
  switch (node.Kind) {
  case dtPlus:
    binary("+");
    break;
  case dtMinus:
    binary("-");
    break;
  case dtTimes:
    binary("*");
    break;
  case dtDivide:
    binary("/");
    break;
  case dtPower:
    binary("^");
    break;
  case dtNegate:
    out += "(-(";
    T(node.Left, out);
    out += "))";
    break;
  case dtNumber:
  case dtVariable:
    out += node.Text;
    break;
  default: // a function
    // Text holds the name as written, so a function keeps its spelling: "Log" stays "Log".
    out += node.Text;
    out += "(";
    T(node.Left, out);
    out += ")";
    break;
  }
}

// Writes the derivative of subtree n with respect to FVariable, copying subexpressions with T. The
// output is parsed again, so every piece must be valid input for Parse.
void TDiffExpress::D(std::int32_t n, std::string& out) {
  if (FTooLong) return;
  if (out.size() > FTextLimit) {
    FTooLong = true;
    return;
  }
  const TDiffNode& node = FNodes[n];
  const std::int32_t u = node.Left;
  const std::int32_t v = node.Right;
  // A function of u: prefix, T(u), middle, D(u), suffix.
  auto chain = [&](const char* prefix, const char* middle) {
    out += prefix;
    T(u, out);
    out += middle;
    D(u, out);
    out += "))";
  };
  switch (node.Kind) {
  case dtPlus:
  case dtMinus:
    out += "((";
    D(u, out);
    out += node.Kind == dtPlus ? ")+(" : ")-(";
    D(v, out);
    out += "))";
    break;
  case dtTimes:
    // Product rule, written as u'*v + v'*u.
    out += "((";
    D(u, out);
    out += ")*(";
    T(v, out);
    out += ")+(";
    D(v, out);
    out += ")*(";
    T(u, out);
    out += "))";
    break;
  case dtDivide:
    // Quotient rule, written as "((u')*(v)-(v')*(u))/(v)^2".
    out += "((";
    D(u, out);
    out += ")*(";
    T(v, out);
    out += ")-(";
    D(v, out);
    out += ")*(";
    T(u, out);
    out += "))/(";
    T(v, out);
    out += ")^2";
    break;
  case dtNumber:
    out += "0";
    break;
  case dtVariable:
    // Only the exact name FVariable has derivative 1; every other name counts as a constant.
    out += node.Text == FVariable ? "1" : "0";
    break;
  case dtNegate:
    out += "(-(";
    D(u, out);
    out += "))";
    break;
  case dtCos:
    chain("(-sin(", ")*(");
    break;
  case dtSin:
    chain("(cos(", ")*(");
    break;
  case dtTan:
    chain("(1/(cos(", ")^2)*(");
    break;
  case dtCtg:
    chain("(-1/(sin(", ")^2)*(");
    break;
  case dtAbs:
    chain("(sgn(", ")*(");
    break;
  case dtSgn:
  // The derivatives of sgn and heaviside are written as 0.
  case dtHeaviside:
    out += "0";
    break;
  case dtRac:
    // Writes 1/(2*rac(u)) times u'.
    chain("(1/(2*rac(", "))*(");
    break;
  case dtLn:
    chain("(1/(", ")*(");
    break;
  case dtExp:
    chain("(exp(", ")*(");
    break;
  case dtArcsin:
    chain("(1/rac(1-(", ")^2)*(");
    break;
  case dtArccos:
    chain("(-1/rac(1-(", ")^2)*(");
    break;
  case dtArctan:
    chain("(1/(1+(", ")^2)*(");
    break;
  case dtArcctg:
    chain("(-1/(1+(", ")^2)*(");
    break;
  case dtSh:
    chain("(ch(", ")*(");
    break;
  case dtCh:
    chain("(sh(", ")*(");
    break;
  case dtTh:
    chain("(1/(ch(", ")^2)*(");
    break;
  case dtCth:
    chain("(-1/(sh(", ")^2)*(");
    break;
  // Power rule with a constant exponent: x^3 gives "((3)*(x)^(2)*(1))". The brackets let a
  // negative exponent such as -1, which gives "^(-2)", lex as a signed number after "(".
  case dtPower: {
    long double e = 0;
    parseFloat(FNodes[v].Text, e); // checked by the parser
    out += "((";
    out += FNodes[v].Text;
    out += ")*(";
    T(u, out);
    out += ")^(";
    out += numberText(e - 1);
    out += ")*(";
    D(u, out);
    out += "))";
    break;
  }
  default:
    break;
  }
}

// ---------------------------------------------------------------- simplifying

bool TDiffExpress::NumberValue(std::int32_t n, long double& v) const {
  // Only number nodes count, and their value is read again from the text each time.
  if (FNodes[n].Kind != dtNumber) return false;
  return parseFloat(FNodes[n].Text, v);
}

void TDiffExpress::MakeNumber(std::int32_t n, long double v) {
  // A NaN result is reported as an invalid operation and an infinite one as an overflow; the node
  // still becomes 0.
  if (!std::isfinite(v)) {
    Fail(TDiffError::Arithmetic, std::isnan(v) ? kMsgInvalidOp : kMsgOverflow);
    v = 0;
  }
  // -0 compares equal to 0, so this assignment turns -0 into +0 and the text never reads "-0".
  if (v == 0) v = 0; // no "-0"
  TDiffNode& node = FNodes[n];
  node.Kind = dtNumber;
  node.Text = numberText(v);
  node.Left = node.Right = 0;
}

// Folds constants in place from the leaves up, simplifying the children before node n.
void TDiffExpress::Simplify(std::int32_t n) {
  if (Error || n == 0) return;
  TDiffNode& node = FNodes[n];
  const std::int32_t kind = node.Kind;
  if (kind == dtNumber || kind == dtVariable) return;
  const std::int32_t a = node.Left;
  const std::int32_t b = node.Right;
  Simplify(a);
  if (b != 0) Simplify(b);
  if (Error) return;

  // Replaces node n by a copy of node m (an operand, so it is not reused).
  auto become = [this, n](std::int32_t m) { FNodes[n] = FNodes[m]; };

  long double x = 0, y = 0;
  const bool an = NumberValue(a, x);
  // A right child of 0 marks a node with one operand, which never counts as a number.
  const bool bn = b != 0 && NumberValue(b, y);
  switch (kind) {
  case dtPlus:
    if (an && bn)
      MakeNumber(n, x + y);
    else if (an && x == 0)
      become(b);
    else if (bn && y == 0)
      become(a);
    break;
  case dtMinus:
    if (an && bn)
      MakeNumber(n, x - y);
    else if (an && x == 0) {
      FNodes[n].Kind = dtNegate;
      FNodes[n].Left = b;
      FNodes[n].Right = 0;
    } else if (bn && y == 0)
      become(a);
    break;
  case dtTimes:
    if (an && bn)
      MakeNumber(n, x * y);
    else if ((an && x == 0) || (bn && y == 0))
      MakeNumber(n, 0);
    else if (an && x == 1)
      become(b);
    else if (bn && y == 1)
      become(a);
    break;
  case dtDivide:
    // For two literals, 0/0 is an invalid operation and x/0 a division by zero. A non-number over
    // a literal 0 is reported as DivZero with its own message.
    if (an && bn) {
      if (y == 0)
        Fail(TDiffError::Arithmetic, x == 0 ? kMsgInvalidOp : kMsgZeroDivide);
      else
        MakeNumber(n, x / y);
    } else if (an && x == 0)
      MakeNumber(n, 0);
    else if (bn && y == 0)
      Fail(TDiffError::DivZero, kMsgDivZero);
    else if (bn && y == 1)
      become(a);
    break;
  case dtNegate:
    if (an) MakeNumber(n, -x);
    break;
  case dtPower: {
    long double e = 0;
    // The parser always builds the exponent as a number node.
    parseFloat(FNodes[b].Text, e);
    if (an && x == 0) {
      // 0 to a negative power has no value: folding it to 0 would hide a pole.
      if (e < 0)
        Fail(TDiffError::Arithmetic, kMsgZeroDivide);
      else
        MakeNumber(n, 0);
    } else if (e == 0)
      MakeNumber(n, 1);
    else if (an) {
      // pow works on |x|, and the sign is put back for an odd integer exponent: (-2)^3 gives 8,
      // and since floor(1.5) differs from 1.5, it is negated to -8. For (-2)^2, floor(1) equals 1,
      // so the result stays 4.
      long double r = std::pow(std::fabs(x), e);
      if (x < 0 && std::floor(e / 2) != e / 2) r = -r;
      MakeNumber(n, r);
    } else if (e == 1)
      become(a);
    break;
  }
  default: {
    // A function folds only when its argument is a number.
    if (!an) break;
    long double r = 0;
    bool ok = true;
    const char* fault = kMsgInvalidOp;
    switch (kind) {
    case dtCos:
      r = std::cos(x);
      break;
    case dtSin:
      r = std::sin(x);
      break;
    case dtTan:
      // Only an exact zero cosine is refused.
      if (std::cos(x) == 0)
        ok = false, fault = kMsgZeroDivide;
      else
        r = std::sin(x) / std::cos(x);
      break;
    case dtCtg:
      if (std::sin(x) == 0)
        ok = false, fault = kMsgZeroDivide;
      else
        r = std::cos(x) / std::sin(x);
      break;
    case dtAbs:
      r = std::fabs(x);
      break;
    case dtSgn:
      r = x > 0 ? 1 : (x < 0 ? -1 : 0);
      break;
    case dtRac:
      if (x < 0)
        ok = false;
      else
        r = std::sqrt(x);
      break;
    case dtLn:
      if (x < 0)
        ok = false;
      else if (x == 0)
        ok = false, fault = kMsgZeroDivide;
      else
        r = std::log(x);
      break;
    case dtExp:
      r = std::exp(x);
      break;
    case dtArcsin:
      if (x < -1 || x > 1)
        ok = false;
      else
        r = std::asin(x);
      break;
    case dtArccos:
      if (x < -1 || x > 1)
        ok = false;
      else
        r = std::acos(x);
      break;
    case dtArctan:
      r = std::atan(x);
      break;
    case dtArcctg:
      r = kHalfPi - std::atan(x);
      break;
    case dtSh:
      r = std::sinh(x);
      break;
    case dtCh:
      r = std::cosh(x);
      break;
    case dtTh:
      r = std::tanh(x);
      break;
    case dtCth:
      if (x == 0)
        ok = false, fault = kMsgZeroDivide;
      else
        r = 1 / std::tanh(x);
      break;
    case dtHeaviside:
      r = x >= 0 ? 1 : 0;
      break;
    default:
      return;
    }
    if (!ok)
      Fail(TDiffError::Arithmetic, fault);
    else
      MakeNumber(n, r);
    break;
  }
  }
}

// ---------------------------------------------------------------- printing

void TDiffExpress::PrintParen(std::int32_t n, bool paren, std::string& out) const {
  if (paren) out += "(";
  Print(n, out);
  if (paren) out += ")";
}

// Prints with only the brackets needed to keep the value and to parse again.
void TDiffExpress::Print(std::int32_t n, std::string& out) const {
  const TDiffNode& node = FNodes[n];
  auto kindOf = [this](std::int32_t m) { return FNodes[m].Kind; };
  auto additive = [&](std::int32_t m) {
    const std::int32_t k = kindOf(m);
    return k == dtPlus || k == dtMinus || k == dtNegate;
  };
  auto simple = [&](std::int32_t m) {
    const std::int32_t k = kindOf(m);
    return k == dtNumber || k == dtVariable;
  };
  switch (node.Kind) {
  case dtPlus:
    Print(node.Left, out);
    out += "+";
    Print(node.Right, out);
    break;
  case dtMinus:
    Print(node.Left, out);
    out += "-";
    // x-(y+z) keeps its brackets, while the right side of "+" never needs them.
    PrintParen(node.Right, additive(node.Right), out);
    break;
  case dtTimes:
    PrintParen(node.Left, additive(node.Left), out);
    out += "*";
    PrintParen(node.Right, additive(node.Right), out);
    break;
  case dtDivide: {
    PrintParen(node.Left, additive(node.Left), out);
    out += "/";
    const std::int32_t k = kindOf(node.Right);
    // The denominator keeps brackets unless it is a number, a variable, a function call or a
    // power, so "x/(2*y)" keeps them.
    PrintParen(node.Right, !(simple(node.Right) || isFunction(k) || k == dtPower), out);
    break;
  }
  case dtNumber:
    // Negative numbers are bracketed so "x*(-2)" and "x^(-1)" parse again as written.
    if (!node.Text.empty() && node.Text[0] == '-') {
      out += "(";
      out += node.Text;
      out += ")";
    } else {
      out += node.Text;
    }
    break;
  case dtVariable:
    out += node.Text;
    break;
  case dtNegate:
    out += "(-";
    PrintParen(node.Left, !(simple(node.Left) || isFunction(kindOf(node.Left))), out);
    out += ")";
    break;
  case dtPower:
    // The base keeps brackets unless it is a number or a variable: sin(x) squared prints
    // "(sin(x))^2".
    PrintParen(node.Left, !simple(node.Left), out);
    out += "^";
    Print(node.Right, out);
    break;
  default:
    out += node.Text;
    out += "(";
    Print(node.Left, out);
    out += ")";
    break;
  }
}

// ---------------------------------------------------------------- derive

std::string TDiffExpress::Derive(const std::string& variable) {
  // Resets all error and result state so each call starts fresh.
  FVariable = variable;
  Error = false;
  ErrorKind = TDiffError::None;
  ErrorMessage.clear();
  FRaw.clear();
  FNodes.assign(1, TDiffNode{});
  FCount = 0;
  FTooLong = false;

  std::string result;
  FRootFormula = Parse(FFormula);
  if (!Error) {
    // Every node of the derivative text brings at most a few brackets and
    // operators besides its own token, so a longer text could never be
    // parsed into the table: stop writing it there.
    std::size_t longest = 24; // numbers computed while writing
    for (std::int32_t i = 1; i <= FCount; ++i)
      longest = std::max(longest, FNodes[i].Text.size());
    // The limit is kMaxNodes times (longest token + 32), capped at 64 MiB; D and T stop writing
    // once the text passes it.
    FTextLimit =
        std::min<std::size_t>(std::size_t(kMaxNodes) * (longest + 32), std::size_t(64) << 20);
    std::string raw;
    D(FRootFormula, raw);
    if (FTooLong) {
      // A derivative text that grew too long is reported as a formula error.
      Fail(TDiffError::Formula, kMsgFormula);
    } else {
      // The derivative gets a fresh table, since raw already holds all it needs from the formula's
      // nodes.
      FNodes.assign(1, TDiffNode{});
      FCount = 0;
      FRootDerivative = Parse(raw);
      if (!Error) {
        Simplify(FRootDerivative);
        if (!Error) Print(FRootDerivative, result);
      }
      // FRaw keeps the unsimplified, bracketed text only when every step succeeded.
      if (!Error) FRaw = std::move(raw);
    }
  }
  // The table is freed after each call, so no tree is kept between calls.
  FNodes.assign(1, TDiffNode{});
  FNodes.shrink_to_fit();
  FCount = 0;
  FRootFormula = FRootDerivative = 0;
  // Any error gives an empty string, even if part of the result was already printed.
  return Error ? std::string() : result;
}
