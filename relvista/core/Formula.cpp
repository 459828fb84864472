#include "Formula.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <string_view>
#include <thread>

namespace relvista {

thread_local std::array<double, 10> ParamValues{};
thread_local std::array<double, 10> StateValues{};
thread_local bool YIsArgument = true;
std::array<AuxFormulaSlot, 10> AuxFormulas;
CurveNameList CurveNames;
std::vector<GCParamPerso> PersonalParams;
thread_local std::vector<std::string> UsedParamNames;
thread_local bool EvalFailed = false;
thread_local std::string EvalMessage = "expression non calculable!";
int DisplayWidth = 10;
int DisplayDecimals = 5;
const char* const CallDepthMessage = "appels de fonctions imbriqués trop nombreux !";


namespace {

constexpr double Pi = 3.141592653589793;

std::mt19937_64& generator() {
  thread_local std::mt19937_64 gen(
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
      static_cast<std::uint64_t>(std::hash<std::thread::id>{}(std::this_thread::get_id())));
  return gen;
}

// Depth of nested formula evaluations (curve calls, auxiliary slots, personal parameters).
thread_local int callDepth = 0;

void addUsedName(const std::string& name) {
  for (const auto& n : UsedParamNames)
    if (n == name) return;
  UsedParamNames.push_back(name);
}

std::string upperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

} // namespace

void CurveNameList::add(const std::string& name, const std::string& text, const FormulaNode* formula) {
  names.push_back(name);
  texts.push_back(text);
  formulas.push_back(formula);
  index(names.size() - 1);
}

void CurveNameList::index(std::size_t slot) {
  const std::string& name = names[slot];
  if (name.empty()) {
    unnamed_.insert(slot);
    return;
  }
  index_[upperAscii(name)].insert(slot);
  if (name.find('(') != std::string::npos) ++withParenthesis_;
}

void CurveNameList::unindex(std::size_t slot) {
  const std::string& name = names[slot];
  if (name.empty()) {
    unnamed_.erase(slot);
    return;
  }
  const auto it = index_.find(upperAscii(name));
  if (it != index_.end()) {
    it->second.erase(slot);
    if (it->second.empty()) index_.erase(it);
  }
  if (name.find('(') != std::string::npos) --withParenthesis_;
}

void CurveNameList::setName(std::size_t slot, const std::string& name) {
  if (slot >= names.size()) return;
  unindex(slot);
  names[slot] = name;
  index(slot);
}

void CurveNameList::release(std::size_t slot) {
  if (slot >= names.size()) return;
  setName(slot, std::string());
  texts[slot].clear();
  formulas[slot] = nullptr;
}

std::size_t CurveNameList::find(std::string_view name) const {
  const auto it = index_.find(upperAscii(name));
  return it == index_.end() || it->second.empty() ? std::string::npos : *it->second.begin();
}

bool CurveNameList::usedElsewhere(std::string_view name, std::size_t except) const {
  const auto it = index_.find(upperAscii(name));
  if (it == index_.end()) return false;
  return it->second.size() > 1 || (it->second.size() == 1 && *it->second.begin() != except);
}

std::size_t CurveNameList::freeSlot() const {
  for (std::size_t k : unnamed_)
    if (formulas[k] == nullptr) return k;
  return std::string::npos;
}

void CurveNameList::clear() {
  names.clear();
  texts.clear();
  formulas.clear();
  index_.clear();
  unnamed_.clear();
  withParenthesis_ = 0;
}

namespace {

// ---------------------------------------------------------------- compiler

struct NameCode {
  const char* name;
  std::uint8_t code;
};

// Binary functions, in the order they are tried.
constexpr NameCode BinaryNames[] = {
    {"ARG", OpArg},       {"MODULE", OpModule}, {"COMB", OpComb},     {"MOD", OpMod},
    {"LOGA", OpLoga},     {"BINOM", OpBinom},   {"GAUSS", OpGauss},   {"UNIF", OpUnif},
    {"FRSTUD", OpFrStud}, {"TCHEB", OpTcheb},   {"TCHEB2", OpTcheb2}, {"HERMIT", OpHermit},
    {"LAGUER", OpLaguer}, {"LEGNDR", OpLegndr}, {"PRECT", OpPRect},   {"MIN", OpMin},
    {"MAX", OpMax},
};

// Unary functions. The one-character names are the Windows-1252 bytes 0xFD (square)
// and 0xFB (square root); their UTF-8 forms and the radical sign are accepted too.
constexpr NameCode UnaryNames[] = {
    {"F0", 2},
    {"F1", 3},
    {"F2", 4},
    {"F3", 5},
    {"F4", 6},
    {"F5", 7},
    {"F6", 8},
    {"F7", 9},
    {"F8", 10},
    {"F9", 11},
    {"CONJ", 12},
    {"RE", 13},
    {"IM", 14},
    {"SIN", 15},
    {"COS", 16},
    {"TAN", 17},
    {"COT", 18},
    {"SEC", 19},
    {"COSEC", 20},
    {"ARCSIN", 21},
    {"ARCCOS", 22},
    {"ARCTAN", 23},
    {"ARCCOT", 24},
    {"SH", 25},
    {"CH", 26},
    {"TH", 27},
    {"COTH", 28},
    {"ARGSH", 29},
    {"ARGCH", 30},
    {"ARGTH", 31},
    {"ARGCOTH", 32},
    {"ABS", 33},
    {"INT", 34},
    {"ENT", 35},
    {"ROUND", 36},
    {"DELTA", 37},
    {"FRAC", 38},
    {"FACT", 39},
    {"\xFD", 40},
    {"\xC3\xBD", 40},
    {"EXP", 41},
    {"LN", 42},
    {"LOG", 43},
    {"RCUB", 44},
    {"\xFB", 45},
    {"\xC3\xBB", 45},
    {"\xE2\x88\x9A", 45},
    {"RAC", 46},
    {"SQRT", 47},
    {"UN", 48},
    {"RECT", 49},
    {"TRI", 50},
    {"PCARRE", 51},
    {"PPARAB", 52},
    {"PSCIE", 53},
    {"PTRI", 54},
    {"SINQ", 55},
    {"COSQ", 56},
    {"TANQ", 57},
    {"SIND", 58},
    {"COSD", 59},
    {"TAND", 60},
    {"SINC", 61},
    {"GAMMA", 62},
    {"LOGAMMA", 63},
    {"BL", 64},
    {"RND", 65},
    {"POISSON", 66},
    {"SHA", 67},
    {"GAUSS01", 68},
    {"FRGAUSS", 69},
    {"SGN", 70},
};

// digits [. digits] [E [sign] digits], with at least one mantissa digit.
bool readNumber(std::string_view t, double& value) {
  std::size_t i = 0, mant = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9')
    ++i, ++mant;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
      ++i, ++mant;
  }
  if (mant == 0) return false;
  bool negativeExponent = false;
  if (i < t.size() && t[i] == 'E') {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negativeExponent = t[i++] == '-';
    std::size_t ed = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
      ++i, ++ed;
    if (ed == 0) return false;
  }
  if (i != t.size()) return false;
  // from_chars wants no '+' in the exponent; it is the only form it refuses.
  std::string buf(t);
  for (std::size_t k = 0; k < buf.size(); ++k)
    if (buf[k] == '+') buf.erase(k, 1);
  double v = 0.0;
  const auto res = std::from_chars(buf.data(), buf.data() + buf.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    if (!negativeExponent) return false;
    v = 0.0; // underflow reads as zero
  } else if (res.ec != std::errc() || res.ptr != buf.data() + buf.size()) {
    return false;
  }
  value = v;
  return true;
}

class Compiler {
public:
  explicit Compiler(std::string text) : s_(std::move(text)) {}

