#pragma once
// Symbolic derivative of a formula written in the calculator syntax.
//
// The formula is parsed into a node table, the derivative is written from the
// tree as fully bracketed text, that text is parsed again, simplified in one
// bottom-up pass (constant folding, neutral elements) and printed with as few
// parentheses as the priorities allow. The parser is stricter than the
// evaluator's: no implicit products ("2*x", not "2x") and only numeric
// exponents.
//
// Plain C++, no Qt. Failures never throw: Derive returns an empty text and
// sets Error, ErrorKind and ErrorMessage.
#include <cstdint>
#include <string>
#include <vector>

// Node kinds, which are also the token codes of the parser.
enum TDiffToken : std::int32_t {
  dtNone = 0,
  dtOpen = 1,
  dtClose = 2,
  dtPlus = 3,
  dtMinus = 4,
  dtTimes = 5,
  dtDivide = 6,
  dtNumber = 7,
  dtVariable = 8,
  dtNegate = 9,
  dtCos = 10,
  dtSin = 11,
  dtTan = 12,
  dtCtg = 13,
  dtAbs = 14,
  dtSgn = 15,
  dtRac = 16,
  dtLn = 17,
  dtExp = 18,
  dtArcsin = 19,
  dtArccos = 20,
  dtArctan = 21,
  dtArcctg = 22,
  dtSh = 23,
  dtCh = 24,
  dtTh = 25,
  dtCth = 26,
  dtHeaviside = 27,
  dtPower = 31,
  dtEnd = 32, // end of the text (never a node)
};

enum class TDiffError : std::uint8_t {
  None,
  Formula,    // "Error in formula."
  DivZero,    // "Dividion by zero."
  Arithmetic, // a fault while folding constants
};

struct TDiffNode {
  std::int32_t Kind = dtNone;
  std::string Text; // number as written, variable or function name as written
  std::int32_t Left = 0;
  std::int32_t Right = 0;
};

class TDiffExpress {
public:
  TDiffExpress();

  // Nodes of the table; index 0 means "no node", so 5000 are usable.
  static constexpr int kMaxNodes = 5000;

  const std::string& Formula() const { return FFormula; }
  void SetFormula(const std::string& text) { FFormula = text; }
  const std::string& Variable() const { return FVariable; }

  // Derivative of the formula with respect to `variable`, simplified. On
  // failure returns "" with Error set. The node table is emptied at the end.
  std::string Derive(const std::string& variable);

  // The fully bracketed derivative text of the last successful Derive,
  // before it was parsed again and simplified.
  const std::string& RawDerivative() const { return FRaw; }

  bool Error = false;
  TDiffError ErrorKind = TDiffError::None;
  std::string ErrorMessage;

  static const char* const kMsgFormula;
  static const char* const kMsgDivZero;

  // The token code of a name: a function code or dtVariable.
  static std::int32_t NameCode(const std::string& name);

private:
  // Parsing. Each returns the new node's index, 0 on failure.
  std::int32_t Parse(const std::string& text);
  void NextToken();
  std::int32_t NewNode(std::int32_t kind, std::string text, std::int32_t left, std::int32_t right);

  // Derivative text and fully bracketed text.
  void D(std::int32_t n, std::string& out);
  void T(std::int32_t n, std::string& out);

  // Simplification, in place, bottom-up.
  void Simplify(std::int32_t n);
  void MakeNumber(std::int32_t n, long double v);
  bool NumberValue(std::int32_t n, long double& v) const;
  bool IsNumber(std::int32_t n) const { return FNodes[n].Kind == dtNumber; }

  // Printing with few parentheses.
  void Print(std::int32_t n, std::string& out) const;
  void PrintParen(std::int32_t n, bool paren, std::string& out) const;

  void Fail(TDiffError kind, const std::string& message);

  std::vector<TDiffNode> FNodes;
  std::int32_t FCount = 0;
  // Parse state.
  const std::string* FText = nullptr;
  std::size_t FPos = 0;      // next character to read
  int FParens = 0;           // open parentheses
  std::int32_t FPrev = 0;    // previous token code (0 at the start)
  std::int32_t FToken = 0;   // current token code
  std::string FTokenText;    // current token's text
  std::size_t FTokenPos = 0; // 1-based position of the current token
  bool FParseError = false;

  std::string FVariable = "x";
  std::string FFormula = "0";
  std::int32_t FRootFormula = 0;
  std::int32_t FRootDerivative = 0;

  // While writing the derivative text: a bound past which the text cannot
  // parse into the node table any more.
  std::size_t FTextLimit = 0;
  bool FTooLong = false;
  std::string FRaw;
};

// A formula as the plotter accepts and draws it, written in the stricter
// syntax of TDiffExpress so that every plotted function can be derived:
// letter case, "²" and "³", implicit products, the evaluator's synonyms
// ("cotg", "sinh", ...), every variable name standing for x as it does in the
// plotter, constant exponents computed ("x^(1/2)" -> "x^(0.5)"), and other
// powers as exponentials ("e^u" -> "exp(u)", "a^u" -> "exp(u*ln(a))").
// A text the plotter would refuse is returned as the evaluator rewrote it
// (and fails in TDiffExpress).
std::string PrepareForDerive(const std::string& typed);

// The simplified derivative in x of a formula as the plotter draws it
// (PrepareForDerive, then TDiffExpress): what the "Infos" page shows and the
// analysis commands use. Empty on failure, `error` then receiving why.
std::string DeriveFormula(const std::string& typed, std::string* error = nullptr);
