/*
 * Turns rewritten formula text into a TCalcNode tree and then into a calcexpress_detail Program
 * that the TCalc, TCalcfx and TCalcfxy evaluators run. A Lexer splits the text into tokens and
 * uses the previous token to decide whether a "-" starts a negative literal. A Parser builds the
 * tree without recursion, keeping a stack of frames, one per open parenthesis or function
 * argument. Compile runs RewriteFormula, and CompileRewritten parses and builds the program; a
 * syntax error or running out of memory leaves no program and sets SyntaxError and Error. Run and
 * the Calc/Eval methods then evaluate that program against variable values kept as text in Values.
 */
#include "CalcExpress.h"

#include "CalcNames.h"
#include "CalcProgram.h"
#include "FloatText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <new>
#include <string_view>

using calcexpress_detail::Program;

// Each child is moved onto a local stack before its node dies, so every node is freed with no
// children attached. A chain of 100000 sums therefore needs no 100000-deep call chain.
TCalcNode::~TCalcNode() {
  std::vector<std::unique_ptr<TCalcNode>> pending;
  if (Left) pending.push_back(std::move(Left));
  if (Right) pending.push_back(std::move(Right));
  while (!pending.empty()) {
    std::unique_ptr<TCalcNode> node = std::move(pending.back());
    pending.pop_back();
    if (node->Left) pending.push_back(std::move(node->Left));
    if (node->Right) pending.push_back(std::move(node->Right));
  }
}

namespace {

int lookupName(std::string_view name) {
  return CalcNameToken(name);
}

bool isFunctionToken(int code) {
  return IsCalcFunctionToken(code);
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Index of `name` in the variable store, letter case ignored, or -1. Runs for
// every variable set or read by name, so it compares in place.
int findName(const std::vector<std::string>& names, std::string_view name) {
  // Folds only ASCII letters; other bytes must match exactly.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& n = names[i];
    // Comparing lengths first means the character comparison never reads past either string.
    if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); }))
      return static_cast<int>(i);
  }
  return -1;
}

constexpr int kStart = -1;   // "token" before the first one
constexpr int kInvalid = -2; // a character or number that cannot be read

// Text is filled only for names and numbers; operators carry just their code.
struct Token {
  int Code = tkEnd;
  std::string Text;
};

class Lexer {
public:
  explicit Lexer(const std::string& text) : s_(text) {}

  // Records the code so that the next read can tell a negative literal from a minus sign.
  Token next() {
    Token t = read();
    previous_ = t.Code;
    return t;
  }

private:
  // The characters that are tokens of their own; "-" is not among them, as
  // it may start a negative literal.
  static int singleCharToken(char c) {
    switch (c) {
    case '(':
      return tkOpen;
    case ')':
      return tkClose;
    case '+':
      return tkPlus;
    case '*':
      return tkTimes;
    case '/':
      return tkDivide;
    case '^':
      return tkPower;
    default:
      return kInvalid;
    }
  }

  Token read() {
    const size_t n = s_.size();
    // Only spaces are skipped; a tab falls through to kInvalid.
    while (pos_ < n && s_[pos_] == ' ')
      ++pos_;
    Token t;
    // At the end of the text the default tkEnd is returned.
    if (pos_ >= n) return t;
    const char c = s_[pos_];
    if (const int single = singleCharToken(c); single != kInvalid) {
      ++pos_;
      t.Code = single;
      return t;
    }
    switch (c) {
    case '-':
      // In "(-3" or at the start, "-3" is one literal. In "x-3" the "-" follows a name, so it is
      // tkMinus. "-x" also gives tkMinus, and the parser turns that into a negation.
      if ((previous_ == kStart || previous_ == tkOpen) && pos_ + 1 < n && isDigit(s_[pos_ + 1]))
        return number();
      ++pos_;
      t.Code = tkMinus;
      return t;
    default:
      break;
    }
    if (isDigit(c)) return number();
    // Names are letters, digits and underscores; CalcNameToken gives their code (variable,
    // function or constant).
    if (isLetter(c) || c == '_') {
      const size_t b = pos_;
      while (pos_ < n && (isLetter(s_[pos_]) || isDigit(s_[pos_]) || s_[pos_] == '_'))
        ++pos_;
      t.Text = s_.substr(b, pos_ - b);
      t.Code = lookupName(t.Text);
      return t;
    }
    // Any other character gives kInvalid, which the parser refuses wherever it appears.
    t.Code = kInvalid;
    return t;
  }

