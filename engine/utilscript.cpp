#include "utilscript.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

using U32 = std::u32string;
using E = TErr_express;

// Work is done on decoded characters so that positions count characters and
// "²"/"³" are single units. Bytes that are not valid UTF-8 are carried through
// as kRawByte + byte and written back unchanged. The conversion markers lie
// beyond the Unicode range, so no typed or decoded character can collide with
// them (which would not hold for control characters or "&").
constexpr char32_t kRawByte = 0x110100;
constexpr char32_t kGroupOpen = 0x110001;
constexpr char32_t kGroupClose = 0x110002;
constexpr char32_t kSupMark = 0x110003;
constexpr char32_t kSquare = 0xB2; // ²
constexpr char32_t kCube = 0xB3;   // ³

U32 decodeUtf8(std::string_view s) {
  U32 out;
  out.reserve(s.size());
  const std::size_t n = s.size();
  std::size_t i = 0;
  auto cont = [&](std::size_t k) {
    return k < n && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
  };
  while (i < n) {
    const unsigned b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF && cont(i + 1)) {
      len = 2;
      cp = ((b0 & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
    } else if (b0 >= 0xE0 && b0 <= 0xEF && cont(i + 1) && cont(i + 2)) {
      const unsigned b1 = static_cast<unsigned char>(s[i + 1]);
      // Overlong forms and surrogates are not characters.
      if (!(b0 == 0xE0 && b1 < 0xA0) && !(b0 == 0xED && b1 > 0x9F)) {
        len = 3;
        cp = ((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) |
             (static_cast<unsigned char>(s[i + 2]) & 0x3F);
      }
    } else if (b0 >= 0xF0 && b0 <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      const unsigned b1 = static_cast<unsigned char>(s[i + 1]);
      if (!(b0 == 0xF0 && b1 < 0x90) && !(b0 == 0xF4 && b1 > 0x8F)) {
        len = 4;
        cp = ((b0 & 0x07) << 18) | ((b1 & 0x3F) << 12) |
             ((static_cast<unsigned char>(s[i + 2]) & 0x3F) << 6) |
             (static_cast<unsigned char>(s[i + 3]) & 0x3F);
      }
    }
    if (len == 0) {
      out.push_back(kRawByte + b0);
      ++i;
    } else {
      out.push_back(cp);
      i += len;
    }
  }
  return out;
}

std::string encodeUtf8(const U32& s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x110000) {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c >= kRawByte && c < kRawByte + 0x100) {
      out.push_back(static_cast<char>(c - kRawByte));
    }
    // Conversion markers never reach this point; dropping them is the safe side.
  }
  return out;
}

bool isLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char32_t c) {
  return c >= '0' && c <= '9';
}
char32_t lower(char32_t c) {
  return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

bool sameName(const char32_t* first, std::size_t len, std::string_view name, bool ignoreCase) {
  if (len != name.size()) return false;
  for (std::size_t k = 0; k < len; ++k) {
    const char32_t a = ignoreCase ? lower(first[k]) : first[k];
    const char32_t b = ignoreCase ? lower(static_cast<unsigned char>(name[k]))
                                  : static_cast<unsigned char>(name[k]);
    if (a != b) return false;
  }
  return true;
}

template <std::size_t N>
bool inList(const std::array<std::string_view, N>& list, const char32_t* first, std::size_t len,
            bool ignoreCase) {
  return std::any_of(list.begin(), list.end(),
                     [&](std::string_view n) { return sameName(first, len, n, ignoreCase); });
}

constexpr std::array<std::string_view, 23> kFunctions = {
    "sin",    "cos",   "tan", "tg",  "cotg", "cotan", "arcsin", "arccos",
    "arctan", "arctg", "abs", "rac", "racc", "racn",  "ln",     "log",
    "exp",    "sh",    "ch",  "th",  "ash",  "ach",   "ath"};
constexpr std::array<std::string_view, 6> kConstants = {"pi", "e", "ans", "alpha", "beta", "gamma"};
constexpr std::array<std::string_view, 3> kShortConstants = {"e", "pi", "ans"};
constexpr std::array<std::string_view, 8> kGreek = {"pi",    "alpha", "beta",  "gamma",
                                                    "delta", "Delta", "omega", "epsilon"};

bool isFunction(const U32& s, std::size_t from, std::size_t to) {
  return inList(kFunctions, s.data() + from, to - from, true);
}
bool isConstant(const U32& s, std::size_t from, std::size_t to) {
  return inList(kConstants, s.data() + from, to - from, true);
}

// ---------------------------------------------------------------------------
// Syntax check

enum class State { Start, AfterOp, Int, Dot, Frac, Closed, Name, Func };
enum class Cls { Open, Close, Mult, Add, Digit, Letter, Power, Point, Other };

Cls classify(char32_t c) {
  switch (c) {
  case '(':
    return Cls::Open;
  case ')':
    return Cls::Close;
  case '*':
  case '/':
  case '^':
    return Cls::Mult;
  case '+':
  case '-':
    return Cls::Add;
  case '.':
    return Cls::Point;
  case kSquare:
  case kCube:
    return Cls::Power;
  default:
    if (isDigit(c)) return Cls::Digit;
    if (isLetter(c)) return Cls::Letter;
    return Cls::Other;
  }
}

bool accepts(State st, Cls k) {
  switch (st) {
  case State::Start:
    return k == Cls::Open || k == Cls::Close || k == Cls::Add || k == Cls::Digit ||
           k == Cls::Letter;
  case State::AfterOp:
    return k == Cls::Open || k == Cls::Digit || k == Cls::Letter;
  case State::Int:
    return k != Cls::Other;
  case State::Dot:
    return k == Cls::Digit;
  case State::Frac:
    return k != Cls::Other && k != Cls::Point;
  case State::Closed:
    return k != Cls::Other && k != Cls::Point && k != Cls::Digit;
  case State::Name:
    return k == Cls::Open || k == Cls::Close || k == Cls::Mult || k == Cls::Add || k == Cls::Power;
  case State::Func:
    return k == Cls::Open;
  }
  return false;
}

} // namespace

