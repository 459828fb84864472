#include "CalcProgram.h"

#include "FloatText.h"

#include <cmath>
#include <limits>

namespace calcexpress_detail {

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr long double kE = 2.718281828459045235360287471352662498L;
constexpr long double kTwo63 = 9223372036854775808.0L;
constexpr long double kMax = std::numeric_limits<long double>::max();

// A result is sound when it is neither infinite nor NaN; the comparison is
// false for NaN.
inline bool sound(long double v) {
  return std::fabs(v) <= kMax;
}

inline long double toRadians(TAngleMode mode) {
  return mode == degree ? kPi / 180 : mode == gradian ? kPi / 200 : 1.0L;
}
inline long double fromRadians(TAngleMode mode) {
  return mode == degree ? 180 / kPi : mode == gradian ? 200 / kPi : 1.0L;
}
inline long double halfTurn(TAngleMode mode) {
  return mode == degree ? 180.0L : mode == gradian ? 200.0L : kPi;
}
// Within 1e-16 of the nearest integer (ties to even, the default rounding).
inline bool nearInteger(long double v) {
  return std::fabs(v - std::nearbyint(v)) <= 1e-16L;
}

enum : int { kOk = 0, kFault = 255 };

// Power a^b; returns kOk, a TCalcErr code or kFault.
inline int power(long double a, long double b, long double& r) {
  if (a == 0) {
    if (b > 0) {
      r = 0;
      return kOk;
    }
    return _puiss1;
  }
  if (b == 0) {
    r = 1;
    return kOk;
  }
  if (std::trunc(b) == b && std::fabs(b) <= 2147483647.0L) {
    auto n = static_cast<uint32_t>(std::fabs(b));
    long double result = 1, base = a;
    for (;;) {
      if (n & 1u) result *= base;
      n >>= 1;
      if (!n) break;
      base *= base;
    }
    if (b < 0) {
      if (result == 0) return kFault;
      result = 1 / result;
    }
    if (!sound(result)) return kFault;
    r = result;
    return kOk;
  }
  if (a < 0) return _puiss2;
  r = std::exp(b * std::log(a));
  return sound(r) ? kOk : kFault;
}

// Below 2^63 the x87 unit's own sine and cosine are exact to its 66-bit pi
// and several times faster than the library's long double versions.
inline long double sine(long double a) {
#if defined(__x86_64__) || defined(__i386__)
  long double r;
  asm("fsin" : "=t"(r) : "0"(a));
  return r;
#else
  return std::sin(a);
#endif
}
inline long double cosine(long double a) {
#if defined(__x86_64__) || defined(__i386__)
  long double r;
  asm("fcos" : "=t"(r) : "0"(a));
  return r;
#else
  return std::cos(a);
#endif
}

inline long double sinCosArg(long double a, TAngleMode mode) {
  return mode == radian ? a : a * toRadians(mode);
}

} // namespace