  // Digits, then optionally "." and digits, then optionally an exponent mark,
  // a sign and digits. A "-" in front belongs to the literal.
  Token number() {
    const size_t n = s_.size();
    const size_t b = pos_;
    Token t;
    t.Code = kInvalid;
    if (s_[pos_] == '-') ++pos_;
    auto digits = [&] {
      const size_t d = pos_;
      while (pos_ < n && isDigit(s_[pos_]))
        ++pos_;
      return pos_ - d;
    };
    digits();
    if (pos_ < n && s_[pos_] == '.') {
      ++pos_;
      // "2." with no fraction digits makes the whole token invalid.
      if (digits() == 0) return t;
    }
    if (pos_ < n && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < n && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      // An exponent mark with no digits after it, as in "2e" or "2e+", also makes the token
      // invalid; it is not left to be read as a name.
      if (digits() == 0) return t;
    }
    t.Text = s_.substr(b, pos_ - b);
    if (!literalValue(t.Text)) return t;
    t.Code = tkNumber;
    return t;
  }

  // A literal too large for long double makes the text invalid; one too
  // small is read as 0.
  static bool literalValue(std::string& text) {
    long double v = 0;
    if (parseFloat(text, v)) return true;
    const char* first = text.data();
    const char* last = first + text.size();
    auto res = std::from_chars(first, last, v, std::chars_format::general);
    // Any failure other than out of range (malformed text) is invalid.
    if (res.ec != std::errc::result_out_of_range) return false;
    // Decimal magnitude: position of the first significant digit plus exponent.
    long long magnitude = 0;
    size_t i = text[0] == '-' ? 1 : 0;
    long long intDigits = 0, leadingFractionZeros = 0;
    bool seenNonZero = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
      if (text[i] != '0') seenNonZero = true;
      if (seenNonZero) ++intDigits;
    }
    if (i < text.size() && text[i] == '.') {
      for (++i; i < text.size() && isDigit(text[i]); ++i) {
        if (seenNonZero) continue;
        if (text[i] == '0')
          ++leadingFractionZeros;
        else
          seenNonZero = true;
      }
    }
    // For "12e5000", intDigits is 2, so the magnitude is 2+5000 = 5002 and the literal is refused.
    // For "0.00012e-5000", three leading fraction zeros give -3-5000 = -5003, so it is accepted.
    magnitude = intDigits > 0 ? intDigits : -leadingFractionZeros;
    if (i < text.size()) { // exponent
      ++i;
      bool negative = false;
      // number() only accepts a mark followed by digits, so text[i] exists here.
      if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
      long long e = 0;
      for (; i < text.size(); ++i)
        e = e < 100000000 ? e * 10 + (text[i] - '0') : e;
      magnitude += negative ? -e : e;
    }
    return magnitude < 0;
  }

  // Refers to the caller's text, which must outlive the lexer.
  const std::string& s_;
  size_t pos_ = 0;
  int previous_ = kStart;
};

std::unique_ptr<TCalcNode> makeNode(int kind, std::string text = {},
                                    std::unique_ptr<TCalcNode> left = nullptr,
                                    std::unique_ptr<TCalcNode> right = nullptr) {
  auto node = std::make_unique<TCalcNode>();
  node->Kind = kind;
  node->Text = std::move(text);
  node->Left = std::move(left);
  node->Right = std::move(right);
  return node;
}

// Recursive descent would need a stack frame per open parenthesis, so the
// grammar is run as a loop with the open parentheses kept in `frames`.
class Parser {
public:
  Parser(const std::string& text, const std::vector<std::string>& names)
      : lexer_(text), names_(names) {}