SyntaxCheckResult CheckSyntax(std::string_view text) {
  const U32 s = decodeUtf8(text);
  const std::size_t n = s.size();
  State st = State::Start;
  std::size_t opens = 0, closes = 0;
  bool operandRequired = false;
  bool blankAllowed = true;
  bool hasDot = false;

  auto fail = [](E code, std::size_t pos, std::string name = {}) {
    return SyntaxCheckResult{code, static_cast<int>(pos), std::move(name)};
  };
  auto rejectCode = [&](State at) {
    const bool open = opens > closes;
    switch (at) {
    case State::Start:
      return open ? E::_err_att_p_m_nbr_fnct_var_Parth : E::_err_att_p_m_nbr_fnct_var_OpenParth;
    case State::Dot:
      return E::_err_att_nbr;
    case State::Name:
      return E::_err_att_oper_OpenParth;
    case State::Func:
      return E::_err_att_OpenParth;
    default:
      return open ? E::_err_att_nbr_fnct_var_parth : E::_err_att_nbr_fnct_var_OpenParth;
    }
  };

  std::size_t i = 0;
  while (i < n) {
    const char32_t c = s[i];
    if (c == ' ') {
      if (!blankAllowed) return fail(E::_err_space_invalid, i);
      operandRequired = false;
      ++i;
      continue;
    }
    const Cls k = classify(c);
    if (!accepts(st, k)) return fail(rejectCode(st), i);
    switch (k) {
    case Cls::Open:
      operandRequired = st != State::Closed;
      ++opens;
      st = State::Start;
      blankAllowed = true;
      break;
    case Cls::Close:
      if (opens <= closes) return fail(E::_err_invalid_closeParth, i);
      if (st == State::Start) {
        // Start is only reached here right after a "(", perhaps through blanks:
        // "( )" is as empty as "()" and is reported at its "(".
        std::size_t j = i;
        while (j > 0 && s[j - 1] == ' ')
          --j;
        return fail(E::_err_Parth_vide, j > 0 ? j - 1 : 0);
      }
      ++closes;
      st = State::Closed;
      operandRequired = false;
      blankAllowed = true;
      break;
    case Cls::Mult:
      if (i > 0 && s[i - 1] == ' ') return fail(E::_err_space_avan_prod_div_puiss, i - 1);
      st = State::AfterOp;
      operandRequired = true;
      blankAllowed = false;
      break;
    case Cls::Add:
      // At the start of an operand it is a sign, which must touch its operand.
      blankAllowed = st != State::Start;
      st = State::AfterOp;
      operandRequired = true;
      break;
    case Cls::Digit:
      if (st != State::Int && st != State::Dot && st != State::Frac) hasDot = false;
      st = hasDot ? State::Frac : State::Int;
      operandRequired = false;
      blankAllowed = true;
      break;
    case Cls::Point:
      if (s[i - 1] == ' ') return fail(E::_err_space_avan_verg, i - 1);
      st = State::Dot;
      hasDot = true;
      operandRequired = false;
      blankAllowed = false;
      break;
    case Cls::Power:
      if (s[i - 1] == ' ') return fail(E::_err_space_avan_carr_cube, i - 1);
      if (s[i - 1] == kSquare || s[i - 1] == kCube) return fail(E::_err_2puiss, i);
      st = State::Closed;
      operandRequired = false;
      blankAllowed = true;
      break;
    case Cls::Letter: {
      std::size_t j = i;
      while (j < n && isLetter(s[j]))
        ++j;
      const std::size_t len = j - i;
      if (len == 1 || inList(kShortConstants, s.data() + i, len, true) ||
          inList(kGreek, s.data() + i, len, false)) {
        st = State::Name;
        operandRequired = false;
        blankAllowed = true;
      } else if (inList(kFunctions, s.data() + i, len, true)) {
        st = State::Func;
        operandRequired = true;
        blankAllowed = false;
      } else {
        return fail(E::_err_invalid_fnct_var_symb, i, encodeUtf8(s.substr(i, len)));
      }
      i = j;
      continue;
    }
    case Cls::Other:
      return fail(rejectCode(st), i); // not reached: no state accepts Other
    }
    ++i;
  }
  // The end of the text is read as one more character, which no state accepts.
  if (operandRequired) return fail(rejectCode(st), n);
  if (opens > closes) return fail(E::_err_invalid_OpenParth, n);
  return fail(E::_ok, n);
}