long double RunProgram(Program& program, long double x, TAngleMode mode,
                       const std::vector<std::string>& values, TCalcErr& err) {
  long double* const base = program.Stack.data();
  long double* sp = base - 1;
  const Op* op = program.Ops.data();
  int code = kOk;
  for (;; ++op) {
    switch (op->Code) {
    case opConst:
      *++sp = op->Value;
      continue;
    case opX:
      *++sp = x;
      continue;
    case opVar: {
      const auto i = static_cast<size_t>(op->Index);
      if (op->Index < 0 || i >= values.size()) {
        code = _var;
        break;
      }
      long double v;
      if (!parseFloat(values[i], v) || !sound(v)) {
        code = kFault;
        break;
      }
      *++sp = v;
      continue;
    }
    case opAdd: {
      const long double r = sp[-1] + sp[0];
      if (!sound(r)) {
        code = kFault;
        break;
      }
      *--sp = r;
      continue;
    }
    case opSub: {
      const long double r = sp[-1] - sp[0];
      if (!sound(r)) {
        code = kFault;
        break;
      }
      *--sp = r;
      continue;
    }
    case opMul: {
      const long double r = sp[-1] * sp[0];
      if (!sound(r)) {
        code = kFault;
        break;
      }
      *--sp = r;
      continue;
    }
    case opDivR: {
      if (sp[-1] == 0) {
        code = _divZero;
        break;
      }
      const long double r = sp[0] / sp[-1];
      if (!sound(r)) {
        code = kFault;
        break;
      }
      *--sp = r;
      continue;
    }
    case opNeg:
      *sp = -*sp;
      continue;
    case opCos:
    case opSin: {
      const long double a = sinCosArg(*sp, mode);
      *sp = std::fabs(a) >= kTwo63 ? 0.0L : op->Code == opCos ? cosine(a) : sine(a);
      continue;
    }
    case opTanPlot: {
      const long double r = std::tan(sinCosArg(*sp, mode));
      if (!sound(r)) {
        code = kFault;
        break;
      }
      *sp = r;
      continue;
    }
    case opCotanPlot: {
      const long double t = std::tan(sinCosArg(*sp, mode));
      if (t == 0 || !sound(t) || !sound(1 / t)) {
        code = kFault;
        break;
      }
      *sp = 1 / t;
      continue;
    }
    case opTanCalc: {
      const long double v = *sp / halfTurn(mode);
      if (nearInteger(v - 0.5L)) {
        code = _tan;
        break;
      }
      if (nearInteger(v)) {
        *sp = 0;
        continue;
      }
      const long double r = std::tan(sinCosArg(*sp, mode));
      if (!sound(r)) {
        code = kFault;
        break;
      }
      *sp = r;
      continue;
    }
    case opCotanCalc: {
      const long double v = *sp / halfTurn(mode);
      if (nearInteger(v - 0.5L) || nearInteger(v)) {
        code = _cotan;
        break;
      }
      const long double t = std::tan(sinCosArg(*sp, mode));
      if (t == 0 || !sound(t) || !sound(1 / t)) {
        code = kFault;
        break;
      }
      *sp = 1 / t;
      continue;
    }
    case opAbs:
      *sp = std::fabs(*sp);
      continue;
    case opSgn:
      *sp = *sp < 0 ? -1.0L : *sp > 0 ? 1.0L : 0.0L;
      continue;
    case opRac:
      if (*sp < 0) {
        code = _Rac;
        break;
      }
      *sp = std::sqrt(*sp);
      continue;
    case opLn:
      if (*sp <= 0) {
        code = _ln;
        break;
      }
      *sp = std::log(*sp);
      continue;
    case opExp: {
      const long double r = std::exp(*sp);
      if (!sound(r)) {
        code = kFault;
        break;
      }
      *sp = r;
      continue;
    }
    case opArcsin:
    case opArccos: {
      const long double a = *sp;
      if (a < -1 || a > 1) {
        code = _arc_sin_cos;
        break;
      }
      const long double r = op->Code == opArcsin ? std::asin(a) : std::acos(a);
      *sp = mode == radian ? r : r * fromRadians(mode);
      continue;
    }
    case opArctan: {
      const long double r = std::atan(*sp);
      *sp = mode == radian ? r : r * fromRadians(mode);
      continue;
    }
    case opArccotan: {
      const long double r = std::atan(*sp);
      *sp = mode == radian ? kPi / 2 - r : halfTurn(mode) / 2 - r * fromRadians(mode);
      continue;
    }
    case opSh:
    case opCh:
    case opTh:
    case opCth: {
      const long double a = *sp;
      if (op->Code == opCth && a == 0) {
        code = _coth;
        break;
      }
      const long double ep = std::exp(a), em = std::exp(-a);
      long double r;
      switch (op->Code) {
      case opSh:
        r = (ep - em) / 2;
        break;
      case opCh:
        r = (ep + em) / 2;
        break;
      case opTh:
        r = (ep - em) / (ep + em);
        break;
      default:
        r = (ep + em) / (ep - em);
        break;
      }
      if (!sound(ep) || !sound(em) || !sound(r)) {
        code = kFault;
        break;
      }
      *sp = r;
      continue;
    }
    case opHeaviside:
      *sp = *sp >= 0 ? 1.0L : 0.0L;
      continue;
    case opRacc: {
      const long double a = *sp;
      if (a < 0) {
        code = _Racc;
        break;
      }
      *sp = a == 0 ? 0.0L : std::exp(std::log(a) / 3);
      continue;
    }
    case opPow: {
      long double r = 0;
      code = power(sp[-1], sp[0], r);
      if (code != kOk) break;
      *--sp = r;
      continue;
    }
    case opSquare: {
      const long double r = *sp * *sp;
      if (!sound(r)) {
        code = kFault;
        break;
      }
      *sp = r;
      continue;
    }
    case opEnd:
      return *sp;
    }
    // Only failures leave the switch: the first one ends the evaluation.
    err = code == kFault ? op->Fault : static_cast<TCalcErr>(code);
    return 0;
  }
}