  bool compile(FormulaNode& root) { return parse(0, s_.size(), root, 0); }

private:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  static constexpr std::size_t unbalanced = static_cast<std::size_t>(-2);

  unsigned char at(std::size_t i) const { return static_cast<unsigned char>(s_[i]); }

  bool startsWith(std::size_t lo, std::size_t hi, std::string_view w) const {
    return hi - lo >= w.size() && std::memcmp(s_.data() + lo, w.data(), w.size()) == 0;
  }

  bool equals(std::size_t lo, std::size_t hi, std::string_view w) const {
    return hi - lo == w.size() && std::memcmp(s_.data() + lo, w.data(), w.size()) == 0;
  }

  // Scan from the right end for a top-level operator of `ops` that is neither the
  // first nor the last character and is not preceded by one of ( * / E ^, so that
  // 1E-5, 2*-3 and X^-1 stay whole.
  std::size_t scanRight(std::size_t lo, std::size_t hi, char op1, char op2) const {
    int depth = 0;
    for (std::size_t i = hi; i-- > lo + 1;) {
      const char c = s_[i];
      if (c == ')') {
        ++depth;
      } else if (c == '(') {
        if (--depth < 0) return unbalanced;
      } else if (depth == 0 && (c == op1 || c == op2) && i != hi - 1) {
        const char p = s_[i - 1];
        if (p == '(' || p == '*' || p == '/' || p == '^') continue;
        // An E only keeps a sign when it is a number's exponent (1E-5): after a
        // name ending in E (a personal parameter such as PENTE) the sign, and any
        // product or quotient, is an operator.
        if (p == 'E' && (c == '+' || c == '-') && endsMantissa(lo, i - 1)) continue;
        return i;
      }
    }
    if (s_[lo] == '(') --depth;
    if (s_[lo] == ')') ++depth;
    return depth == 0 ? npos : unbalanced;
  }

  // Whether the E at `e` follows the digits of a number that starts the operand
  // (at `lo` or after an operator or parenthesis), as in 2*1E-5.
  bool endsMantissa(std::size_t lo, std::size_t e) const {
    std::size_t i = e;
    bool digit = false;
    while (i > lo && ((s_[i - 1] >= '0' && s_[i - 1] <= '9') || s_[i - 1] == '.')) {
      digit = digit || s_[i - 1] != '.';
      --i;
    }
    if (!digit) return false;
    if (i == lo) return true;
    const char b = s_[i - 1];
    return std::strchr("+-*/^@(,", b) != nullptr;
  }

  static std::unique_ptr<FormulaNode> newNode() { return std::make_unique<FormulaNode>(); }

  bool binary(std::size_t lo, std::size_t mid, std::size_t hi, std::uint8_t op, FormulaNode& n,
              int depth) {
    n.kind = NodeBinary;
    n.op = op;
    n.left = newNode();
    n.right = newNode();
    return parse(lo, mid, *n.left, depth + 1) && parse(mid + 1, hi, *n.right, depth + 1);
  }

  bool unary(std::size_t lo, std::size_t hi, std::uint8_t op, FormulaNode& n, int depth) {
    n.kind = NodeUnary;
    n.op = op;
    n.left = newNode();
    return parse(lo, hi, *n.left, depth + 1);
  }