TErr_express SyntaxCode(std::string_view text) {
  return CheckSyntax(text).code;
}

// ---------------------------------------------------------------------------
// Markup conversion. Every step rescans the text it rewrites, but each scan is
// a loop over a text that grows by a bounded amount per rewrite: no recursion,
// so deeply nested input cannot exhaust the stack.

namespace {

constexpr std::size_t npos = U32::npos;

U32 u32(std::string_view ascii) {
  return U32(ascii.begin(), ascii.end());
}

// Index of the ")" closing the "(" at `open`, or npos.
std::size_t matchForward(const U32& s, std::size_t open, char32_t o, char32_t c) {
  std::size_t depth = 0;
  for (std::size_t k = open; k < s.size(); ++k) {
    if (s[k] == o) {
      ++depth;
    } else if (s[k] == c) {
      if (--depth == 0) return k;
    }
  }
  return npos;
}

// Index of the "(" opening the ")" at `close`, or npos.
std::size_t matchBackward(const U32& s, std::size_t close, char32_t o, char32_t c) {
  std::size_t depth = 0;
  for (std::size_t k = close + 1; k-- > 0;) {
    if (s[k] == c) {
      ++depth;
    } else if (s[k] == o) {
      if (--depth == 0) return k;
    }
  }
  return npos;
}

void normalizeBlanks(U32& s) {
  U32 collapsed;
  collapsed.reserve(s.size());
  for (char32_t c : s) {
    if (c == ' ' && !collapsed.empty() && collapsed.back() == ' ') continue;
    collapsed.push_back(c);
  }
  if (!collapsed.empty() && collapsed.front() == ' ') collapsed.erase(0, 1);
  if (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
  auto tight = [](char32_t c) { return c == '/' || c == '^' || c == '*' || c == '('; };
  U32 out;
  out.reserve(collapsed.size());
  for (std::size_t k = 0; k < collapsed.size(); ++k) {
    if (collapsed[k] == ' ' && ((k > 0 && tight(collapsed[k - 1])) ||
                                (k + 1 < collapsed.size() && tight(collapsed[k + 1]))))
      continue;
    out.push_back(collapsed[k]);
  }
  s = std::move(out);
}

// Turns each `name(` … `)` into a group holding prefix content suffix.
bool wrapCalls(U32& s, const U32& call, const U32& prefix, const U32& suffix) {
  std::size_t from = 0;
  std::size_t p;
  while ((p = s.find(call, from)) != npos) {
    const std::size_t open = p + call.size() - 1;
    const std::size_t close = matchForward(s, open, '(', ')');
    if (close == npos) return false;
    U32 rep;
    rep.reserve(prefix.size() + (close - open) + suffix.size() + 2);
    rep.push_back(kGroupOpen);
    rep += prefix;
    rep.append(s, open + 1, close - open - 1);
    rep += suffix;
    rep.push_back(kGroupClose);
    s.replace(p, close - p + 1, rep);
    from = p; // calls nested in the content come next
  }
  return true;
}

void expandPowerMarks(U32& s) {
  U32 out;
  out.reserve(s.size() + 8);
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (s[k] != kSquare && s[k] != kCube) {
      out.push_back(s[k]);
      continue;
    }
    out.push_back('^');
    out.push_back(s[k] == kSquare ? '2' : '3');
    // Keeps "x²3" from reading as x to the power 23.
    if (k + 1 < s.size() && (isDigit(s[k + 1]) || s[k + 1] == '.')) out.push_back(' ');
  }
  s = std::move(out);
}

struct Operand {
  E code = E::_ok;
  U32 text;
  std::size_t edge = 0; // right operand: one past its end; left operand: its start
};

Operand rightOperand(const U32& s, std::size_t i) {
  Operand r;
  const char32_t c = s[i];
  if (c == kGroupOpen) {
    const std::size_t end = matchForward(s, i, kGroupOpen, kGroupClose);
    if (end == npos) return {E::_err_invalid_openLatex, {}, 0};
    r.text = s.substr(i, end - i + 1);
    r.edge = end + 1;
  } else if (c == '(') {
    const std::size_t end = matchForward(s, i, '(', ')');
    if (end == npos) return {E::_err_invalid_OpenParth, {}, 0};
    r.text = s.substr(i + 1, end - i - 1);
    r.edge = end + 1;
  } else if (isDigit(c) || c == '.') {
    std::size_t j = i;
    while (j < s.size() && (isDigit(s[j]) || s[j] == '.'))
      ++j;
    r.text = s.substr(i, j - i);
    r.edge = j;
  } else if (isLetter(c)) {
    std::size_t j = i;
    while (j < s.size() && isLetter(s[j]))
      ++j;
    if (isFunction(s, i, j)) {
      if (j >= s.size() || s[j] != '(') return {E::_err_att_OpenParth, {}, 0};
      const std::size_t end = matchForward(s, j, '(', ')');
      if (end == npos) return {E::_err_invalid_OpenParth, {}, 0};
      r.text = s.substr(i, end - i + 1);
      r.edge = end + 1;
    } else if (isConstant(s, i, j)) {
      r.text = s.substr(i, j - i);
      r.edge = j;
    } else {
      r.text = s.substr(i, 1);
      r.edge = i + 1;
    }
  } else {
    return {E::_err_att_nbr_fnct_var_OpenParth, {}, 0};
  }
  return r;
}

Operand leftOperand(const U32& s, std::size_t i) {
  Operand l;
  const char32_t c = s[i];
  if (c == kGroupClose) {
    const std::size_t start = matchBackward(s, i, kGroupOpen, kGroupClose);
    if (start == npos) return {E::_err_invalid_closeLatex, {}, 0};
    l.text = s.substr(start, i - start + 1);
    l.edge = start;
  } else if (c == ')') {
    const std::size_t open = matchBackward(s, i, '(', ')');
    if (open == npos) return {E::_err_invalid_closeParth, {}, 0};
    std::size_t k = open;
    while (k > 0 && isLetter(s[k - 1]))
      --k;
    if (k < open && isFunction(s, k, open)) {
      l.text = s.substr(k, i - k + 1);
      l.edge = k;
    } else {
      l.text = s.substr(open + 1, i - open - 1);
      l.edge = open;
    }
  } else if (isDigit(c) || c == '.' || c == ',') {
    std::size_t k = i + 1;
    while (k > 0 && (isDigit(s[k - 1]) || s[k - 1] == '.' || s[k - 1] == ','))
      --k;
    l.text = s.substr(k, i + 1 - k);
    l.edge = k;
  } else if (isLetter(c)) {
    std::size_t k = i + 1;
    while (k > 0 && isLetter(s[k - 1]))
      --k;
    if (isConstant(s, k, i + 1)) {
      l.text = s.substr(k, i + 1 - k);
      l.edge = k;
    } else if (isFunction(s, k, i + 1)) {
      return {E::_err_att_OpenParth, {}, 0};
    } else {
      l.text = s.substr(i, 1);
      l.edge = i;
    }
  } else {
    return {E::_err_att_nbr_fnct_var_OpenParth, {}, 0};
  }
  return l;
}

bool plainBase(const U32& base) {
  if (base.size() == 1) return true;
  if (std::all_of(base.begin(), base.end(), [](char32_t c) { return isDigit(c) || c == '.'; }))
    return true;
  return isConstant(base, 0, base.size());
}

// Rewrites every `op` from left to right, with its two operands, into a group.
E convertBinary(U32& s, char32_t op, bool fraction) {
  static const U32 kFrac = u32("\\frac{");
  std::size_t p = 0;
  while ((p = s.find(op, p)) != npos) {
    if (p == 0) return E::_err_att_p_m_nbr_fnct_var_OpenParth;
    if (p + 1 == s.size()) return E::_err_att_nbr_fnct_var_OpenParth;
    Operand right = rightOperand(s, p + 1);
    if (right.code != E::_ok) return right.code;
    Operand left = leftOperand(s, p - 1);
    if (left.code != E::_ok) return left.code;
    U32 rep;
    rep.reserve(left.text.size() + right.text.size() + 12);
    rep.push_back(kGroupOpen);
    if (fraction) {
      rep += kFrac;
      rep += left.text;
      rep += U"}{";
    } else {
      const bool plain = plainBase(left.text);
      rep += plain ? U"{" : U"{(";
      rep += left.text;
      rep += plain ? U"}" : U")}";
      rep.push_back(kSupMark);
      rep.push_back('{');
    }
    rep += right.text;
    rep.push_back('}');
    rep.push_back(kGroupClose);
    s.replace(left.edge, right.edge - left.edge, rep);
    p = left.edge; // every `op` before this one is already rewritten
  }
  return E::_ok;
}

void replaceAll(U32& s, char32_t from, const U32& to) {
  U32 out;
  out.reserve(s.size());
  for (char32_t c : s) {
    if (c == from) {
      out += to;
    } else {
      out.push_back(c);
    }
  }
  s = std::move(out);
}

void markGreek(U32& s) {
  for (std::string_view name : kGreek) {
    const U32 n = u32(name);
    U32 out;
    out.reserve(s.size() + 8);
    std::size_t k = 0;
    while (k < s.size()) {
      // A name already written as a command (markup mixed into the formula)
      // keeps its single backslash.
      if (s.compare(k, n.size(), n) == 0 && !(k > 0 && s[k - 1] == '\\')) {
        out.push_back('\\');
        out += n;
        k += n.size();
      } else {
        out.push_back(s[k++]);
      }
    }
    s = std::move(out);
  }
}

void finishGroups(U32& s) {
  U32 out;
  out.reserve(s.size());
  for (char32_t c : s) {
    if (c == kGroupOpen || c == kGroupClose) continue;
    out.push_back(c == kSupMark ? U'^' : c);
  }
  s = std::move(out);
}

// Each ")" pairs with the nearest unpaired "(" before it, which is what
// repeatedly converting the innermost pair gives; unpaired ones stay as typed.
void stretchParentheses(U32& s) {
  std::vector<bool> paired(s.size(), false);
  std::vector<std::size_t> stack;
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (s[k] == '(') {
      stack.push_back(k);
    } else if (s[k] == ')' && !stack.empty()) {
      paired[stack.back()] = true;
      paired[k] = true;
      stack.pop_back();
    }
  }
  static const U32 kLeft = u32("\\left({");
  static const U32 kRight = u32("}\\right)");
  U32 out;
  out.reserve(s.size() + 16);
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (paired[k]) {
      out += s[k] == '(' ? kLeft : kRight;
    } else {
      out.push_back(s[k]);
    }
  }
  s = std::move(out);
}

