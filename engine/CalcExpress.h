#pragma once
// Expression compiler and evaluator of the plotter and the calculator.
//
// A formula is rewritten (squares and cubes, implicit products, explicit
// brackets around every power), parsed into a TCalcNode tree, and the tree is
// then compiled into a flat program that the evaluators run without recursion
// and without allocating. Everything is computed in long double; overflow,
// invalid operations and divisions by zero are detected explicitly and become
// TCalcErr codes, so no infinity or NaN ever leaves the engine.
//
// Limits: none on nesting. The parser keeps its open parentheses on an explicit
// stack, the tree is walked and destroyed iteratively and the power bracketing
// is linear in the length of the text, so a text of any length or depth either
// compiles or is reported as "formule invalide".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum TAngleMode : uint8_t { degree = 0, radian = 1, gradian = 2 };

enum TCalcErr : uint8_t {
  _Nine = 0,
  _var,
  _Rac,
  _Racc,
  _ln,
  _divZero,
  _puiss1,
  _puiss2,
  _puiss3,
  _cotan,
  _tan,
  _arc_sin_cos,
  _coth,
  _inconue
};

// Token codes, which are also the node kinds of the tree.
enum TCalcToken : int {
  tkEnd = 0,
  tkOpen = 1,
  tkClose = 2,
  tkPlus = 3,
  tkMinus = 4,
  tkTimes = 5,
  tkDivide = 6,
  tkNumber = 7,
  tkVariable = 8,
  tkNegate = 9,
  tkCos = 10,
  tkSin = 11,
  tkTan = 12,
  tkCotan = 13,
  tkAbs = 14,
  tkSgn = 15,
  tkRac = 16,
  tkLn = 17,
  tkExp = 18,
  tkArcsin = 19,
  tkArccos = 20,
  tkArctan = 21,
  tkArccotan = 22,
  tkSh = 23,
  tkCh = 24,
  tkTh = 25,
  tkCth = 26,
  tkHeaviside = 27,
  tkPi = 28,
  tkE = 29,
  tkRacc = 30,
  tkPower = 31
};

struct TCalcNode {
  int Kind = tkEnd;
  std::string Text;
  std::unique_ptr<TCalcNode> Left, Right;
  // Formulas can be very deep (a long chain of sums is a left comb), so the
  // children are released with an explicit stack instead of recursively.
  ~TCalcNode();
};

// The three rewriting steps that run before parsing, exposed so that their
// intermediate texts can be checked. `invalid` is set when bracketing a power
// finds no operand or no matching parenthesis.
std::string RewriteSquaresCubes(const std::string& text);
std::string RewriteImplicitProducts(const std::string& text);
std::string RewritePowers(const std::string& text, bool& invalid);
std::string RewriteFormula(const std::string& text, bool& invalid);

// The calculators' reading of numbers, run before the steps above: a number
// followed by "e" or "E", an optional sign and digits is a power of ten, as
// the calculators print their results (1E15, 2.5E-3). Each such literal is
// put in brackets with its mark in upper case, so that the implicit products
// and the power bracketing take it whole: ‘2^1e3’ is 2^(1E3).
std::string RewriteScientificNumbers(const std::string& text);
// The end of the power of ten that starts at `i` (a digit that does not
// continue a name or a number, then digits, "." and digits, "e" or "E", a
// sign and digits), or `i` when no such literal starts there.
size_t ScientificNumberEnd(std::string_view text, size_t i);

// The name lists of the rewriting steps (lower case, compared exactly).
bool IsRewriteFunctionName(const std::string& name);
bool IsRewriteConstantName(const std::string& name);

// ASCII lower case; bytes of other characters are left alone.
std::string CalcLowerCase(const std::string& text);

namespace calcexpress_detail {
struct Program;
struct RowScratch;
}

class TCalc {
public:
  TCalc();
  virtual ~TCalc();
  TCalc(const TCalc&) = delete;
  TCalc& operator=(const TCalc&) = delete;

  void Compile(const std::string& text);
  bool Check(const std::string& text);
  long double Calc(const std::string& text);
  bool AddVariable(const std::string& name, long double value);
  bool SetVariable(const std::string& name, long double value);
  std::string ErrorMessage() const;
  // Keeps the text but drops what was compiled from it, as a compile that
  // failed does: the caller refused the text by rules of its own (the
  // plotter's formulas have x as their only variable), and nothing is to be
  // computed from it.
  void Refuse();
  const std::string& Expression() const { return FExpression; }
  const TCalcNode* Root() const { return FRoot.get(); }

  std::vector<std::string> Names, Values;
  bool Error = false;
  bool SyntaxError = false;
  TCalcErr ErrCode = _Nine;
  TAngleMode AngleMode = radian;
  // The calculators set it: Calc then reads 1E3 and 2.5e-3 as powers of ten
  // (RewriteScientificNumbers) instead of products with e. The plotter's
  // formulas keep ‘2e’ as 2·e, which its documents rely on.
  bool ScientificNumbers = false;

protected:
  // Runs the compiled program; `x` stands for every variable in the plotter's
  // evaluator. Sets ErrCode and Error, returns 0 on failure.
  long double Run(const long double& x);
  // Compiles text that has already gone through the rewriting steps.
  void CompileRewritten(const std::string& given, const std::string& rewritten, bool invalid);
  // Index in Names, letter case ignored, or -1.
  int VariableIndex(const std::string& name) const;

  // True in the plotter's evaluator: variables stand for x and tan/cotan
  // take the plain tangent instead of the calculator's exact half-turn test.
  bool FPlotter = false;

private:
  std::string FExpression;
  std::unique_ptr<TCalcNode> FRoot;
  std::unique_ptr<calcexpress_detail::Program> FProgram;

protected:
  const calcexpress_detail::Program* CompiledProgram() const { return FProgram.get(); }
};

class TCalcfx : public TCalc {
public:
  TCalcfx();
  ~TCalcfx() override;
  long double EvalX(long double x);
  // Evaluation of a row of x in double, for drawing. Returns false when the
  // formula has no row form (then nothing is written). Otherwise, for every i
  // with ok[i] set, EvalX(xs[i]) would succeed with a result within bounds[i]
  // of ys[i]; the samples without ok are for EvalX to evaluate. X, Error and
  // ErrCode are left as they were.
  bool EvalRow(const double* xs, size_t n, double* ys, double* bounds, unsigned char* ok);
  virtual long double CalcFormula(const std::string& text);
  void Assign(const TCalcfx& other);
  long double X = 0;

private:
  std::unique_ptr<calcexpress_detail::RowScratch> FRowScratch;
};

class TCalcfxy : public TCalc {
public:
  TCalcfxy();
  long double EvalXY(long double x, long double y);
};
