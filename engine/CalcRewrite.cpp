// Text rewriting that runs before the parser: squares and cubes, implicit
// products and explicit brackets around every power.
#include "CalcExpress.h"
#include "CalcNames.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace {

bool isLower(char c) {
  return c >= 'a' && c <= 'z';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The rewriting takes every function the engine computes and the reserved
// names as functions: otherwise ‘sgn(x)’ would be taken for a product and
// ‘log(2)’ would become log·2 instead of an error.
constexpr std::array<std::string_view, 6> kConstantNames = {"pi",    "e",    "ans",
                                                            "alpha", "beta", "gamma"};

bool isFunction(std::string_view name) {
  return IsReservedOrCalcFunctionName(name);
}
bool isConstant(std::string_view name) {
  return std::find(kConstantNames.begin(), kConstantNames.end(), name) != kConstantNames.end();
}

} // namespace

bool IsRewriteFunctionName(const std::string& name) {
  return isFunction(name);
}
bool IsRewriteConstantName(const std::string& name) {
  return isConstant(name);
}

std::string CalcLowerCase(const std::string& text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string RewriteSquaresCubes(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    char power = 0;
    size_t last = i;
    // UTF-8 "²" and "³", or the same characters as single Latin-1 bytes.
    if (c == 0xC2 && i + 1 < n &&
        (static_cast<unsigned char>(text[i + 1]) == 0xB2 ||
         static_cast<unsigned char>(text[i + 1]) == 0xB3)) {
      power = static_cast<unsigned char>(text[i + 1]) == 0xB2 ? '2' : '3';
      last = i + 1;
    } else if (c == 0xB2 || c == 0xB3) {
      power = c == 0xB2 ? '2' : '3';
    }
    if (!power) {
      out += text[i];
      continue;
    }
    out += '^';
    out += power;
    if (last + 1 < n && (isDigit(text[last + 1]) || text[last + 1] == '.')) out += ' ';
    i = last;
  }
  return out;
}

std::string RewriteImplicitProducts(const std::string& text) {
  const size_t n = text.size();
  if (n <= 1) return text;
  // Insertions only ever happen right after the current character and are
  // skipped, and replacements only touch the next character, so the scan can
  // copy into a new text as it goes; this keeps it linear.
  std::string t(text);
  std::string out;
  out.reserve(n + n / 4 + 4);
  size_t runStart = 0; // start of the run of letters that ends at i
  for (size_t i = 0; i < n; ++i) {
    const char c = t[i];
    out += c;
    const char next = i + 1 < n ? t[i + 1] : '\0';
    const char after = i + 2 < n ? t[i + 2] : '\0';
    if (c == ')' || isDigit(c)) {
      if (next == '(' || isLower(next)) {
        out += '*';
      } else if (next == ' ' && (after == '(' || isLower(after))) {
        t[i + 1] = '*';
      }
    } else if (isLower(c)) {
      if (i == 0 || !isLower(t[i - 1])) runStart = i;
      const std::string_view name(t.data() + runStart, i + 1 - runStart);
      if (next == ' ' && isLower(after)) {
        t[i + 1] = '*';
      } else if (next == '(') {
        if (!isFunction(name)) out += '*';
      } else if (next == ' ' && after == '(') {
        if (!isFunction(name)) t[i + 1] = '*';
      }
    }
  }
  return out;
}