  bool parse(std::size_t lo, std::size_t hi, FormulaNode& n, int depth) {
    if (lo >= hi || depth > MaxFormulaDepth) return false;

    // Addition level, then multiplication level.
    std::size_t p = scanRight(lo, hi, '+', '-');
    if (p == unbalanced) return false;
    if (p != npos) return binary(lo, p, hi, s_[p] == '+' ? OpAdd : OpSub, n, depth);
    p = scanRight(lo, hi, '/', '*');
    if (p != npos) return binary(lo, p, hi, s_[p] == '/' ? OpDiv : OpMul, n, depth);

    // Binary functions: NAME(a,b) standing alone.
    for (const auto& bn : BinaryNames) {
      const std::size_t len = std::strlen(bn.name);
      if (!startsWith(lo, hi, bn.name) || lo + len >= hi || s_[lo + len] != '(') continue;
      return binaryCall(lo + len, hi, bn.code, n, depth);
    }

    // Leading sign.
    if (s_[lo] == '-') return unary(lo + 1, hi, OpNeg, n, depth);
    if (s_[lo] == '+') return unary(lo + 1, hi, OpPlus, n, depth);

    // Power level (and the infix polar angle).
    p = scanRight(lo, hi, '^', '@');
    if (p != npos) return binary(lo, p, hi, s_[p] == '^' ? OpPow : OpArg, n, depth);

    if (s_[lo] == '(') {
      const std::size_t close = matchingClose(lo, hi);
      if (close != hi - 1) return false;
      return parse(lo + 1, hi - 1, n, depth + 1);
    }
    return leafOrCall(lo, hi, n, depth);
  }

  // Index of the ')' closing the '(' at `open`, or npos.
  std::size_t matchingClose(std::size_t open, std::size_t hi) const {
    int depth = 0;
    for (std::size_t i = open; i < hi; ++i) {
      if (s_[i] == '(') {
        ++depth;
      } else if (s_[i] == ')') {
        if (--depth == 0) return i;
      }
    }
    return npos;
  }

  // A comma inside parentheses, or a second comma at the top level, can never give
  // two sides that compile, so only the text with exactly one top-level comma is
  // split; this keeps the comma-by-comma outcome without its exponential retries.
  bool binaryCall(std::size_t open, std::size_t hi, std::uint8_t op, FormulaNode& n, int depth) {
    if (s_[hi - 1] != ')' || hi - 1 <= open + 1) return false;
    const std::size_t inLo = open + 1, inHi = hi - 1;
    int d = 0;
    std::size_t comma = npos;
    for (std::size_t i = inLo; i < inHi; ++i) {
      const char c = s_[i];
      if (c == '(') {
        ++d;
      } else if (c == ')') {
        if (--d < 0) return false;
      } else if (c == ',' && d == 0) {
        if (comma != npos) return false;
        comma = i;
      }
    }
    if (d != 0 || comma == npos) return false;
    return binary(inLo, comma, inHi, op, n, depth);
  }

  bool leafOrCall(std::size_t lo, std::size_t hi, FormulaNode& n, int depth) {
    // Postfix factorial and square.
    if (s_[hi - 1] == '!') return unary(lo, hi - 1, OpFact, n, depth);
    if (at(hi - 1) == 0xB2) {
      const std::size_t cut = (hi - lo >= 2 && at(hi - 2) == 0xC2) ? hi - 2 : hi - 1;
      return unary(lo, cut, OpSquare, n, depth);
    }

    for (const auto& un : UnaryNames) {
      const std::size_t len = std::strlen(un.name);
      if (!startsWith(lo, hi, un.name) || lo + len >= hi || s_[lo + len] != '(') continue;
      return unary(lo + len, hi, un.code, n, depth);
    }

    // A call NAME(...): the name is the text before a "(" (the first one,
    // unless some name holds one); the lowest slot of that name is called.
    {
      std::size_t best = std::string::npos, bestEnd = 0;
      for (std::size_t p = lo + 1; p < hi; ++p) {
        if (s_[p] != '(') continue;
        const std::size_t k = CurveNames.find(std::string_view(s_.data() + lo, p - lo));
        if (k != std::string::npos && k <= 0xFFFF && (best == std::string::npos || k < best)) best = k, bestEnd = p;
        if (!CurveNames.anyNameWithParenthesis()) break;
      }
      if (best != std::string::npos) {
        n.kind = NodeCurveCall;
        n.curveIndex = static_cast<std::uint16_t>(best);
        n.left = newNode();
        return parse(bestEnd, hi, *n.left, depth + 1);
      }
    }

    const std::string_view text(s_.data() + lo, hi - lo);
    for (std::size_t k = 0; k < PersonalParams.size(); ++k) {
      if (upperAscii(PersonalParams[k].Name) != text || PersonalParams[k].Name.empty()) continue;
      n.kind = NodePersonalParam;
      n.paramIndex = static_cast<std::int32_t>(k);
      addUsedName(PersonalParams[k].Name);
      return true;
    }

    if (text == "X" || text == "T" || text == "Z" || (text == "Y" && YIsArgument)) {
      n.kind = NodeVariable;
      n.varIndex = text == "Y" ? VarY : text == "Z" ? VarZ : VarX;
      return true;
    }

    const char first = s_[lo];
    if (std::strchr("ABCDGHKLMNPRY", first) != nullptr && first != '\0') {
      const int r = bankVariable(lo, hi, n);
      if (r >= 0) return r == 1;
    }
    return constant(text, n);
  }

