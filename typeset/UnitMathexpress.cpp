#include "UnitMathexpress.h"

#include "SymbolFont.h"

#include <QColor>
#include <QHash>
#include <QPoint>
#include <QRect>
#include <QStringView>
#include <algorithm>
#include <cmath>
#include <vector>

MathSettings& mathSettings() {
  static MathSettings settings;
  return settings;
}

void resetMathSettings() {
  mathSettings() = MathSettings();
}

// ---------------------------------------------------------------------------
// Boxes

TFormulaBox::~TFormulaBox() {
  // Children are freed one after the other rather than through a chain of
  // destructors, so a long row cannot exhaust the stack.
  TFormulaBox* c = first;
  while (c) {
    TFormulaBox* n = c->next;
    delete c;
    c = n;
  }
}

void TFormulaBox::append(std::unique_ptr<TFormulaBox> child) {
  TFormulaBox* c = child.release();
  if (last)
    last->next = c;
  else
    first = c;
  last = c;
}

void FreeTree(TFormulaBox* root) {
  delete root;
}

namespace {

// Pictures carry the screen resolution of the system the formulas were
// designed for, so that point sizes give the same pixel sizes everywhere.
constexpr int kDotsPerMeter96 = 3780;

// Formats QPainter cannot draw on are drawn in 32 bits and converted after.
bool paintable(QImage::Format f) {
  return f != QImage::Format_Invalid && f != QImage::Format_Mono && f != QImage::Format_MonoLSB &&
         f != QImage::Format_Indexed8;
}

QImage makePicture(int w, int h, QImage::Format format, TColor background) {
  QImage img(w, h, paintable(format) ? format : QImage::Format_RGB32);
  if (img.isNull()) return img;
  img.setDotsPerMeterX(kDotsPerMeter96);
  img.setDotsPerMeterY(kDotsPerMeter96);
  img.fill(toQColor(background));
  return img;
}

Font baseFont() {
  const MathSettings& s = mathSettings();
  Font f;
  f.Name = s.BaseFontName;
  f.Size = std::max(1, s.BaseFontSize);
  return f;
}

std::unique_ptr<TFormulaBox> newRow(const TFormulaBox* parent) {
  auto b = std::make_unique<TFormulaBox>();
  b->font = baseFont();
  b->font.Color = parent->textColor;
  b->textColor = parent->textColor;
  b->background = parent->background;
  return b;
}

std::unique_ptr<TFormulaBox> newConstruct(const TFormulaBox* parent, std::uint8_t kind,
                                          TBoxShape shape) {
  auto b = newRow(parent);
  b->kind = kind;
  b->shape = shape;
  return b;
}

// The font that draws "Symbol" character codes once they are translated.
Font symbolFont(int size, TColor color) {
  Font f;
  f.Name = symbolFontStandIn();
  f.Size = size;
  f.Color = color;
  return f;
}

// ---------------------------------------------------------------------------
// Character metrics. The canvas builds a font-metrics object per call; a
// formula measures the same few characters over and over, so their widths
// are kept per font.

struct FontMetricsEntry {
  QString name;
  int size = 0;
  bool bold = false;
  int dpi = 0;
  int ascent = -1;
  int height = -1;
  QHash<char16_t, int> widths;
};

class MetricsCache {
public:
  FontMetricsEntry& entry(const Font& f, int dpi) {
    for (auto& e : entries_)
      if (e.size == f.Size && e.bold == f.Bold && e.dpi == dpi && e.name == f.Name) return e;
    if (entries_.size() >= 64) entries_.clear();
    FontMetricsEntry e;
    e.name = f.Name;
    e.size = f.Size;
    e.bold = f.Bold;
    e.dpi = dpi;
    entries_.push_back(std::move(e));
    return entries_.back();
  }

  int charWidth(Canvas& c, const Font& f, QChar ch) {
    FontMetricsEntry& e = entry(f, c.dpiY());
    auto it = e.widths.constFind(ch.unicode());
    if (it != e.widths.constEnd()) return *it;
    c.setFont(f);
    const int w = c.textWidth(QString(ch));
    e.widths.insert(ch.unicode(), w);
    return w;
  }

  int ascent(Canvas& c, const Font& f) {
    FontMetricsEntry& e = entry(f, c.dpiY());
    if (e.ascent < 0) {
      c.setFont(f);
      e.ascent = c.ascent();
    }
    return e.ascent;
  }