// Brackets every "^" with its operands, from the first "^" to the last, each
// one seeing the parentheses inserted for the ones before it.
//
// Inserting into the text for each "^" would be quadratic, so the inserted
// parentheses are kept as counts in the gaps between the original characters:
// in every gap the inserted ")" come before the inserted "(" (a ")" is always
// put right after a character, a "(" right before one, or in front of an
// inserted "(" that opens its gap). Each inserted pair encloses a balanced
// stretch, so the original parentheses keep the matches they have in the
// original text, and an inserted ")" matches the outermost "(" of the gap
// recorded with it.
std::string RewritePowers(const std::string& text, bool& invalid) {
  invalid = false;
  const size_t n = text.size();
  if (text.find('^') == std::string::npos) return text;

  std::vector<int32_t> match(n, -1);
  {
    std::vector<int32_t> open;
    for (size_t i = 0; i < n; ++i) {
      if (text[i] == '(') {
        open.push_back(static_cast<int32_t>(i));
      } else if (text[i] == ')' && !open.empty()) {
        match[i] = open.back();
        match[static_cast<size_t>(open.back())] = static_cast<int32_t>(i);
        open.pop_back();
      }
    }
  }
  std::vector<uint32_t> closeCount(n + 1, 0), openCount(n + 1, 0);
  std::vector<int32_t> closePartner(n + 1, -1); // gap of the "(" matching a gap's outermost ")"
  auto gapEmpty = [&](size_t g) { return closeCount[g] == 0 && openCount[g] == 0; };
  auto letterRunStart = [&](size_t last) { // run of letters ending at `last`
    size_t b = last;
    while (b > 0 && gapEmpty(b) && isLower(text[b - 1]))
      --b;
    return b;
  };
  // A function name standing right before the "(" that opens gap `g`.
  auto functionStartBefore = [&](size_t g, size_t& start) {
    if (g == 0 || closeCount[g] != 0 || !isLower(text[g - 1])) return false;
    start = letterRunStart(g - 1);
    return isFunction(std::string_view(text.data() + start, g - start));
  };

  for (size_t p = text.find('^'); p != std::string::npos; p = text.find('^', p + 1)) {
    if (p == 0 || p == n - 1) break; // left to the parser, which rejects it

    // Right operand: the gap after which its ")" goes.
    size_t q = p + 1;
    while (q < n && gapEmpty(q) && text[q] == ' ')
      ++q;
    if (q >= n || !gapEmpty(q)) {
      invalid = true;
      break;
    }
    size_t closeGap;
    const char r = text[q];
    if (r == '(') {
      if (match[q] < 0) {
        invalid = true;
        break;
      }
      closeGap = static_cast<size_t>(match[q]) + 1;
    } else if (isDigit(r)) {
      size_t e = q;
      while (e + 1 < n && gapEmpty(e + 1) && (isDigit(text[e + 1]) || text[e + 1] == '.'))
        ++e;
      closeGap = e + 1;
    } else if (isLower(r)) {
      size_t e = q;
      while (e + 1 < n && gapEmpty(e + 1) && isLower(text[e + 1]))
        ++e;
      const std::string_view name(text.data() + q, e + 1 - q);
      if (isFunction(name)) {
        if (e + 1 >= n || !gapEmpty(e + 1) || text[e + 1] != '(' || match[e + 1] < 0) {
          invalid = true;
          break;
        }
        closeGap = static_cast<size_t>(match[e + 1]) + 1;
      } else if (isConstant(name)) {
        closeGap = e + 1;
      } else {
        closeGap = q + 1;
      }
    } else {
      invalid = true;
      break;
    }

    // Left operand: the gap that receives its "(".
    size_t openGap = 0;
    q = p;
    for (;;) {
      if (openCount[q] != 0) {
        invalid = true;
        break;
      }
      if (closeCount[q] != 0) {
        const auto partner = static_cast<size_t>(closePartner[q]);
        size_t start;
        // Otherwise the new "(" goes in front of the inserted one, which
        // only adds to the count of the same gap.
        openGap = functionStartBefore(partner, start) ? start : partner;
        break;
      }
      if (q == 0) {
        invalid = true;
        break;
      }
      const char l = text[q - 1];
      if (l == ' ') {
        --q;
        continue;
      }
      const size_t li = q - 1;
      if (l == ')') {
        if (match[li] < 0) {
          invalid = true;
          break;
        }
        const auto m = static_cast<size_t>(match[li]);
        size_t start;
        openGap = gapEmpty(m) && functionStartBefore(m, start) ? start : m;
      } else if (isDigit(l)) {
        size_t b = li;
        while (b > 0 && gapEmpty(b) &&
               (isDigit(text[b - 1]) || text[b - 1] == '.' || text[b - 1] == ','))
          --b;
        openGap = b;
      } else if (isLower(l)) {
        const size_t b = letterRunStart(li);
        const std::string_view name(text.data() + b, li + 1 - b);
        openGap = isFunction(name) || isConstant(name) ? b : li;
      } else {
        invalid = true;
      }
      break;
    }
    if (invalid) break;
    ++openCount[openGap];
    if (closeCount[closeGap] == 0) closePartner[closeGap] = static_cast<int32_t>(openGap);
    ++closeCount[closeGap];
  }

  std::string out;
  size_t extra = 0;
  for (size_t g = 0; g <= n; ++g)
    extra += closeCount[g] + openCount[g];
  out.reserve(n + extra);
  for (size_t g = 0; g <= n; ++g) {
    out.append(closeCount[g], ')');
    out.append(openCount[g], '(');
    if (g < n) out += text[g];
  }
  return out;
}

size_t ScientificNumberEnd(std::string_view text, size_t i) {
  const size_t n = text.size();
  auto nameChar = [](char c) {
    return isDigit(c) || c == '_' || c == '.' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  // A number starts at a digit that does not continue a name or a number.
  if (i >= n || !isDigit(text[i]) || (i > 0 && nameChar(text[i - 1]))) return i;
  size_t j = i;
  while (j < n && isDigit(text[j]))
    ++j;
  if (j + 1 < n && text[j] == '.' && isDigit(text[j + 1])) {
    ++j;
    while (j < n && isDigit(text[j]))
      ++j;
  }
  if (j >= n || (text[j] != 'e' && text[j] != 'E')) return i;
  size_t k = j + 1;
  if (k < n && (text[k] == '+' || text[k] == '-')) ++k;
  if (k >= n || !isDigit(text[k])) return i;
  while (k < n && isDigit(text[k]))
    ++k;
  return k;
}

std::string RewriteScientificNumbers(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  size_t i = 0;
  while (i < text.size()) {
    const size_t end = ScientificNumberEnd(text, i);
    if (end == i) {
      out += text[i++];
      continue;
    }
    // The mark in upper case: the implicit products leave it alone.
    std::string literal = text.substr(i, end - i);
    for (char& c : literal)
      if (c == 'e') c = 'E';
    out += '(';
    out += literal;
    out += ')';
    i = end;
  }
  return out;
}

std::string RewriteFormula(const std::string& text, bool& invalid) {
  return RewritePowers(RewriteImplicitProducts(RewriteSquaresCubes(text)), invalid);
}