  // 1 compiled, 0 failed, -1 not a bank variable (try it as a constant).
  int bankVariable(std::size_t lo, std::size_t hi, FormulaNode& n) {
    static constexpr char ParamLetters[] = "ABCDGHKLMP";
    const char letter = s_[lo];
    const bool stateBank = letter == 'N' || letter == 'R' || letter == 'Y';
    long index = -1;
    bool digits = false;
    if (hi - lo == 1) {
      index = stateBank ? (letter == 'N' ? 1 : 0)
                        : static_cast<long>(std::strchr(ParamLetters, letter) - ParamLetters);
    } else {
      bool allQuotes = true, allDigits = true;
      for (std::size_t i = lo + 1; i < hi; ++i) {
        allQuotes = allQuotes && s_[i] == '\'';
        allDigits = allDigits && s_[i] >= '0' && s_[i] <= '9';
      }
      if (allQuotes) {
        index = static_cast<long>(hi - lo - 1);
      } else if (allDigits) {
        digits = true;
        index = 0;
        for (std::size_t i = lo + 1; i < hi && index <= 9; ++i)
          index = index * 10 + (s_[i] - '0');
      } else {
        return -1;
      }
    }
    if (index < 0 || index > 9) return 0;
    n.kind = NodeVariable;
    n.bank = stateBank ? BankState : BankParams;
    n.varIndex = static_cast<std::int32_t>(index);
    if (!stateBank && (hi - lo == 1 || (digits && hi - lo == 2)))
      addUsedName(std::string(1, letter));
    return 1;
  }

  static bool constant(std::string_view t, FormulaNode& n) {
    n.kind = NodeConstant;
    if (t == "PI" || t == "\xE3" || t == "\xC3\xA3" || t == "\xCF\x80") {
      n.re = Pi;
      return true;
    }
    if (t == "RD") {
      n.re = UniformRandom();
      return true;
    }
    if (t == "I" || t == "J") {
      n.re = 0.0;
      n.im = 1.0;
      return true;
    }
    return readNumber(t, n.re);
  }


  std::string s_;
};

bool balancedParentheses(const std::string& s) {
  long depth = 0;
  for (char c : s) {
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return false;
  }
  return depth == 0;
}

// ---------------------------------------------------------------- evaluator

double fail(const char* message) {
  EvalFailed = true;
  EvalMessage = message;
  return 0.0;
}

// An arithmetic fault: the flag only, the message stays.
double fault() {
  EvalFailed = true;
  return 0.0;
}

double evalNode(const FormulaNode& n, double x);

double evalRoot(const FormulaNode& f, double x) {
  return evalNode(f, x);
}

// Evaluates another compiled formula from inside an evaluation, bounded in depth.
double evalNested(const FormulaNode& f, double x) {
  if (callDepth >= MaxCallDepth) return fail(CallDepthMessage);
  ++callDepth;
  const double v = evalRoot(f, x);
  --callDepth;
  return v;
}

double roundHalfEven(double x) {
  return std::nearbyint(x);
}

double sinq(double x) {
  const double r = ReduceToPeriod(x, -4.0, 4.0);
  if (r < -3.0) return -r - 4.0;
  if (r < -1.0) return -1.0;
  if (r < 1.0) return r;
  if (r < 3.0) return 1.0;
  return 4.0 - r;
}

double sind(double x) {
  const double r = ReduceToPeriod(x, -2.0, 2.0);
  if (r < -1.0) return -r - 2.0;
  if (r < 1.0) return r;
  return 2.0 - r;
}

double gammaFn(double x) {
  double divisor = 1.0;
  // Gamma(x) = Gamma(x + 1) / x until the argument reaches 5; the product
  // overflows long before the loop could run away on a huge negative argument.
  for (int guard = 0; x < 5.0; ++guard) {
    if (std::fabs(x) < ZeroThreshold) return fail("Gamma d'un entier négatif");
    divisor *= x;
    if (!std::isfinite(divisor) || guard > 100000) return fault();
    x += 1.0;
  }
  double g;
  if (x == 5.0) {
    g = 24.0;
  } else {
    const double c = x - 1.0;
    g = (1.0 + 1.0 / (12.0 * c) + 1.0 / (288.0 * c * c) - 139.0 / (51840.0 * c * c * c)) *
        std::sqrt(2.0 * Pi * c) * std::exp(c * std::log(c) - c);
  }
  const double r = g / divisor;
  return std::isfinite(r) ? r : fault();
}

double logGammaAbove1(double x) {
  const double x2 = x * x, x3 = x2 * x, x5 = x3 * x2, x7 = x5 * x2;
  return (x - 0.5) * std::log(x) - x + 0.5 * std::log(2.0 * Pi) + 1.0 / (12.0 * x) -
         1.0 / (360.0 * x3) + 1.0 / (1260.0 * x5) - 1.0 / (1680.0 * x7);
}

double frGauss(double x) {
  const double t = 1.0 / (1.0 + 0.2316419 * std::fabs(x));
  const double d = std::exp(-x * x / 2.0) / 2.506628275;
  const double e =
      d * t *
      (0.31938153 + t * (-0.356563782 + t * (1.781477937 + t * (-1.821255978 + t * 1.330274429))));
  return x > 0 ? 1.0 - e : e;
}

// Highest degree accepted by the loops over a degree or a count of draws, which
// would otherwise let one sample run for hours.
constexpr double MaxLoopCount = 1e6;
const char* const DegreeTooLarge = "degré trop grand !";

double frStud(double a, double t) {
  if (a < 0) return fail("degré négatif");
  const double nr = roundHalfEven(a);
  if (nr == 0) return fault();
  if (nr > MaxLoopCount) return fail(DegreeTooLarge);
  const long n = static_cast<long>(nr);
  const double theta = std::atan(t / std::sqrt(nr));
  const double s = std::sin(theta), c = std::cos(theta), c2 = c * c;
  double A;
  if (n == 1) {
    A = 2.0 * theta / Pi;
  } else if (n == 2) {
    A = s;
  } else if (n % 2 == 1) {
    double term = 1.0, sum = 0.0;
    for (long i = 0; i < (n - 3) / 2; ++i) {
      term *= c2 * (2.0 * i + 2.0) / (2.0 * i + 3.0);
      sum += term;
      if (term == 0.0) break;
    }
    A = (theta + s * c * (1.0 + sum)) * 2.0 / Pi;
  } else {
    double term = 1.0, sum = 0.0;
    for (long i = 0; i < (n - 2) / 2; ++i) {
      term *= c2 * (2.0 * i + 1.0) / (2.0 * i + 2.0);
      sum += term;
      if (term == 0.0) break;
    }
    A = s * (1.0 + sum);
  }
  return (A + 1.0) / 2.0;
}

double poissonDraw(double mean) {
  if (mean <= 0) return fail("paramètre de la loi de Poisson négatif ou nul !");
  if (mean > MaxLoopCount) return fail("paramètre de la loi de Poisson trop grand !");
  // e^-mean underflows past about 700, after which the product test never ends;
  // a sum of independent draws of smaller means has the same law.
  double count = 0.0;
  while (mean > 0) {
    const double part = mean > 500.0 ? 500.0 : mean;
    mean -= part;
    const double limit = std::exp(-part);
    double product = UniformRandom();
    while (product >= limit) {
      product *= UniformRandom();
      count += 1.0;
    }
  }
  return count;
}

double gaussDraw(double mean, double sd) {
  if (sd <= 0) return fail("gaussienne d'écart type négatif ou nul");
  double u1 = UniformRandom();
  while (u1 <= 0.0)
    u1 = UniformRandom();
  const double u2 = UniformRandom();
  return mean + sd * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * Pi * u2);
}