  // TermStart takes an optional leading sign. Factor reads a number, constant, variable, "(" or
  // function call. AfterFactor folds the factor into the term and the term into the sum. Any token
  // in the wrong place returns null.
  std::unique_ptr<TCalcNode> parse() {
    // The bottom frame holds the whole text; every "(" pushes another.
    frames_.emplace_back();
    enum State { TermStart, Factor, AfterFactor } state = TermStart;
    std::unique_ptr<TCalcNode> factor;
    Token t = lexer_.next();
    for (;;) {
      // f is looked up again on each pass because emplace_back and pop_back below invalidate it;
      // each of them is followed by a break before f is used again.
      Frame& f = frames_.back();
      switch (state) {
      case TermStart:
        // A sign only at the start of the text or right after "(".
        if (f.Expr == nullptr && t.Code == tkMinus) {
          f.Negate = true;
          t = lexer_.next();
        }
        if (f.Expr == nullptr && t.Code == tkPlus) t = lexer_.next();
        state = Factor;
        break;
      case Factor:
        if (t.Code == tkOpen) {
          frames_.emplace_back();
          t = lexer_.next();
          state = TermStart;
          break;
        }
        if (t.Code == tkNumber || t.Code == tkPi || t.Code == tkE) {
          factor = makeNode(t.Code, std::move(t.Text));
        } else if (t.Code == tkVariable) {
          // A variable node holds its index into Names as text; an unknown name gives "-1".
          factor = makeNode(tkVariable, std::to_string(findName(names_, t.Text)));
        } else if (isFunctionToken(t.Code)) {
          Token open = lexer_.next();
          // A function name must be followed directly by "(".
          if (open.Code != tkOpen) return nullptr;
          frames_.emplace_back();
          frames_.back().Function = t.Code;
          frames_.back().FunctionText = std::move(t.Text);
          t = lexer_.next();
          state = TermStart;
          break;
        } else {
          return nullptr;
        }
        t = lexer_.next();
        state = AfterFactor;
        break;
      case AfterFactor:
        // "*", "/" and "^" share one level and fold left: "a/b*c" is (a/b)*c.
        f.Term = f.Term ? makeNode(f.MulOp, {}, std::move(f.Term), std::move(factor))
                        : std::move(factor);
        if (t.Code == tkTimes || t.Code == tkDivide || t.Code == tkPower) {
          f.MulOp = t.Code;
          t = lexer_.next();
          state = Factor;
          break;
        }
        if (t.Code != tkPlus && t.Code != tkMinus && t.Code != tkClose && t.Code != tkEnd)
          return nullptr;
        // The sign covers only the first term: "-x^2+1" is neg(x^2)+1.
        if (f.Negate) f.Term = makeNode(tkNegate, {}, std::move(f.Term));
        f.Negate = false;
        f.Expr = f.Expr ? makeNode(f.AddOp, {}, std::move(f.Expr), std::move(f.Term))
                        : std::move(f.Term);
        if (t.Code == tkPlus || t.Code == tkMinus) {
          f.AddOp = t.Code;
          t = lexer_.next();
          // So "2+-3" and "2*-3" fail: after "+" the lexer returns tkMinus, which is not a factor.
          state = Factor; // no sign after an operator
          break;
        }
        if (t.Code == tkEnd) {
          if (frames_.size() != 1) return nullptr; // a "(" left open
          return std::move(f.Expr);
        }
        // ")"
        if (frames_.size() == 1) return nullptr; // nothing to close
        factor = std::move(f.Expr);
        // A closed function argument becomes the Left child of the function node.
        if (f.Function != tkEnd) factor = makeNode(f.Function, f.FunctionText, std::move(factor));
        frames_.pop_back();
        t = lexer_.next();
        // The closed group becomes a factor of the enclosing frame.
        state = AfterFactor;
        break;
      }
    }
  }

private:
  // Expr is the sum so far and Term the product being built. AddOp and MulOp are the operators
  // waiting to join the next term or factor.
  struct Frame {
    std::unique_ptr<TCalcNode> Expr, Term;
    int AddOp = tkPlus, MulOp = tkTimes;
    bool Negate = false;
    int Function = tkEnd; // the function whose argument this is, if any
    std::string FunctionText;
  };

  Lexer lexer_;
  const std::vector<std::string>& names_;
  std::vector<Frame> frames_;
};

} // namespace

TCalc::TCalc() = default;
TCalc::~TCalc() = default;

void TCalc::Compile(const std::string& text) {
  bool invalid = false;
  std::string rewritten;
  // Running out of memory while rewriting counts as invalid text.
  try {
    rewritten = RewriteFormula(text, invalid);
  } catch (const std::bad_alloc&) {
    invalid = true;
  }
  CompileRewritten(text, rewritten, invalid);
}

void TCalc::CompileRewritten(const std::string& given, const std::string& rewritten, bool invalid) {
  // All state from the previous compile is cleared first. FExpression keeps the given text even
  // when compiling fails.
  Error = false;
  SyntaxError = false;
  ErrCode = _Nine;
  FRoot.reset();
  FProgram.reset();
  try {
    FExpression = given;
    if (!invalid) {
      FRoot = Parser(rewritten, Names).parse();
      if (FRoot) {
        auto program = std::make_unique<Program>();
        // FPlotter decides how variables and tan/cotan are compiled.
        calcexpress_detail::BuildProgram(*FRoot, FPlotter, *program);
        FProgram = std::move(program);
      }
    }
  } catch (const std::bad_alloc&) {
    FRoot.reset();
    FProgram.reset();
  }
  if (!FProgram) {
    FRoot.reset();
    SyntaxError = true;
    Error = true;
  }
}

void TCalc::Refuse() {
  FRoot.reset();
  FProgram.reset();
  SyntaxError = true;
  Error = true;
}

// Returns true when the text did not compile.
bool TCalc::Check(const std::string& text) {
  Compile(CalcLowerCase(text));
  Error = SyntaxError;
  return SyntaxError;
}

long double TCalc::Run(const long double& x) {
  ErrCode = _Nine;
  // Nothing compiled: the run reports _inconue and returns 0.
  if (!FProgram) {
    ErrCode = _inconue;
    Error = true;
    return 0;
  }
  TCalcErr err = _Nine;
  const long double v = calcexpress_detail::RunProgram(*FProgram, x, AngleMode, Values, err);
  ErrCode = err;
  Error = err != _Nine;
  return Error ? 0.0L : v;
}

