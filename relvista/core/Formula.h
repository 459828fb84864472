// Real formula compiler and evaluator of the curve tool, with the process-wide
// numeric state shared by every window (parameter banks, auxiliary functions,
// named curves, personal parameters, failure flag and message).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace relvista {

// Node kinds.
enum : std::uint8_t {
  NodeConstant = 0,
  NodeVariable = 1,
  NodeUnary = 2,
  NodeBinary = 3,
  NodeCurveCall = 4,
  NodePersonalParam = 5,
};

// Bank selectors of variable nodes.
enum : std::uint8_t { BankParams = 0, BankState = 1 };

// Variable indices that read the argument.
constexpr std::int32_t VarX = -1; // X and T
constexpr std::int32_t VarY = -2; // Y while it denotes the argument
constexpr std::int32_t VarZ = -3;

// Binary operation codes (0 to 5 are also infix operators).
enum : std::uint8_t {
  OpAdd = 0,
  OpSub = 1,
  OpMul = 2,
  OpDiv = 3,
  OpPow = 4,
  OpArg = 5,
  OpModule = 6,
  OpComb = 7,
  OpMod = 8,
  OpLoga = 9,
  OpBinom = 10,
  OpGauss = 11,
  OpUnif = 12,
  OpFrStud = 13,
  OpTcheb = 14,
  OpTcheb2 = 15,
  OpHermit = 16,
  OpLaguer = 17,
  OpLegndr = 18,
  OpPRect = 19,
  OpMin = 20,
  OpMax = 21,
};

// Unary operation codes that callers (complex evaluator, tests) name directly.
enum : std::uint8_t {
  OpNeg = 0,
  OpPlus = 1,
  OpAux0 = 2, // F0 .. F9 are codes 2 .. 11
  OpFact = 39,
  OpSquare = 40,
};

struct FormulaNode {
  std::unique_ptr<FormulaNode> left;  // owned
  std::unique_ptr<FormulaNode> right; // owned
  std::uint8_t kind = NodeConstant;
  std::uint8_t op = 0;
  std::uint8_t bank = BankParams;
  std::uint16_t curveIndex = 0;
  std::int32_t varIndex = 0;
  std::int32_t paramIndex = 0;
  double re = 0.0;
  double im = 0.0;
};

// ---- Process-wide state, shared by every window ----
// The evaluation state (parameters, state entries, failure flag and message,
// the letter Y's meaning, the names met by the compiler) is per thread, so that
// pictures can be computed by several threads at once: a worker copies the
// values it needs from the thread that started it. The auxiliary functions,
// named curves and personal parameters are shared and only read while workers run.

constexpr double ZeroThreshold = 1e-11;
constexpr double SignThreshold = 1e-16;

// Ten parameters A, B, C, D, G, H, K, L, M, P (indices 0 to 9).
extern thread_local std::array<double, 10> ParamValues;
// Ten state entries: 0 the current y (Y or R), 1 the rank or y', k the k-th derivative.
extern thread_local std::array<double, 10> StateValues;
// While set, the letter Y alone denotes the argument; otherwise state entry 0.
extern thread_local bool YIsArgument;

struct AuxFormulaSlot {
  FormulaNode root;
  bool compiled = false; // false: the last compilation failed (or none happened)
};
// Slots called F0 to F9 in formulas.
extern std::array<AuxFormulaSlot, 10> AuxFormulas;

// Named curves that formulas call as NAME(expression); three parallel lists.
// A name is found through an index (upper case name -> slots), so that
// compiling a formula or naming a curve does not grow with the number of
// curves: names change only through the members.
struct CurveNameList {
  std::vector<std::string> names;
  std::vector<std::string> texts;
  std::vector<const FormulaNode*> formulas; // borrowed: owned by the curves
  void add(const std::string& name, const std::string& text, const FormulaNode* formula);
  void setName(std::size_t slot, const std::string& name);
  // Empties a slot (name, text and formula), which a later curve may take.
  void release(std::size_t slot);
  // The first slot named `name` (compared in upper case), or npos.
  std::size_t find(std::string_view name) const;
  // Whether a slot other than `except` is named `name`.
  bool usedElsewhere(std::string_view name, std::size_t except) const;
  // The first slot without name nor formula, or npos.
  std::size_t freeSlot() const;
  // Whether some name holds "(": then a call's name is not simply the text before its first "(".
  bool anyNameWithParenthesis() const { return withParenthesis_ > 0; }
  void clear();

private:
  void index(std::size_t slot);
  void unindex(std::size_t slot);
  std::unordered_map<std::string, std::set<std::size_t>> index_;
  std::set<std::size_t> unnamed_;
  std::size_t withParenthesis_ = 0;
};
extern CurveNameList CurveNames;

struct GCParamPerso {
  std::string Name;
  std::string Value = "0";
  std::string Step = "0.1";
  std::string Min = "-5";
  std::string Max = "5";
};
extern std::vector<GCParamPerso> PersonalParams;

// Parameter names met by the compiler since the list was last cleared (no duplicates).
extern thread_local std::vector<std::string> UsedParamNames;

extern thread_local bool EvalFailed;
extern thread_local std::string EvalMessage;

// Display settings of the number formatting (see NumberFormat.h).
extern int DisplayWidth;    // 10 at start
extern int DisplayDecimals; // 5 at start

// Deepest formula tree the compiler builds; deeper texts fail to compile so that
// neither compilation nor evaluation can exhaust the stack.
constexpr int MaxFormulaDepth = 256;
// Longest text the compiler accepts.
constexpr std::size_t MaxFormulaLength = 65536;
// Deepest chain of nested formula evaluations (named curves, auxiliary functions,
// personal parameters): a cycle among them stops here with a failed evaluation.
constexpr int MaxCallDepth = 32;
// Message of an evaluation stopped by the call-depth bound.
extern const char* const CallDepthMessage;

// ---- Compiler and evaluator ----

bool CompileFormula(const std::string& text, FormulaNode& root);
double EvaluateFormula(const FormulaNode& root, double x);
void DisposeFormula(FormulaNode& root);
double EvaluateConstantText(const std::string& text);

// Compiles an auxiliary text into slot 0..9 with Y read from the state bank, as
// auxiliary functions always are; returns whether it compiled.
bool CompileAuxFormula(int slot, const std::string& text);

// Random generator of the draws (seeded from the clock at start).
void SeedRandom(std::uint64_t seed);
double UniformRandom(); // in [0, 1)

// ---- Library helpers ----

// Angle in radians of the point (x, y), with the zero threshold.
double PolarAngle(double x, double y);
// value reduced into the period [b, a).
double ReduceToPeriod(double value, double b, double a);
// Standard normal density.
double NormalDensity(double x);
// Modulus and argument in degrees of (x, y); false (argument untouched) for a zero modulus.
bool ModulusArgument(double x, double y, double& modulus, double& argumentDegrees);

// Exposed for tests and the complex evaluator: the real value of a unary or
// binary operation, reporting through EvalFailed / EvalMessage.
double ApplyUnary(std::uint8_t op, double a);
double ApplyBinary(std::uint8_t op, double a, double b);

} // namespace relvista