  int height(Canvas& c, const Font& f) {
    FontMetricsEntry& e = entry(f, c.dpiY());
    if (e.height < 0) {
      c.setFont(f);
      e.height = c.textHeight(QStringLiteral("("));
    }
    return e.height;
  }

private:
  std::vector<FontMetricsEntry> entries_;
};

MetricsCache& metrics() {
  static MetricsCache cache;
  return cache;
}

bool drawnInSymbolFont(QChar ch) {
  return ch == u'+' || ch == u'-' || ch == u'=';
}

// The font and the character a run draws for one of its characters.
void runGlyph(const TFormulaBox* run, QChar code, Font& font, QChar& shown) {
  if (run->symbolRun || drawnInSymbolFont(code)) {
    font = symbolFont(run->font.Size, run->font.Color);
    shown = symbolCharToUnicode(code);
  } else {
    font = run->font;
    shown = code;
  }
}

// ---------------------------------------------------------------------------
// Markup

struct SymbolCommand {
  QStringView name;
  char16_t code;
  bool large; // drawn 14/10 as large, with limits
};

// In search order.
const SymbolCommand kSymbolCommands[] = {
    {u"\\pm", 177, false},     {u"\\times", 180, false},  {u"\\leq", 163, false},
    {u"\\geq", 179, false},    {u"\\neq", 185, false},    {u"\\in", 206, false},
    {u"\\exists", 36, false},  {u"\\forall", 34, false},  {u"\\f", 166, false},
    {u"\\infty", 165, false},  {u"\\sum", 83, true},      {u"\\int", 242, true},      {u"\\segma", 83, true},
    {u"\\alpha", u'a', false}, {u"\\beta", u'b', false},  {u"\\gamma", u'g', false},
    {u"\\delta", u'd', false}, {u"\\Delta", u'D', false}, {u"\\epsilon", u'e', false},
    {u"\\pi", u'p', false},    {u"\\omega", u'w', false}, {u"\\rightarrow", 174, false},
};

bool isAsciiLetter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool isDelimiter(QChar c) {
  return c == u'(' || c == u')' || c == u'[' || c == u']' || c == u'|';
}

// Index of the "}" that closes the "{" at `open`, or -1.
qsizetype matchingBrace(QStringView s, qsizetype open) {
  int level = 0;
  for (qsizetype i = open; i < s.size(); ++i) {
    if (s[i] == u'{')
      ++level;
    else if (s[i] == u'}' && --level == 0)
      return i;
  }
  return -1;
}

std::unique_ptr<TFormulaBox> newRun(const TFormulaBox* row, QString text) {
  auto r = std::make_unique<TFormulaBox>();
  r->shape = TBoxShape::Run;
  r->font = row->font;
  r->font.Color = row->textColor;
  r->textColor = row->textColor;
  r->background = row->background;
  r->text = std::move(text);
  return r;
}

// Lays plain text into the row: runs of text cut at every symbol command.
// Returns the first run laid, if any.
TFormulaBox* layPlain(TFormulaBox* row, QStringView s) {
  TFormulaBox* firstRun = nullptr;
  QString piece;
  auto flush = [&] {
    if (piece.isEmpty()) return;
    auto r = newRun(row, piece);
    if (!firstRun) firstRun = r.get();
    row->append(std::move(r));
    piece.clear();
  };
  qsizetype i = 0;
  while (i < s.size()) {
    const QChar ch = s[i];
    if (ch != u'\\') {
      piece += ch;
      ++i;
      continue;
    }
    const QStringView rest = s.mid(i);
    const SymbolCommand* found = nullptr;
    for (const auto& cmd : kSymbolCommands) {
      if (!rest.startsWith(cmd.name)) continue;
      const qsizetype after = cmd.name.size();
      if (after < rest.size() && isAsciiLetter(rest[after])) continue;
      found = &cmd;
      break;
    }
    if (found) {
      flush();
      auto r = newRun(row, QString(QChar(found->code)));
      r->symbolRun = true;
      r->font.Name = QStringLiteral("Symbol");
      r->font.Color = mathSettings().SymbolColor;
      if (found->large) {
        r->font.Size = r->font.Size * 14 / 10;
        r->limits = true;
      }
      if (!firstRun) firstRun = r.get();
      row->append(std::move(r));
      i += found->name.size();
      if (i < s.size() && s[i] == u' ') ++i;
      continue;
    }
    // A "\left(" or "\right)" that is not followed by a braced group is
    // outside the grammar; its delimiter is shown as an ordinary character.
    const qsizetype bare = rest.startsWith(u"\\left") ? 5 : rest.startsWith(u"\\right") ? 6 : 0;
    if (bare && rest.size() > bare && isDelimiter(rest[bare])) {
      piece += rest[bare];
      i += bare + 1;
      continue;
    }
    piece += ch;
    ++i;
  }
  flush();
  return firstRun;
}

enum class ConstructKind { None, Malformed, Frac, Sqrt, Overline, Display, Delimited, Script, Lim };

struct Construct {
  ConstructKind kind = ConstructKind::None;
  qsizetype start = 0; // where the construct begins in the text
  qsizetype end = 0;   // just after it
  QStringView part1, part2;
  QChar left, right;
  bool hasSup = false, hasSub = false;
  QStringView sup, sub;
};

// A limit is found when the first backslash of the text starts "\\lim".
bool findLimit(QStringView s, Construct& c) {
  const qsizetype bs = s.indexOf(u'\\');
  if (bs < 0 || !s.mid(bs).startsWith(u"\\lim")) return false;
  c.kind = ConstructKind::Lim;
  c.start = bs;
  c.end = bs + 4;
  return true;
}

// Where the text's first "{" and its matching "}" are (-1 when missing).
struct FirstGroup {
  qsizetype open = -1, close = -1;