double power(double a, double b) {
  const bool integral = b == std::floor(b);
  if (!integral || std::fabs(b) >= 32765.0) {
    if (a > 0) return std::exp(b * std::log(a));
    return fail("puissance non calculable !");
  }
  if (a == 0.0 && b == 0.0) return fail("puissance non calculable !");
  const long count = static_cast<long>(std::fabs(b));
  double r = 1.0;
  for (long i = 0; i < count; ++i) {
    r *= a;
    if (r == 0.0) break;
    // An overflow is a fault even when the reciprocal would bring it back to 0.
    if (!std::isfinite(r)) return fault();
  }
  if (b < 0) {
    if (r == 0.0) return fault(); // division by zero
    r = 1.0 / r;
  }
  return r;
}

double orthogonalPolynomial(std::uint8_t op, double a, double b) {
  if (a < 0) return fail("degré négatif");
  const double nr = roundHalfEven(a);
  if (nr > MaxLoopCount) return fail(DegreeTooLarge);
  const long n = static_cast<long>(nr);
  double p0 = 1.0, p1;
  switch (op) {
  case OpTcheb:
  case OpLegndr:
    p1 = b;
    break;
  case OpTcheb2:
  case OpHermit:
    p1 = 2.0 * b;
    break;
  default: // Laguerre
    p1 = 1.0 - b;
    break;
  }
  if (n == 0) return p0;
  for (long k = 2; k <= n; ++k) {
    const double kk = static_cast<double>(k);
    double p2;
    switch (op) {
    case OpTcheb:
    case OpTcheb2:
      p2 = 2.0 * b * p1 - p0;
      break;
    case OpHermit:
      p2 = 2.0 * b * p1 - (2.0 * kk - 2.0) * p0;
      break;
    case OpLaguer:
      p2 = (2.0 * kk - 1.0 - b) * p1 - (kk - 1.0) * (kk - 1.0) * p0;
      break;
    default:
      p2 = ((2.0 * kk - 1.0) * b * p1 - (kk - 1.0) * p0) / kk;
      break;
    }
    p0 = p1;
    p1 = p2;
    if (!std::isfinite(p1)) return fault();
  }
  return p1;
}

inline double checked(double r) {
  return std::isfinite(r) ? r : fault();
}

double curveCall(std::size_t index, double a) {
  if (index >= CurveNames.formulas.size() || CurveNames.formulas[index] == nullptr) return fault();
  return evalNested(*CurveNames.formulas[index], a);
}

// A personal parameter's text is evaluated at every use.
double personalParam(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= PersonalParams.size()) return fault();
  if (callDepth >= MaxCallDepth) return fail(CallDepthMessage);
  ++callDepth;
  const std::string text = PersonalParams[static_cast<std::size_t>(index)].Value;
  const double v = EvaluateConstantText(text);
  --callDepth;
  return EvalFailed ? 0.0 : v;
}

// Leaves (constants, the argument, bank entries) are read in place: they cannot
// fail, and most operands of curve formulas are leaves, so this saves a call and a
// flag test for each of them.
[[gnu::always_inline]] inline double leafValue(const FormulaNode& c, double x) {
  if (c.kind == NodeConstant) return c.re;
  if (c.varIndex < 0) return x;
  return (c.bank == BankState ? StateValues : ParamValues)[static_cast<std::size_t>(c.varIndex)];
}