namespace {

OpCode opFor(int kind, bool plotter) {
  switch (kind) {
  case tkPlus:
    return opAdd;
  case tkMinus:
    return opSub;
  case tkTimes:
    return opMul;
  case tkDivide:
    return opDivR;
  case tkNegate:
    return opNeg;
  case tkCos:
    return opCos;
  case tkSin:
    return opSin;
  case tkTan:
    return plotter ? opTanPlot : opTanCalc;
  case tkCotan:
    return plotter ? opCotanPlot : opCotanCalc;
  case tkAbs:
    return opAbs;
  case tkSgn:
    return opSgn;
  case tkRac:
    return opRac;
  case tkLn:
    return opLn;
  case tkExp:
    return opExp;
  case tkArcsin:
    return opArcsin;
  case tkArccos:
    return opArccos;
  case tkArctan:
    return opArctan;
  case tkArccotan:
    return opArccotan;
  case tkSh:
    return opSh;
  case tkCh:
    return opCh;
  case tkTh:
    return opTh;
  case tkCth:
    return opCth;
  case tkHeaviside:
    return opHeaviside;
  case tkRacc:
    return opRacc;
  case tkPower:
    return opPow;
  default:
    return opEnd;
  }
}

bool angleDependent(OpCode c) {
  switch (c) {
  case opCos:
  case opSin:
  case opTanPlot:
  case opCotanPlot:
  case opTanCalc:
  case opCotanCalc:
  case opArcsin:
  case opArccos:
  case opArctan:
  case opArccotan:
    return true;
  default:
    return false;
  }
}

// Replaces an operation whose operands are all literals by its value, when
// that value does not depend on the angle unit and comes out without failure;
// anything that fails is left for the evaluation to report.
void emitFolded(Program& program, Op op, int arity) {
  std::vector<Op>& ops = program.Ops;
  const auto n = static_cast<size_t>(arity);
  bool constant = ops.size() >= n && !angleDependent(op.Code);
  for (size_t i = 0; constant && i < n; ++i)
    constant = ops[ops.size() - 1 - i].Code == opConst;
  if (!constant) {
    ops.push_back(op);
    return;
  }
  Program mini;
  mini.Ops.assign(ops.end() - static_cast<std::ptrdiff_t>(n), ops.end());
  mini.Ops.push_back(op);
  mini.Ops.push_back(Op{});
  mini.Stack.resize(2);
  TCalcErr err = _Nine;
  const long double v = RunProgram(mini, 0, radian, {}, err);
  if (err != _Nine) {
    ops.push_back(op);
    return;
  }
  ops.resize(ops.size() - n);
  Op c;
  c.Code = opConst;
  c.Value = v;
  ops.push_back(c);
}

} // namespace

void BuildProgram(const TCalcNode& root, bool plotter, Program& program) {
  program.Ops.clear();
  struct Item {
    const TCalcNode* Node;
    TCalcErr Fault; // the code of faults inside this node
    int Stage;
  };
  std::vector<Item> todo;
  todo.push_back({&root, _inconue, 0});
  int depth = 0, maxDepth = 1;
  auto pushDepth = [&] {
    if (++depth > maxDepth) maxDepth = depth;
  };
  while (!todo.empty()) {
    const size_t top = todo.size() - 1;
    const TCalcNode* node = todo[top].Node;
    const int kind = node->Kind;
    TCalcErr fault = todo[top].Fault;
    if (kind == tkPower)
      fault = _puiss3;
    else if (kind == tkTan)
      fault = _tan;
    else if (kind == tkCotan)
      fault = _cotan;

    Op op;
    op.Fault = fault;
    const bool binary = node->Left && node->Right;
    const bool unary = node->Left && !node->Right;
    if (!binary && !unary) {
      switch (kind) {
      case tkNumber:
        op.Code = opConst;
        op.Value = 0;
        {
          // The literal's value was checked by the parser; read it again here.
          long double v = 0;
          parseFloat(node->Text, v);
          op.Value = v;
        }
        break;
      case tkPi:
        op.Code = opConst;
        op.Value = kPi;
        break;
      case tkE:
        op.Code = opConst;
        op.Value = kE;
        break;
      default:
        if (plotter) {
          op.Code = opX;
        } else {
          op.Code = opVar;
          op.Index = std::atoi(node->Text.c_str());
        }
        break;
      }
      program.Ops.push_back(op);
      pushDepth();
      todo.pop_back();
      continue;
    }
    const int stage = todo[top].Stage++;
    if (unary) {
      if (stage == 0) {
        todo.push_back({node->Left.get(), fault, 0});
        continue;
      }
      op.Code = opFor(kind, plotter);
      emitFolded(program, op, 1);
      todo.pop_back();
      continue;
    }
    const bool divide = kind == tkDivide;
    if (stage == 0) {
      todo.push_back({divide ? node->Right.get() : node->Left.get(), fault, 0});
      continue;
    }
    if (stage == 1) {
      todo.push_back({divide ? node->Left.get() : node->Right.get(), fault, 0});
      continue;
    }
    op.Code = opFor(kind, plotter);
    if (op.Code == opPow && program.Ops.back().Code == opConst && program.Ops.back().Value == 2 &&
        !(program.Ops.size() >= 2 && program.Ops[program.Ops.size() - 2].Code == opConst)) {
      // a^2 with a non-zero a is the square; a = 0 gives 0 either way.
      program.Ops.pop_back();
      op.Code = opSquare;
      program.Ops.push_back(op);
    } else {
      emitFolded(program, op, 2);
    }
    --depth;
    todo.pop_back();
  }
  program.Ops.push_back(Op{});
  program.Stack.assign(static_cast<size_t>(maxDepth) + 1, 0.0L);
}

} // namespace calcexpress_detail