  explicit FirstGroup(QStringView s) : open(s.indexOf(u'{')) {
    if (open >= 0) close = matchingBrace(s, open);
  }
  // The same group seen from `n` characters further on; it is still the first
  // when the text dropped stopped short of its "{".
  bool advance(qsizetype n) {
    if (open < 0) return true; // no brace then, none now
    if (open < n) return false;
    open -= n;
    if (close >= 0) close -= n;
    return true;
  }
};

// Finds the first construct of the text, in the order the grammar gives;
// `group` is the text's first braced group.
Construct findConstruct(QStringView s, const FirstGroup& group) {
  Construct c;
  const qsizetype open = group.open;
  if (open >= 0) {
    const qsizetype close = group.close;
    const QStringView before = s.left(open);
    static const struct {
      QStringView name;
      ConstructKind kind;
    } commands[] = {{u"\\frac", ConstructKind::Frac},
                    {u"\\sqrt", ConstructKind::Sqrt},
                    {u"\\overline", ConstructKind::Overline},
                    {u"\\displaystyle", ConstructKind::Display}};
    for (const auto& cmd : commands) {
      if (!before.endsWith(cmd.name)) continue;
      c.start = open - cmd.name.size();
      if (close < 0) {
        c.kind = ConstructKind::Malformed;
        return c;
      }
      c.part1 = s.mid(open + 1, close - open - 1);
      c.end = close + 1;
      c.kind = cmd.kind;
      if (cmd.kind == ConstructKind::Frac) {
        const qsizetype open2 = close + 1;
        const qsizetype close2 =
            open2 < s.size() && s[open2] == u'{' ? matchingBrace(s, open2) : qsizetype(-1);
        if (close2 < 0) {
          c.kind = ConstructKind::Malformed;
          return c;
        }
        c.part2 = s.mid(open2 + 1, close2 - open2 - 1);
        c.end = close2 + 1;
      }
      return c;
    }
    if (open >= 1 && isDelimiter(s[open - 1])) {
      const QStringView head = s.left(open - 1);
      for (QStringView cmd : {QStringView(u"\\left"), QStringView(u"\\right")}) {
        if (!head.endsWith(cmd)) continue;
        c.start = open - 1 - cmd.size();
        if (close < 0) {
          c.kind = ConstructKind::Malformed;
          return c;
        }
        c.kind = ConstructKind::Delimited;
        c.left = s[open - 1];
        c.part1 = s.mid(open + 1, close - open - 1);
        c.end = close + 1;
        const QStringView after = s.mid(close + 1);
        if (after.startsWith(u"\\right") && after.size() > 6 && isDelimiter(after[6])) {
          c.right = after[6];
          c.end += 7;
        }
        return c;
      }
    }
    if (close < 0) {
      // A limit written before the unmatched brace is still laid out.
      if (findLimit(s, c) && c.start < open) return c;
      c = Construct();
      c.kind = ConstructKind::Malformed;
      c.start = open;
      return c;
    }
    if (close + 1 < s.size() && (s[close + 1] == u'^' || s[close + 1] == u'_')) {
      c.start = open;
      c.part1 = s.mid(open + 1, close - open - 1);
      // One script, then possibly the other one.
      qsizetype pos = close + 1;
      for (int n = 0; n < 2 && pos < s.size(); ++n) {
        const QChar op = s[pos];
        const bool sup = op == u'^';
        if ((op != u'^' && op != u'_') || (sup && c.hasSup) || (!sup && c.hasSub)) break;
        const qsizetype so = pos + 1;
        const qsizetype sc = so < s.size() && s[so] == u'{' ? matchingBrace(s, so) : qsizetype(-1);
        if (sc < 0) {
          if (n == 0) {
            c.kind = ConstructKind::Malformed;
            return c;
          }
          break; // the second script is optional: what follows stays text
        }
        (sup ? c.hasSup : c.hasSub) = true;
        (sup ? c.sup : c.sub) = s.mid(so + 1, sc - so - 1);
        pos = sc + 1;
      }
      c.kind = ConstructKind::Script;
      c.end = pos;
      return c;
    }
  }
  findLimit(s, c);
  return c;
}

TFormulaBox* parseInto(TFormulaBox* row, QStringView s, int depth);

// A new row holding the parsed text; `kindOut` receives what the parse returned.
std::unique_ptr<TFormulaBox> parsedRow(const TFormulaBox* parent, QStringView s, int depth,
                                       TFormulaBox** firstOut = nullptr) {
  auto r = newRow(parent);
  TFormulaBox* f = parseInto(r.get(), s, depth);
  if (firstOut) *firstOut = f;
  return r;
}

TFormulaBox* build(TFormulaBox* row, const Construct& c, int depth) {
  const int inner = depth + 1;
  switch (c.kind) {
  case ConstructKind::Frac: {
    auto b = newConstruct(row, fkFraction, TBoxShape::Fraction);
    b->operands[opNumerator] = parsedRow(b.get(), c.part1, inner);
    b->operands[opDenominator] = parsedRow(b.get(), c.part2, inner);
    TFormulaBox* res = b.get();
    row->append(std::move(b));
    return res;
  }
  case ConstructKind::Sqrt:
  case ConstructKind::Overline: {
    const bool root = c.kind == ConstructKind::Sqrt;
    auto b =
        newConstruct(row, root ? fkRoot : fkOverline, root ? TBoxShape::Root : TBoxShape::Overline);
    b->operands[opArgument] = parsedRow(b.get(), c.part1, inner);
    TFormulaBox* res = b.get();
    row->append(std::move(b));
    return res;
  }
  case ConstructKind::Display:
    parseInto(row, c.part1, inner);
    row->limits = true;
    return nullptr;
  case ConstructKind::Delimited: {
    auto b = newConstruct(row, fkDelimited, TBoxShape::Delimited);
    b->leftDelim = c.left;
    b->rightDelim = c.right;
    TFormulaBox* first = nullptr;
    const QStringView content = c.part1.isEmpty() ? QStringView(u" ") : c.part1;
    b->operands[opArgument] = parsedRow(b.get(), content, inner, &first);
    b->tall = first && first->kind >= fkRoot && first->kind <= fkDelimited;
    TFormulaBox* res = b.get();
    row->append(std::move(b));
    return res;
  }
  case ConstructKind::Script: {
    const std::uint8_t kind =
        c.hasSup && c.hasSub ? fkScripts : (c.hasSup ? fkSuperscript : fkSubscript);
    auto b = newConstruct(row, kind, TBoxShape::Scripts);
    TFormulaBox* first = nullptr;
    b->operands[opBase] = parsedRow(b.get(), c.part1, inner, &first);
    if (first) {
      b->operands[opBase]->kind = first->kind;
      b->operands[opBase]->limits = first->limits;
    }
    MathSettings& s = mathSettings();
    const int saved = s.BaseFontSize;
    s.BaseFontSize = std::max(1, saved * 10 / 14);
    if (c.hasSub) b->operands[opSub] = parsedRow(b.get(), c.sub, inner);
    if (c.hasSup) b->operands[opSup] = parsedRow(b.get(), c.sup, inner);
    s.BaseFontSize = saved;
    TFormulaBox* res = b.get();
    row->append(std::move(b));
    return res;
  }
  case ConstructKind::Lim: {
    auto r = newRun(row, QStringLiteral("lim"));
    r->limits = true;
    TFormulaBox* res = r.get();
    row->append(std::move(r));
    return res;
  }
  case ConstructKind::None:
  case ConstructKind::Malformed:
    break;
  }
  return nullptr;
}

TFormulaBox* parseInto(TFormulaBox* row, QStringView s, int depth) {
  TFormulaBox* firstConstruct = nullptr;
  TFormulaBox* firstRun = nullptr;
  bool constructSeen = false;
  // The first group is found once and carried over the constructs that end
  // before it, so that a long run of limits is not scanned again and again.
  FirstGroup group(s);
  while (!s.isEmpty()) {
    const Construct c = findConstruct(s, group);
    if (c.kind == ConstructKind::None) {
      TFormulaBox* r = layPlain(row, s);
      if (!firstRun) firstRun = r;
      break;
    }
    TFormulaBox* r = layPlain(row, s.left(c.start));
    if (!firstRun) firstRun = r;
    // A construct without its braces, or nested beyond reason, ends the
    // formula: what was built so far is kept.
    if (c.kind == ConstructKind::Malformed || depth >= kMaxNesting) break;
    TFormulaBox* built = build(row, c, depth);
    if (!constructSeen) {
      constructSeen = true;
      firstConstruct = built;
    }
    s = s.mid(c.end);
    if (!group.advance(c.end)) group = FirstGroup(s);
  }
  return constructSeen ? firstConstruct : firstRun;
}

// ---------------------------------------------------------------------------
// Measuring

bool runIsTall(const QString& text) {
  static const QStringView tallChars = u"(),;[]_fgjpqy{}\u00A6";
  for (QChar ch : text)
    if (tallChars.contains(ch)) return true;
  return false;
}

// The stand-in for the tall-delimiter font: its glyph at the reference size
// (content height / 3) is three pixels per point, plus room for the rules
// above and below the content, so the content stays on the group's baseline.
int tallDelimiterHeight(int contentHeight, int t) {
  return 3 * (contentHeight / 3) + 4 * t;
}

int delimiterWidth(Canvas& c, const TFormulaBox* b, QChar d) {
  const int t = b->ruleThickness();
  if (d == u'(' || d == u')') {
    if (b->tall)
      return metrics().charWidth(c, symbolFont(std::max(b->font.Size, 25), clBlack), u'(') + t;
    return metrics().charWidth(c, b->operands[opArgument]->font, u'(');
  }
  if (d == u'[' || d == u']') return 5 * t;
  if (d == u'|') return 3 * t;
  return 0;
}

void measure(TFormulaBox* b, Canvas& c) {
  const int t = b->ruleThickness();
  switch (b->shape) {
  case TBoxShape::Run: {
    const int size = b->font.Size;
    int w = 0;
    for (QChar code : b->text) {
      Font f;
      QChar shown;
      runGlyph(b, code, f, shown);
      w += metrics().charWidth(c, f, shown);
    }
    b->width = w + 2 * (size / 10);
    b->ascent = size;
    b->height = runIsTall(b->text) ? size * c.dpiY() / 72 : size + 3;
    b->middle = b->height / 2;
    return;
  }
  case TBoxShape::Row: {
    int w = 0, asc = 0, desc = 0;
    for (TFormulaBox* ch = b->first; ch; ch = ch->next) {
      measure(ch, c);
      w += ch->width;
      asc = std::max(asc, ch->ascent);
      desc = std::max(desc, ch->height - ch->ascent);
    }
    b->width = w;
    b->ascent = asc;
    b->height = asc + desc;
    b->middle = b->height / 2;
    return;
  }
  case TBoxShape::Fraction: {
    TFormulaBox* num = b->operands[opNumerator].get();
    TFormulaBox* den = b->operands[opDenominator].get();
    measure(num, c);
    measure(den, c);
    b->height = num->height + 3 * t + den->height;
    b->width = std::max(num->width, den->width) + 4 * t;
    b->ascent = b->font.Size / 2 + t + num->height;
    b->middle = b->height / 2;
    return;
  }
  case TBoxShape::Root: {
    TFormulaBox* a = b->operands[opArgument].get();
    measure(a, c);
    b->height = a->height + 2 * t;
    const int s = std::max(b->height / 4, 14);
    b->width = s + a->width;
    b->ascent = a->ascent + 2 * t;
    b->middle = a->middle + 2 * t;
    return;
  }
  case TBoxShape::Overline: {
    TFormulaBox* a = b->operands[opArgument].get();
    measure(a, c);
    b->height = a->height + 4 * t;
    b->width = a->width + 2 * t;
    b->ascent = a->ascent + 3 * t;
    b->middle = a->middle + 3 * t;
    return;
  }
  case TBoxShape::Scripts: {
    TFormulaBox* base = b->operands[opBase].get();
    TFormulaBox* sub = b->operands[opSub].get();
    TFormulaBox* sup = b->operands[opSup].get();
    measure(base, c);
    if (sub) measure(sub, c);
    if (sup) measure(sup, c);
    const bool lim = base->limits;
    if (sup && sub) {
      if (lim) {
        b->width = std::max({base->width, sup->width, sub->width});
        b->height = base->height + sup->height + sub->height;
      } else {
        b->width = base->width + std::max(sup->width, sub->width);
        b->height = std::max(base->height + sup->ascent + sub->height - sub->ascent, sup->height);
      }
      b->ascent = base->ascent + (lim ? sup->height : sup->ascent);
    } else if (sup) {
      if (lim) {
        b->width = std::max(base->width, sup->width);
        b->height = base->height + sup->height;
        b->ascent = base->ascent + sup->height;
      } else {
        b->width = base->width + sup->width;
        b->height = std::max(base->height + sup->ascent, sup->height);
        b->ascent = base->ascent + sup->ascent;
      }
    } else {
      b->ascent = base->ascent;
      if (lim) {
        b->width = std::max(base->width, sub->width);
        b->height = base->height + sub->height;
      } else {
        b->width = base->width + sub->width;
        b->height = base->height + sub->height / 2;
      }
    }
    b->middle = b->height / 2;
    return;
  }
  case TBoxShape::Delimited: {
    TFormulaBox* a = b->operands[opArgument].get();
    measure(a, c);
    b->ascent = a->ascent + 3 * t;
    const int ref = b->tall ? tallDelimiterHeight(a->height, t) : metrics().height(c, a->font);
    b->height = ref + 2 * t;
    b->leftWidth = delimiterWidth(c, b, b->leftDelim);
    b->rightWidth = delimiterWidth(c, b, b->rightDelim);
    b->width = b->leftWidth + a->width + b->rightWidth;
    b->middle = b->height / 2;
    return;
  }
  }
}

// ---------------------------------------------------------------------------
// Positioning

void place(TFormulaBox* b, int x, int y);

void placeCentered(TFormulaBox* child, const TFormulaBox* parent, int y) {
  place(child, parent->x + (parent->width - child->width) / 2, y);
}

void place(TFormulaBox* b, int x, int y) {
  b->x = x;
  b->y = y;
  const int t = b->ruleThickness();
  switch (b->shape) {
  case TBoxShape::Run:
    return;
  case TBoxShape::Row: {
    int cx = x;
    for (TFormulaBox* ch = b->first; ch; ch = ch->next) {
      place(ch, cx, y + b->ascent - ch->ascent);
      cx += ch->width;
    }
    return;
  }
  case TBoxShape::Fraction: {
    TFormulaBox* num = b->operands[opNumerator].get();
    TFormulaBox* den = b->operands[opDenominator].get();
    placeCentered(num, b, y);
    placeCentered(den, b, y + b->height - den->height);
    return;
  }
  case TBoxShape::Root:
    place(b->operands[opArgument].get(), x + std::max(b->height / 4, 14), y + 2 * t);
    return;
  case TBoxShape::Overline:
    place(b->operands[opArgument].get(), x + t, y + 3 * t);
    return;
  case TBoxShape::Scripts: {
    TFormulaBox* base = b->operands[opBase].get();
    TFormulaBox* sub = b->operands[opSub].get();
    TFormulaBox* sup = b->operands[opSup].get();
    if (base->limits) {
      const int supH = sup ? sup->height : 0;
      if (sup) placeCentered(sup, b, y);
      placeCentered(base, b, y + supH);
      if (sub) placeCentered(sub, b, y + supH + base->height);
    } else if (sup && sub) {
      place(base, x, y + sup->ascent);
      place(sup, x + base->width, y);
      place(sub, x + base->width, y + sup->ascent + base->height - sub->ascent);
    } else if (sup) {
      place(base, x, y + sup->ascent);
      place(sup, x + base->width, y);
    } else {
      place(base, x, y);
      place(sub, x + base->width, y + base->ascent - sub->ascent / 2);
    }
    return;
  }
  case TBoxShape::Delimited: {
    TFormulaBox* a = b->operands[opArgument].get();
    place(a, x + b->leftWidth, y + (b->height - a->height) / 2);
    return;
  }
  }
}

// ---------------------------------------------------------------------------
// Drawing

void fillBand(Canvas& c, const QRect& r, TColor color) {
  if (r.width() <= 0 || r.height() <= 0) return;
  c.setBrush(Brush{color, BrushStyle::Solid});
  c.fillRect(r);
}

// A horizontal rule of thickness t centred on row `y`, as a pen of width t
// draws it.
void horizontalRule(Canvas& c, int x0, int x1, int y, int t, TColor color) {
  fillBand(c, QRect(x0, y - t / 2, x1 - x0, t), color);
}

// A tall parenthesis filling the rectangle: a crescent, thick in the middle
// and thin at the ends, like a bold glyph of a delimiter font.
void drawTallParenthesis(Canvas& c, const QRect& r, bool left, int t, TColor color) {
  if (r.width() < 2 || r.height() < 4) return;
  const double pad = std::max(1, t / 2);
  const double top = r.top(), bottom = r.top() + r.height();
  const double mid = (top + bottom) / 2, half = (bottom - top) / 2;
  const double thick =
      std::max<double>(t + 1, std::min<double>(r.width() / 3.0, r.height() / 40.0));
  const double amp = std::max(1.0, r.width() - 2 * pad - thick);
  const double endX = left ? r.left() + r.width() - pad : r.left() + pad;
  const double dir = left ? -1 : 1; // towards the bulge
  constexpr int n = 32;
  QPoint pts[2 * (n + 1)];
  for (int i = 0; i <= n; ++i) {
    const double th = -M_PI / 2 + M_PI * i / n;
    const double yy = mid + half * std::sin(th);
    const double bulge = amp * std::cos(th);
    const double w = 1 + (thick - 1) * std::cos(th);
    const double outer = endX + dir * bulge;
    const double inner = outer - dir * w;
    pts[i] = QPoint(int(std::lround(outer)), int(std::lround(yy)));
    pts[2 * (n + 1) - 1 - i] = QPoint(int(std::lround(inner)), int(std::lround(yy)));
  }
  c.setPen(Pen{color, 1, PenStyle::Clear});
  c.setBrush(Brush{color, BrushStyle::Solid});
  c.setAntialiasing(true);
  c.polygon(pts, 2 * (n + 1));
  c.setAntialiasing(false);
}

// Draws one delimiter of a group in its rectangle: as wide as the delimiter
// and as high as the group.
void drawDelimiter(Canvas& c, const TFormulaBox* b, QChar d, const QRect& r) {
  const int t = b->ruleThickness();
  const TColor color = mathSettings().LineColor;
  if (d == u'(' || d == u')') {
    if (b->tall) {
      // The glyph is as high as the reference glyph and as wide as the
      // measured delimiter less its t of room, centred in the rectangle.
      const int gw = r.width() - t, gh = r.height() - 2 * t;
      drawTallParenthesis(c, QRect(r.left() + (r.width() - gw) / 2, r.top() + t, gw, gh), d == u'(',
                          t, color);
    } else {
      Font f = b->operands[opArgument]->font;
      f.Color = color;
      c.setFont(f);
      c.setBrushStyle(BrushStyle::Clear);
      c.textOut(r.left(), r.top(), QString(d));
    }
  } else if (d == u'[' || d == u']') {
    // A rectangle outline with its open side cut away.
    const bool left = d == u'[';
    fillBand(c, QRect(left ? r.left() : r.right() + 1 - t, r.top(), t, r.height()), color);
    fillBand(c, QRect(r.left(), r.top(), r.width(), t), color);
    fillBand(c, QRect(r.left(), r.bottom() + 1 - t, r.width(), t), color);
  } else if (d == u'|') {
    const int cx = r.left() + r.width() / 2;
    fillBand(c, QRect(cx - t / 2, b->y + t, t, b->height - 3 * t), color);
  }
}

void draw(const TFormulaBox* b, Canvas& c) {
  const int t = b->ruleThickness();
  const TColor line = mathSettings().LineColor;
  const int x = b->x, y = b->y;
  switch (b->shape) {
  case TBoxShape::Run: {
    const int size = b->font.Size;
    const int baseline = y + size;
    int cx = x + size / 10;
    c.setBrushStyle(BrushStyle::Clear);
    for (QChar code : b->text) {
      Font f;
      QChar shown;
      runGlyph(b, code, f, shown);
      const int asc = metrics().ascent(c, f);
      c.setFont(f);
      if (!shown.isSpace()) c.textOut(cx, baseline - asc, QString(shown));
      cx += metrics().charWidth(c, f, shown);
    }
    return;
  }
  case TBoxShape::Row:
    for (const TFormulaBox* ch = b->first; ch; ch = ch->next)
      draw(ch, c);
    return;
  case TBoxShape::Fraction: {
    draw(b->operands[opNumerator].get(), c);
    draw(b->operands[opDenominator].get(), c);
    const int barY = y + b->operands[opNumerator]->height + t + t / 2;
    horizontalRule(c, x + t, x + b->width - t, barY, t, line);
    return;
  }
  case TBoxShape::Root: {
    draw(b->operands[opArgument].get(), c);
    const int s = std::max(b->height / 4, 14);
    horizontalRule(c, x + s, x + b->width, y + t / 2, t, line);
    // The strokes of the radical sign are slanted: smoothing them keeps them
    // from looking like stairs without moving any straight rule.
    // A stroke spreads half its width around its ends: the corners are
    // pulled in by that much (the hook's pen is the wider one), so that the
    // whole sign stays inside the box instead of half of the hook and of the
    // bottom corner falling outside the picture.
    const int inset = (t + 2) / 2;
    c.setAntialiasing(true);
    c.setPen(Pen{line, t, PenStyle::Solid});
    c.moveTo(x + s, y + (t + 1) / 2);
    c.lineTo(x + s * 9 / 21, y + b->height - inset);
    c.setPen(Pen{line, t + 1, PenStyle::Solid});
    c.lineTo(x + inset, y + b->height * 3 / 5);
    c.setAntialiasing(false);
    return;
  }
  case TBoxShape::Overline:
    draw(b->operands[opArgument].get(), c);
    horizontalRule(c, x, x + b->width, y + t + t / 2, t, line);
    return;
  case TBoxShape::Scripts:
    for (const auto& op : b->operands)
      if (op) draw(op.get(), c);
    return;
  case TBoxShape::Delimited: {
    draw(b->operands[opArgument].get(), c);
    if (b->leftWidth > 0)
      drawDelimiter(c, b, b->leftDelim, QRect(x + t, y, b->leftWidth, b->height));
    if (b->rightWidth > 0)
      drawDelimiter(c, b, b->rightDelim,
                    QRect(x + b->width - b->rightWidth, y, b->rightWidth, b->height));
    return;
  }
  }
}

} // namespace