// Value of an operand, false when the evaluation failed. Leaves, and sums,
// differences, products and small powers over them down `Depth` levels and one
// more of leaves only (X^2, 3*X, A*X+B), are computed in place: most curve
// formulas then need few calls, and the last level, which only reads leaves,
// costs little code.
// The order of evaluation and the stop at the first failure are those of the walk.
template <int Depth>
[[gnu::always_inline]] inline bool operand(const FormulaNode& c, double x, double& v) {
  if (c.kind <= NodeVariable) {
    v = leafValue(c, x);
    return true;
  }
  if constexpr (Depth >= 0) {
    if (c.kind == NodeBinary) {
      const std::uint8_t op = c.op;
      if (op <= OpMul) {
        double a, b;
        if (!operand<Depth - 1>(*c.left, x, a) || !operand<Depth - 1>(*c.right, x, b)) return false;
        v = op == OpMul ? a * b : op == OpAdd ? a + b : a - b;
        if (std::isfinite(v)) return true;
        fault();
        return false;
      }
      if (op == OpPow && c.right->kind == NodeConstant) {
        // The same products as the general loop.
        const double e = c.right->re;
        if (!(e == 2.0 || e == 3.0 || e == 4.0)) {
          v = evalNode(c, x);
          return !EvalFailed;
        }
        // One copy of the base's code for the three exponents: each copy
        // multiplies the code of the levels below, and a walk that no longer
        // fits the instruction cache loses more than the shared branch costs.
        double a;
        if (!operand<Depth - 1>(*c.left, x, a)) return false;
        const double a2 = a * a;
        v = e == 2.0 ? a2 : e == 3.0 ? a2 * a : a2 * a * a;
        if (std::isfinite(v)) return true;
        fault();
        return false;
      }
    }
  }
  v = evalNode(c, x);
  return !EvalFailed;
}

// The common kinds and operations are tested by conditional branches, which the
// processor predicts from one sample to the next far better than jump tables.
double evalNode(const FormulaNode& n, double x) {
  const std::uint8_t kind = n.kind;
  if (kind == NodeBinary) {
    double a, b;
    // The levels in place take whole polynomials of degree four and their
    // quotients (2*X^4-3*X^3+X^2-5*X+7, (X^3-2*X)/(X^2+1)) without a further call.
    if (!operand<4>(*n.left, x, a) || !operand<4>(*n.right, x, b)) return 0.0;
    const std::uint8_t op = n.op;
    if (op == OpAdd) return checked(a + b);
    if (op == OpMul) return checked(a * b);
    if (op == OpSub) return checked(a - b);
    if (op == OpDiv) {
      if (std::fabs(b) > ZeroThreshold) return checked(a / b);
      return fail("division par 0 !");
    }
    if (op == OpPow) {
      // Small positive integral exponents: the same products as the general loop.
      if (b == 2.0) return checked(a * a);
      if (b == 3.0) return checked(a * a * a);
      if (b == 4.0) return checked(a * a * a * a);
    }
    return ApplyBinary(op, a, b);
  }
  if (kind == NodeUnary) {
    double a;
    if (!operand<2>(*n.left, x, a)) return 0.0;
    const std::uint8_t op = n.op;
    if (op == OpNeg) return -a;
    if (op == 15) return std::sin(a);
    if (op == 16) return std::cos(a);
    if (op == OpSquare) return checked(a * a);
    return ApplyUnary(op, a);
  }
  if (kind <= NodeVariable) return leafValue(n, x);
  switch (kind) {
  case NodeCurveCall: {
    const double a = evalNode(*n.left, x);
    if (EvalFailed) return 0.0;
    return curveCall(n.curveIndex, a);
  }
  case NodePersonalParam:
    return personalParam(n.paramIndex);
  default:
    return fault();
  }
}

} // namespace

// ---------------------------------------------------------------- library

double PolarAngle(double x, double y) {
  if (std::fabs(x) < ZeroThreshold) {
    if (std::fabs(y) < ZeroThreshold) return 0.0;
    return y > 0 ? Pi / 2 : -Pi / 2;
  }
  double a = std::atan(y / x);
  if (x < 0) a += y >= 0 ? Pi : -Pi;
  return a;
}

double ReduceToPeriod(double value, double b, double a) {
  return value - (a - b) * std::floor((value - b) / (a - b));
}

double NormalDensity(double x) {
  return std::exp(-x * x / 2.0) / 2.5066282746310005;
}

bool ModulusArgument(double x, double y, double& modulus, double& argumentDegrees) {
  modulus = std::hypot(x, y);
  if (modulus == 0.0) return false;
  argumentDegrees = PolarAngle(x, y) * 180.0 / Pi;
  return true;
}

void SeedRandom(std::uint64_t seed) {
  generator().seed(seed);
}

double UniformRandom() {
  return static_cast<double>(generator()() >> 11) * 0x1.0p-53;
}