long double TCalc::Calc(const std::string& text) {
  const std::string lowered = CalcLowerCase(text);
  // In scientific mode, literals such as 1E3 are bracketed before the usual rewriting; otherwise
  // Compile rewrites as normal.
  if (!ScientificNumbers) {
    Compile(lowered);
  } else {
    bool invalid = false;
    std::string rewritten;
    try {
      rewritten = RewriteFormula(RewriteScientificNumbers(lowered), invalid);
    } catch (const std::bad_alloc&) {
      invalid = true;
    }
    CompileRewritten(lowered, rewritten, invalid);
  }
  // A calculator formula is evaluated with x = 0.
  return Run(0.0L);
}

int TCalc::VariableIndex(const std::string& name) const {
  return findName(Names, name);
}

// "X" is refused when "x" already exists. The name is stored in lower case and the value as text
// with 15 significant digits.
bool TCalc::AddVariable(const std::string& name, long double value) {
  if (VariableIndex(name) >= 0) return false;
  Names.push_back(CalcLowerCase(name));
  Values.push_back(formatGeneral(value, 15));
  return true;
}

bool TCalc::SetVariable(const std::string& name, long double value) {
  const int i = VariableIndex(name);
  if (i < 0) return false;
  // Names and Values are both public, so Values may be shorter; it is grown to reach index i.
  if (Values.size() <= static_cast<size_t>(i)) Values.resize(static_cast<size_t>(i) + 1);
  Values[static_cast<size_t>(i)] = formatGeneral(value, 15);
  return true;
}

// A syntax error outranks any run-time code, and several codes share the generic message.
std::string TCalc::ErrorMessage() const {
  if (SyntaxError) return "formule invalide";
  switch (ErrCode) {
  case _Nine:
    return "ok";
  case _var:
    return "variable introuvable";
  case _Rac:
    return "racine carr\xC3\xA9 indefini  (valeur strictement negative)";
  case _ln:
    return "logarithme carr\xC3\xA9 indefini  (valeur negative)";
  case _divZero:
    return "division par zero";
  case _puiss1:
  case _puiss2:
    return "puissance indefini";
  case _cotan:
    return "cotangente indefini";
  case _tan:
    return "tangente indefini";
  case _arc_sin_cos:
    return "arccosinus indefini";
  case _coth:
    return "cotangente hyperbolyque indefini";
  case _Racc:
  case _puiss3:
  case _inconue:
  default:
    return "Err inconue";
  }
}

TCalcfx::TCalcfx() {
  FPlotter = true;
}

TCalcfx::~TCalcfx() = default;

long double TCalcfx::EvalX(long double x) {
  // x is read where it is kept, saving an 80-bit copy per sample.
  X = x;
  return Run(X);
}

bool TCalcfx::EvalRow(const double* xs, size_t n, double* ys, double* bounds,
                      unsigned char* ok) {
  const calcexpress_detail::Program* program = CompiledProgram();
  // Nothing is written when no program exists or it has no row form in this angle mode. The
  // scratch is created once and reused for later rows.
  if (!program || !calcexpress_detail::RowSupported(*program, AngleMode)) return false;
  if (!FRowScratch) FRowScratch = std::make_unique<calcexpress_detail::RowScratch>();
  calcexpress_detail::RunProgramRow(*program, *FRowScratch, xs, n, ys, bounds, ok);
  return true;
}

long double TCalcfx::CalcFormula(const std::string& text) {
  bool invalid = false;
  std::string rewritten;
  try {
    rewritten = RewriteFormula(text, invalid);
  } catch (const std::bad_alloc&) {
    invalid = true;
  }
  // Rewriting is refused here, but the text is still kept as the expression.
  if (invalid) {
    CompileRewritten(text, {}, true);
  } else {
    // Compile rewrites the already rewritten text again, this time lower-cased.
    Compile(CalcLowerCase(rewritten));
  }
  return EvalX(0);
}

// Copies only the text and X, then compiles the text anew; Names and Values of `other` are not
// taken.
void TCalcfx::Assign(const TCalcfx& other) {
  const std::string text = other.Expression(); // `other` may be this object
  X = other.X;
  Compile(text);
}

TCalcfxy::TCalcfxy() {
  // x and y become variables 0 and 1.
  AddVariable("x", 0);
  AddVariable("y", 0);
}

long double TCalcfxy::EvalXY(long double x, long double y) {
  SetVariable("x", x);
  SetVariable("y", y);
  // x and y reach the program through Values, so they pass through 15-digit text first.
  return Run(0.0L);
}