// ---------------------------------------------------------------------------

TFormulaBox* CreateRoot(TColor textColor, TColor background) {
  auto* root = new TFormulaBox();
  root->font = baseFont();
  root->font.Color = textColor;
  root->textColor = textColor;
  root->background = background;
  root->picture = std::make_unique<QImage>(makePicture(1, 1, root->pixelFormat, background));
  return root;
}

TFormulaBox* ParseMarkup(TFormulaBox* row, const QString& markup, bool limits) {
  if (!row) return nullptr;
  row->limits = limits;
  return parseInto(row, QStringView(markup), 0);
}

void Render(TFormulaBox* root) {
  if (!root) return;
  if (!root->picture || root->picture->isNull())
    root->picture =
        std::make_unique<QImage>(makePicture(1, 1, root->pixelFormat, root->background));
  {
    Canvas c(root->picture.get());
    measure(root, c);
  }
  // The picture is cut to sane bounds; the layout keeps its measured size.
  int w = std::clamp(root->width, 0, kMaxPictureSide);
  int h = std::clamp(root->height, 0, kMaxPictureSide);
  if (w > 0 && qint64(w) * h > kMaxPicturePixels) h = int(kMaxPicturePixels / w);
  const qreal ratio = root->ratio > 0 ? root->ratio : 1;
  auto picture = std::make_unique<QImage>(makePicture(int(std::ceil(w * ratio)), int(std::ceil(h * ratio)),
                                                      root->pixelFormat, root->background));
  picture->setDevicePixelRatio(ratio);
  if (root->onResize) root->onResize(root->width, root->height);
  place(root, 0, 0);
  if (!picture->isNull()) {
    {
      Canvas c(picture.get());
      draw(root, c);
    }
    if (picture->format() != root->pixelFormat && !paintable(root->pixelFormat))
      *picture = picture->convertToFormat(root->pixelFormat);
  }
  root->picture = std::move(picture);
}