double ApplyUnary(std::uint8_t op, double a) {
  switch (op) {
  case 0:
    return -a;
  case 1:
    return a;
  case 2:
  case 3:
  case 4:
  case 5:
  case 6:
  case 7:
  case 8:
  case 9:
  case 10:
  case 11: {
    const AuxFormulaSlot& slot = AuxFormulas[op - 2u];
    if (!slot.compiled) return fault();
    return evalNested(slot.root, a);
  }
  case 12:
  case 13:
    return a;
  case 14:
    return 0.0;
  case 15:
    return std::sin(a);
  case 16:
    return std::cos(a);
  case 17: {
    const double c = std::cos(a);
    if (c == 0.0) return fail("tangente d'un multiple impair de pi/2");
    return checked(std::sin(a) / c);
  }
  case 18: {
    const double s = std::sin(a);
    if (s == 0.0) return fail("cotangente d'un multiple de pi");
    return checked(std::cos(a) / s);
  }
  case 19: {
    const double c = std::cos(a);
    if (c == 0.0) return fail("sécante d'un multiple impair de pi/2");
    return checked(1.0 / c);
  }
  case 20: {
    const double s = std::sin(a);
    if (s == 0.0) return fail("cosécante d'un multiple de pi");
    return checked(1.0 / s);
  }
  case 21:
    if (a < -1.0 || a > 1.0) return fail("arcsin d'un réel > 1 en valeur absolue");
    return std::asin(a);
  case 22:
    if (a < -1.0 || a > 1.0) return fail("arccos d'un réel > 1 en valeur absolue");
    return std::acos(a);
  case 23:
    return std::atan(a);
  case 24:
    // pi/2 - arctan x cancels for large x; arctan(1/x) keeps every digit there.
    if (a > 1.0) return std::atan(1.0 / a);
    if (a < -1.0) return Pi + std::atan(1.0 / a);
    return Pi / 2 - std::atan(a);
  // The hyperbolic functions are computed by the library rather than through e^x,
  // which would overflow (and fail) long before the result does.
  case 25:
    return checked(std::sinh(a));
  case 26:
    return checked(std::cosh(a));
  case 27:
    return std::tanh(a);
  case 28:
    if (a == 0.0) return fail("coth de 0");
    return checked(1.0 / std::tanh(a));
  case 29:
    return std::asinh(a);
  case 30:
    if (a < 1.0) return fail("argch d'un réel < 1");
    return std::acosh(a);
  case 31:
    if (a <= -1.0 || a >= 1.0) return fail("argth d'un réel > ou = -1 en valeur absolue");
    return std::atanh(a);
  case 32:
    // (x+1)/(x-1) is 1 + 2/(x-1): log1p keeps the digits that the quotient near 1 loses.
    if (a < -1.0 || a > 1.0) return checked(std::log1p(2.0 / (a - 1.0)) / 2.0);
    return fail("argcoth d'un réel < ou = -1 en valeur absolue");
  case 33:
    return std::fabs(a);
  case 34:
    return std::trunc(a);
  case 35:
    return std::floor(a);
  case 36:
    return roundHalfEven(a);
  case 37:
    return std::fabs(a) < ZeroThreshold ? 1.0 : 0.0;
  case 38:
    return a - std::trunc(a);
  case 39: {
    if (std::fabs(a) > 32.0) return fail("factorielle d'un entier > 32");
    if (a == 0.0) return 1.0;
    const double top = roundHalfEven(a);
    double r = 1.0;
    for (double k = 2.0; k <= top; k += 1.0)
      r *= k;
    return r;
  }
  case 40:
    return checked(a * a);
  case 41:
    if (std::fabs(a) > 85.0) return fail("exponentielle d'un nombre trop grand!");
    return std::exp(a);
  case 42:
    if (a <= 0.0) return fail("logarithme d'un réel négatif ou nul!");
    return std::log(a);
  case 43:
    if (a <= 0.0) return fail("logarithme d'un réel négatif ou nul!");
    // The library's base-10 logarithm is exact on powers of ten, so INT(LOG(1000)) is 3.
    return std::log10(a);
  case 44:
    return std::cbrt(a);
  case 45:
  case 46:
  case 47:
    if (a < 0.0) return fail("racine carrée d'un réel négatif!");
    return std::sqrt(a);
  case 48:
    return a >= 0.0 ? 1.0 : 0.0;
  case 49:
    return (a >= -1.0 && a <= 1.0) ? 1.0 : 0.0;
  case 50:
    return (a >= -1.0 && a <= 1.0) ? 1.0 - std::fabs(a) : 0.0;
  case 51:
    return ReduceToPeriod(a, 0.0, 1.0) >= 0.5 ? -1.0 : 1.0;
  case 52: {
    const double r = ReduceToPeriod(a, -1.0, 1.0);
    return r * r;
  }
  case 53:
    return ReduceToPeriod(a, -1.0, 1.0);
  case 54: {
    const double u = ReduceToPeriod(a, 0.0, 1.0);
    return 1.0 - 2.0 * std::fabs(2.0 * u - 1.0);
  }
  case 55:
    return sinq(a);
  case 56:
    return sinq(a + 2.0);
  case 57: {
    const double r = ReduceToPeriod(a, -4.0, 4.0);
    if (r == -2.0 || r == 2.0) return fail("tanq d'un multiple impair de 2");
    return checked(sinq(r) / sinq(r + 2.0));
  }
  case 58:
    return sind(a);
  case 59:
    return sind(a + 1.0);
  case 60: {
    const double r = ReduceToPeriod(a, -2.0, 2.0);
    if (r == -1.0 || r == 1.0) return fail("tanq d'un nombre impair");
    return checked(sind(r) / sind(r + 1.0));
  }
  case 61:
    if (a == 0.0) return 1.0;
    return std::sin(Pi * a) / (Pi * a);
  case 62:
    return gammaFn(a);
  case 63:
    if (a <= 0.0) return fail("argument négatif ou nul !");
    if (a > 1.0) return checked(logGammaAbove1(a));
    return checked(logGammaAbove1(a + 1.0) - std::log(a));
  case 64: {
    const double v = std::fabs(a);
    double sum = 0.0, scale = 1.0;
    for (int k = 0; k <= 10; ++k) {
      const double t = scale * v;
      sum += std::fabs(t - std::nearbyint(t)) / scale;
      scale *= 2.0;
    }
    return sum;
  }
  case 65:
    return a * UniformRandom();
  case 66:
    return poissonDraw(a);
  case 67:
    return a == std::floor(a) ? 1.0 : 0.0;
  case 68:
    return std::fabs(a) >= 10.0 ? 0.0 : NormalDensity(a);
  case 69:
    return frGauss(a);
  case 70:
    return std::fabs(a) >= SignThreshold ? a / std::fabs(a) : 0.0;
  default:
    return fault();
  }
}