MarkupResult failed(E code) {
  return MarkupResult{"0", code};
}

} // namespace

MarkupResult ToMarkup(std::string_view text) {
  U32 s = decodeUtf8(text);
  normalizeBlanks(s);
  if (!wrapCalls(s, u32("rac("), u32("\\sqrt{"), u32("}")))
    return failed(E::_err_invalid_OpenParth);
  if (!wrapCalls(s, u32("abs("), u32("\\left|{"), u32("}\\right|")))
    return failed(E::_err_invalid_OpenParth);
  expandPowerMarks(s);
  if (E e = convertBinary(s, '^', false); e != E::_ok) return failed(e);
  if (E e = convertBinary(s, '/', true); e != E::_ok) return failed(e);
  replaceAll(s, '*', u32("\\times "));
  markGreek(s);
  finishGroups(s);
  stretchParentheses(s);
  return MarkupResult{encodeUtf8(s), E::_ok};
}

std::u16string DecodePacked(std::string_view packed) {
  std::u16string reversed;
  const std::size_t n = packed.size();
  std::size_t i = 0;
  // Reading stops once the position reaches the last character, and an entry
  // cut short by the end of the text is dropped rather than read past it.
  while (i + 1 < n) {
    if (packed[i] == '1') {
      reversed.push_back(static_cast<unsigned char>(packed[i + 1]));
      i += 2;
    } else if (packed[i] == '2') {
      if (i + 2 >= n) break;
      const unsigned lo = static_cast<unsigned char>(packed[i + 1]);
      const unsigned hi = static_cast<unsigned char>(packed[i + 2]);
      reversed.push_back(static_cast<char16_t>(lo | (hi << 8)));
      i += 3;
    } else {
      break;
    }
  }
  return std::u16string(reversed.rbegin(), reversed.rend());
}
