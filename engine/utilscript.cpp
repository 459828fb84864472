#include "utilscript.h"

#include "CalcNames.h"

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

constexpr std::array<std::string_view, 6> kConstants = {"pi", "e", "ans", "alpha", "beta", "gamma"};
constexpr std::array<std::string_view, 3> kShortConstants = {"e", "pi", "ans"};
constexpr std::array<std::string_view, 8> kGreek = {"pi",    "alpha", "beta",  "gamma",
                                                    "delta", "Delta", "omega", "epsilon"};

// A run of characters in lower case, for the engine's name table; empty when
// it holds anything but ASCII letters, which no name has.
std::string lowerName(const char32_t* first, std::size_t len) {
  std::string out;
  out.reserve(len);
  for (std::size_t k = 0; k < len; ++k) {
    if (!isLetter(first[k])) return {};
    out.push_back(static_cast<char>(lower(first[k])));
  }
  return out;
}

// The markup sets the reserved names as functions too, as the rewriting
// brackets them.
bool isFunction(const U32& s, std::size_t from, std::size_t to) {
  return IsReservedOrCalcFunctionName(lowerName(s.data() + from, to - from));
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
  return CheckSyntax(text, SyntaxRules{});
}

SyntaxCheckResult CheckSyntax(std::string_view text, const SyntaxRules& rules) {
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
      if (rules.ScientificNumbers && (st == State::Int || st == State::Frac) &&
          (c == 'e' || c == 'E')) {
        std::size_t k = i + 1;
        if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < n && isDigit(s[k])) {
          // The exponent ends the number: no "." may follow it.
          while (k < n && isDigit(s[k]))
            ++k;
          st = State::Frac;
          hasDot = true;
          operandRequired = false;
          blankAllowed = true;
          i = k;
          continue;
        }
      }
      std::size_t j = i;
      while (j < n && isLetter(s[j]))
        ++j;
      const std::size_t len = j - i;
      const std::string low = lowerName(s.data() + i, len);
      const bool variable =
          rules.Variables.empty()
              ? len == 1 || inList(kShortConstants, s.data() + i, len, true) ||
                    inList(kGreek, s.data() + i, len, false)
              : (len == 1 && rules.Variables.find(low[0]) != std::string_view::npos) ||
                    low == "e" || low == "pi";
      if (variable) {
        st = State::Name;
        operandRequired = false;
        blankAllowed = true;
      } else if (IsCalcFunctionName(low)) {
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
// Markup conversion. Each step is one left-to-right pass over the text of the
// previous step, with parentheses and groups paired in advance by stacks: no
// recursion and no rescanning, so long or deeply nested input stays linear.

namespace {

constexpr std::size_t npos = U32::npos;

U32 u32(std::string_view ascii) {
  return U32(ascii.begin(), ascii.end());
}

// For each opener (`open` or `close`'s partner), the index of its closer, or
// npos when it has none. Other entries are npos.
std::vector<std::size_t> pairOpeners(const U32& s, char32_t open, char32_t close) {
  std::vector<std::size_t> match(s.size(), npos);
  std::vector<std::size_t> stack;
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (s[k] == open) {
      stack.push_back(k);
    } else if (s[k] == close && !stack.empty()) {
      match[stack.back()] = k;
      stack.pop_back();
    }
  }
  return match;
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

// Turns each `name(` … `)` into a group holding prefix content suffix. Calls
// nested in the content are converted in the same pass.
bool wrapCalls(U32& s, const U32& call, const U32& prefix, const U32& suffix) {
  const std::vector<std::size_t> match = pairOpeners(s, '(', ')');
  std::vector<bool> closesCall(s.size(), false);
  U32 out;
  out.reserve(s.size());
  std::size_t k = 0;
  while (k < s.size()) {
    if (s.compare(k, call.size(), call) == 0) {
      const std::size_t close = match[k + call.size() - 1];
      if (close == npos) return false;
      closesCall[close] = true;
      out.push_back(kGroupOpen);
      out += prefix;
      k += call.size();
    } else if (closesCall[k]) {
      out += suffix;
      out.push_back(kGroupClose);
      ++k;
    } else {
      out.push_back(s[k++]);
    }
  }
  s = std::move(out);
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

bool isDigitOrPoint(char32_t c) {
  return isDigit(c) || c == '.';
}

// Rewrites every `op` of a text, from left to right, with its two operands into
// a group: "{" base "}" SUP "{" exponent "}" for "^", "\frac{" numerator "}{"
// denominator "}" for "/".
//
// The text is read once. Finished text goes to `out_`, where the left operand
// is always its tail: the left operand stays where it is and the opening of
// its group is recorded as a prefix of its first item. The right operand is
// still unread input: the middle of the group is written at once and the
// closing of the group is attached to the operand's last input item. The text
// this gives is exactly that of rewriting one operator at a time and searching
// again, without the quadratic cost.
class OperatorRewriter {
public:
  OperatorRewriter(const U32& in, char32_t op, bool fraction)
      : in_(in), op_(op), fraction_(fraction), parenMatch_(pairOpeners(in, '(', ')')),
        groupMatch_(pairOpeners(in, kGroupOpen, kGroupClose)), skip_(in.size(), false),
        closings_(in.size()) {
    out_.reserve(in.size() + in.size() / 2);
  }

  E run() {
    for (std::size_t pos = 0; pos < in_.size(); ++pos) {
      if (!skip_[pos]) {
        if (in_[pos] == op_) {
          if (E e = rewrite(pos); e != E::_ok) return e;
        } else {
          push(in_[pos]);
        }
      }
      // Groups closing here: the innermost (attached last) first.
      for (auto it = closings_[pos].rbegin(); it != closings_[pos].rend(); ++it) {
        push('}');
        push(kGroupClose, *it);
      }
    }
    return E::_ok;
  }

  U32 text() const {
    U32 s;
    s.reserve(out_.size() * 2);
    for (std::size_t k = 0; k < out_.size(); ++k) {
      if (out_[k].prefix >= 0) {
        const auto& pieces = prefixes_[static_cast<std::size_t>(out_[k].prefix)];
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
          s += *it; // the outermost group was opened last
      }
      if (!out_[k].deleted) s.push_back(out_[k].ch);
    }
    return s;
  }

private:
  struct Item {
    char32_t ch;
    bool deleted = false;
    int prefix = -1;           // index in prefixes_, or -1
    std::size_t opener = npos; // for ")" and group ends: the item that opens them
  };

  // Appends an item. Wrapper parentheses (`counted` false) and group ends
  // whose opening is a prefix (`opener` given) stay out of the pairing stacks.
  void push(char32_t c, std::size_t opener = npos, bool counted = true) {
    Item item{c};
    const std::size_t idx = out_.size();
    if (counted && c == '(') {
      parens_.push_back(idx);
    } else if (counted && c == ')' && !parens_.empty()) {
      item.opener = parens_.back();
      parens_.pop_back();
    } else if (c == kGroupOpen) {
      groups_.push_back(idx);
    } else if (c == kGroupClose) {
      if (opener != npos) {
        item.opener = opener;
      } else if (!groups_.empty()) {
        item.opener = groups_.back();
        groups_.pop_back();
      }
    }
    out_.push_back(item);
  }

  void addPrefix(std::size_t k, const U32& piece) {
    if (out_[k].prefix < 0) {
      out_[k].prefix = static_cast<int>(prefixes_.size());
      prefixes_.emplace_back();
    }
    prefixes_[static_cast<std::size_t>(out_[k].prefix)].push_back(piece);
  }

  bool hasPrefix(std::size_t k) const { return out_[k].prefix >= 0; }

  // Whether the output items [from, to) spell a name of the list.
  template <std::size_t N>
  bool spells(const std::array<std::string_view, N>& list, std::size_t from, std::size_t to) const {
    if (to - from > 8) return false;
    U32 name;
    for (std::size_t k = from; k < to; ++k)
      name.push_back(out_[k].ch);
    return inList(list, name.data(), name.size(), true);
  }

  bool spellsFunction(std::size_t from, std::size_t to) const {
    if (to - from > 16) return false;
    U32 name;
    for (std::size_t k = from; k < to; ++k)
      name.push_back(out_[k].ch);
    return IsReservedOrCalcFunctionName(lowerName(name.data(), name.size()));
  }

  // The parenthesised base (from, to exclusive) is written bare when it is one
  // character, only digits and ".", or a constant; anything carrying a group
  // is longer than that.
  bool plainContent(std::size_t from, std::size_t to) const {
    for (std::size_t k = from; k < to; ++k)
      if (hasPrefix(k) || out_[k].deleted) return false;
    if (to - from <= 1) return true;
    bool digits = true;
    for (std::size_t k = from; k < to && digits; ++k)
      digits = isDigitOrPoint(out_[k].ch);
    return digits || spells(kConstants, from, to);
  }

  // The next input item continues a run of operand characters only when
  // nothing was attached in between.
  bool continues(std::size_t j) const {
    return j + 1 < in_.size() && !skip_[j + 1] && closings_[j].empty();
  }

  E rewrite(std::size_t pos) {
    if (out_.empty()) return E::_err_att_p_m_nbr_fnct_var_OpenParth;
    if (pos + 1 == in_.size()) return E::_err_att_nbr_fnct_var_OpenParth;

    // Right operand, in the unread input.
    const std::size_t q = pos + 1;
    if (skip_[q]) return E::_err_att_nbr_fnct_var_OpenParth; // a group end comes first
    const char32_t r = in_[q];
    std::size_t last = q;
    bool dropParens = false;
    if (r == kGroupOpen) {
      last = groupMatch_[q];
      if (last == npos) return E::_err_invalid_openLatex;
    } else if (r == '(') {
      last = parenMatch_[q];
      if (last == npos) return E::_err_invalid_OpenParth;
      dropParens = true;
    } else if (isDigitOrPoint(r)) {
      while (continues(last) && isDigitOrPoint(in_[last + 1]))
        ++last;
    } else if (isLetter(r)) {
      std::size_t j = q;
      while (continues(j) && isLetter(in_[j + 1]))
        ++j;
      if (isFunction(in_, q, j + 1)) {
        if (!continues(j) || in_[j + 1] != '(') return E::_err_att_OpenParth;
        last = parenMatch_[j + 1];
        if (last == npos) return E::_err_invalid_OpenParth;
      } else if (isConstant(in_, q, j + 1)) {
        last = j;
      }
    } else {
      return E::_err_att_nbr_fnct_var_OpenParth;
    }

    // Left operand, the tail of the output.
    const std::size_t t = out_.size() - 1;
    const char32_t l = out_[t].ch;
    std::size_t start = t;
    bool plain = false;
    std::size_t bareOpen = npos; // "(" of a base written without its parentheses
    if (l == kGroupClose) {
      start = out_[t].opener;
      if (start == npos) return E::_err_invalid_closeLatex;
    } else if (l == ')') {
      const std::size_t open = out_[t].opener;
      if (open == npos) return E::_err_invalid_closeParth;
      std::size_t j = open;
      if (!hasPrefix(open)) {
        while (j > 0 && !out_[j - 1].deleted && isLetter(out_[j - 1].ch)) {
          --j;
          if (hasPrefix(j)) break;
        }
      }
      if (j < open && spellsFunction(j, open)) {
        start = j;
      } else {
        start = open;
        plain = plainContent(open + 1, t);
        // A fraction always drops them; a power reuses them as its wrapper
        // unless the base is plain.
        if (fraction_ || plain) bareOpen = open;
      }
    } else if (isDigitOrPoint(l) || l == ',') {
      while (start > 0 && !hasPrefix(start) && !out_[start - 1].deleted &&
             (isDigitOrPoint(out_[start - 1].ch) || out_[start - 1].ch == ','))
        --start;
      plain = true;
      for (std::size_t k = start; k <= t && plain; ++k)
        plain = isDigitOrPoint(out_[k].ch);
      plain = plain || start == t;
    } else if (isLetter(l)) {
      while (start > 0 && !hasPrefix(start) && !out_[start - 1].deleted &&
             isLetter(out_[start - 1].ch))
        --start;
      if (spells(kConstants, start, t + 1)) {
        plain = true;
      } else if (spellsFunction(start, t + 1)) {
        return E::_err_att_OpenParth;
      } else {
        start = t;
        plain = true;
      }
    } else {
      return E::_err_att_nbr_fnct_var_OpenParth;
    }

    // Write the group around the left operand and open the right one.
    static const U32 kFrac = U32(1, kGroupOpen) + u32("\\frac{");
    static const U32 kPlain = U32(1, kGroupOpen) + U"{";
    static const U32 kWrapped = U32(1, kGroupOpen) + U"{(";
    const bool reusesParens = !fraction_ && l == ')' && bareOpen == npos && start == out_[t].opener;
    if (bareOpen != npos) {
      out_[bareOpen].deleted = true;
      out_.pop_back(); // its ")" is the tail
    }
    if (fraction_) {
      addPrefix(start, kFrac);
      push('}');
      push('{');
    } else {
      addPrefix(start, plain || reusesParens ? kPlain : kWrapped);
      if (!plain && !reusesParens) push(')', npos, false);
      push('}');
      push(kSupMark);
      push('{');
    }
    if (dropParens) skip_[q] = skip_[last] = true;
    closings_[last].push_back(start);
    return E::_ok;
  }

  const U32& in_;
  const char32_t op_;
  const bool fraction_;
  const std::vector<std::size_t> parenMatch_;
  const std::vector<std::size_t> groupMatch_;
  std::vector<bool> skip_;                         // input parentheses dropped
  std::vector<std::vector<std::size_t>> closings_; // per input item: groups it ends
  std::vector<Item> out_;
  std::vector<std::vector<U32>> prefixes_;
  std::vector<std::size_t> parens_, groups_; // open, unpaired output items
};

E convertBinary(U32& s, char32_t op, bool fraction) {
  OperatorRewriter rewriter(s, op, fraction);
  if (E e = rewriter.run(); e != E::_ok) return e;
  s = rewriter.text();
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

// ---------------------------------------------------------------------------
// Messages of the syntax check

std::string SyntaxMessage(std::string_view text, const SyntaxCheckResult& check) {
  const U32 s = decodeUtf8(text);
  const auto pos = static_cast<std::size_t>(std::max(check.position, 0));
  const std::string where = pos >= s.size()
                                ? std::string("à la fin de la formule")
                                : "au caractère n° " + std::to_string(pos + 1);
  auto quoted = [](const std::string& t) { return "« " + t + " »"; };
  auto charAt = [&](std::size_t k) { return k < s.size() ? encodeUtf8(U32(1, s[k])) : std::string(); };
  // The run of letters that ends right before `k`.
  auto nameBefore = [&](std::size_t k) {
    k = std::min(k, s.size());
    while (k > 0 && s[k - 1] == ' ')
      --k;
    std::size_t b = k;
    while (b > 0 && isLetter(s[b - 1]))
      --b;
    return encodeUtf8(s.substr(b, k - b));
  };
  switch (check.code) {
  case E::_ok:
    return {};
  case E::_err_invalid_closeParth:
    return "Parenthèse fermante « ) » sans parenthèse ouverte, " + where + ".";
  case E::_err_invalid_fnct_var_symb: {
    std::size_t after = pos;
    while (after < s.size() && isLetter(s[after]))
      ++after;
    while (after < s.size() && s[after] == ' ')
      ++after;
    const U32 name = decodeUtf8(check.name);
    if (after < s.size() && s[after] == '(') {
      std::string m = "Fonction inconnue : " + quoted(check.name) + ".";
      const std::string_view french = CalcFrenchNameFor(lowerName(name.data(), name.size()));
      if (!french.empty())
        m += " Ici, elle s'écrit " + quoted(std::string(french)) + ".";
      return m;
    }
    if (name.size() == 1) {
      const bool y = lower(name[0]) == 'y';
      return "Variable inconnue : " + quoted(check.name) + ". La variable d'une fonction est x" +
             (y ? std::string(" ; y n'entre que dans l'équation d'une droite.") : std::string("."));
    }
    return "Nom inconnu : " + quoted(check.name) + ".";
  }
  case E::_err_att_p_m_nbr_fnct_var_OpenParth:
  case E::_err_att_p_m_nbr_fnct_var_Parth:
  case E::_err_att_nbr_fnct_var_OpenParth:
  case E::_err_att_nbr_fnct_var_parth:
    if (pos < s.size())
      return "Nombre, variable, fonction ou parenthèse attendu " + where + " (et non " +
             quoted(charAt(pos)) + ").";
    return "La formule est incomplète : un nombre, une variable ou une parenthèse est attendu " + where + ".";
  case E::_err_Parth_vide:
    return "Parenthèses vides « () » " + where + ".";
  case E::_err_att_OpenParth: {
    const std::string f = nameBefore(pos);
    return "La fonction " + quoted(f) + " doit être suivie de son argument entre parenthèses : " + f +
           "(x).";
  }
  case E::_err_att_oper_OpenParth: {
    // ‘1e3’: a power of ten written as other programs do; here e is the
    // constant e, and e3 would be read as a name.
    if (pos < s.size() && isDigit(s[pos]) && pos >= 2 && (s[pos - 1] == 'e' || s[pos - 1] == 'E') &&
        isDigit(s[pos - 2])) {
      std::size_t b = pos - 2;
      while (b > 0 && (isDigit(s[b - 1]) || s[b - 1] == '.'))
        --b;
      std::size_t e = pos;
      while (e < s.size() && isDigit(s[e]))
        ++e;
      const std::string mantissa = encodeUtf8(s.substr(b, pos - 1 - b));
      const std::string exponent = encodeUtf8(s.substr(pos, e - pos));
      return quoted(encodeUtf8(s.substr(b, e - b))) + " n'est pas une puissance de dix ici (e est la "
             "constante 2,718…) : écrivez " + mantissa + "*10^" + exponent + ".";
    }
    return "Opérateur ou parenthèse attendu après " + quoted(nameBefore(pos)) + ", " + where + ".";
  }
  case E::_err_invalid_OpenParth:
    return "Parenthèse ouverte « ( » jamais fermée.";
  case E::_err_att_nbr:
    return "Chiffre attendu après le point, " + where + ".";
  case E::_err_space_invalid:
    return "Espace interdit " + where + ".";
  case E::_err_space_avan_prod_div_puiss:
    return "Espace interdit avant « * », « / » ou « ^ », " + where + ".";
  case E::_err_space_avan_carr_cube:
    return "Espace interdit avant « ² » ou « ³ », " + where + ".";
  case E::_err_space_avan_verg:
    return "Espace interdit avant le point décimal, " + where + ".";
  case E::_err_2puiss:
    return "Deux exposants « ² » ou « ³ » se suivent " + where + " : écrivez la puissance avec « ^ » (x^4).";
  case E::_err_invalid_closeLatex:
  case E::_err_invalid_openLatex:
    return "Formule mal formée " + where + ".";
  }
  return "Formule mal formée.";
}