double ApplyBinary(std::uint8_t op, double a, double b) {
  switch (op) {
  case OpAdd:
    return checked(a + b);
  case OpSub:
    return checked(a - b);
  case OpMul:
    return checked(a * b);
  case OpDiv:
    if (std::fabs(b) > ZeroThreshold) return checked(a / b);
    return fail("division par 0 !");
  case OpPow:
    return checked(power(a, b));
  case OpArg:
    return PolarAngle(a, b) * 180.0 / Pi;
  case OpModule:
    return checked(std::sqrt(a * a + b * b));
  case OpComb: {
    if (!(b >= 0 && a >= b)) return fail("Cnp incalculable !");
    const double n = roundHalfEven(a), p = roundHalfEven(b);
    const double m = std::min(p, n - p);
    double r = 1.0;
    // Each factor is at least 2 once m > 0, so the product overflows (a fault)
    // well before a huge m could keep the loop running.
    for (double k = 0; k < m; k += 1.0) {
      r *= (n - k) / (m - k);
      if (!std::isfinite(r)) return fault();
    }
    return r;
  }
  case OpMod: {
    if (b == 0.0) return fail("module nul !");
    // The remainder always lies in [0, |b|): an exact multiple gives 0 and a
    // negative modulus behaves as its absolute value.
    double r = a - b * std::trunc(a / b);
    if (r < 0) r += std::fabs(b);
    if (r >= std::fabs(b)) r = 0.0;
    return checked(r);
  }
  case OpLoga: {
    bool bad = false;
    if (a <= 0.0) bad = (fail("base du logarithme négative ou nulle!"), true);
    if (b <= 0.0) bad = (fail("logarithme d'un réel négatif ou nul!"), true);
    if (bad) return 0.0;
    const double d = std::log(a);
    if (d == 0.0) return fault();
    const double r = std::log(b) / d;
    // The quotient of two rounded logarithms can miss an exact power by an ulp
    // (LOGA(10,1000) = 2.9999999999999996): an integer that the base really
    // raises to b is the answer.
    const double n = std::nearbyint(r);
    if (n != r && std::fabs(r - n) <= 4.0 * DBL_EPSILON * std::fabs(n) && std::pow(a, n) == b)
      return n;
    return checked(r);
  }
  case OpBinom: {
    if (!(a >= 0 && b >= 0 && b <= 1)) return fail("paramètres incorrects");
    const double n = roundHalfEven(a);
    if (n > MaxLoopCount) return fail("paramètres incorrects");
    double count = 0.0;
    for (double k = 0; k < n; k += 1.0)
      if (UniformRandom() < b) count += 1.0;
    return count;
  }
  case OpGauss:
    return checked(gaussDraw(a, b));
  case OpUnif:
    return checked(a + UniformRandom() * (b - a));
  case OpFrStud:
    return frStud(a, b);
  case OpTcheb:
  case OpTcheb2:
  case OpHermit:
  case OpLaguer:
  case OpLegndr:
    return orthogonalPolynomial(op, a, b);
  case OpPRect:
    if (!(a > 0 && a < 1)) return fail("cycle<=0 ou cycle>=1");
    return a <= ReduceToPeriod(b, 0.0, 1.0) ? -1.0 : 1.0;
  case OpMin:
    return a < b ? a : b;
  case OpMax:
    return a > b ? a : b;
  default:
    return fault();
  }
}

// ---------------------------------------------------------------- interface

bool CompileFormula(const std::string& text, FormulaNode& root) {
  DisposeFormula(root);
  if (text.empty() || text.size() > MaxFormulaLength) return false;
  std::string upper = upperAscii(text);
  if (!balancedParentheses(upper)) return false;
  Compiler compiler(std::move(upper));
  if (compiler.compile(root)) return true;
  DisposeFormula(root);
  return false;
}

double EvaluateFormula(const FormulaNode& root, double x) {
  EvalFailed = false;
  const double v = evalRoot(root, x);
  if (EvalFailed) return 0.0;
  return checked(v);
}

void DisposeFormula(FormulaNode& root) {
  root.left.reset();
  root.right.reset();
  root.kind = NodeConstant;
  root.op = 0;
  root.bank = BankParams;
  root.curveIndex = 0;
  root.varIndex = 0;
  root.paramIndex = 0;
  root.re = 0.0;
  root.im = 0.0;
}

double EvaluateConstantText(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    EvalFailed = true;
    return 0.0;
  }
  const auto last = text.find_last_not_of(' ');
  // A plain number, as most of these texts are (bounds, steps, positions),
  // is read without building a formula: they are read again at every
  // repaint. The value is the one the formula would give, sign included.
  {
    std::string_view t(text.data() + first, last - first + 1);
    const bool negative = t.front() == '-';
    if (negative) t.remove_prefix(1);
    double v = 0.0;
    if (t.size() <= 32 && t.find_first_not_of("0123456789.") == std::string_view::npos &&
        readNumber(t, v)) {
      EvalFailed = false;
      return negative ? -v : v;
    }
  }
  FormulaNode root;
  if (!CompileFormula(text.substr(first, last - first + 1), root)) {
    EvalFailed = true;
    return 0.0;
  }
  return EvaluateFormula(root, 0.0);
}

bool CompileAuxFormula(int slot, const std::string& text) {
  if (slot < 0 || slot > 9) return false;
  AuxFormulaSlot& s = AuxFormulas[static_cast<std::size_t>(slot)];
  const bool saved = YIsArgument;
  YIsArgument = false;
  s.compiled = CompileFormula(text, s.root);
  YIsArgument = saved;
  return s.compiled;
}

} // namespace relvista
