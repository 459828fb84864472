#include "unitMathView.h"

#include <cmath>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

int fontPixels(const Font& f, int dpi) {
  return f.PixelHeight > 0 ? f.PixelHeight : (f.Size * dpi + 36) / 72;
}

bool paintable(QImage::Format f) {
  return f == QImage::Format_RGB32 || f == QImage::Format_RGB888 || f == QImage::Format_RGB16 ||
         f == QImage::Format_RGB555;
}

// Reader tags. Anything else between "<" and ">" is ordinary text, so a
// commentary may speak of "x < 3 et y > 2".
enum class Tag { None, B, I, U, EndB, EndI, EndU, Formula, EndFormula, Br };

Tag tagOf(const QString& inside) {
  const QString name = inside.trimmed();
  if (name == QLatin1String("b")) return Tag::B;
  if (name == QLatin1String("i")) return Tag::I;
  if (name == QLatin1String("u")) return Tag::U;
  if (name == QLatin1String("$")) return Tag::Formula;
  if (name == QLatin1String("br")) return Tag::Br;
  if (!name.startsWith(QLatin1Char('/'))) return Tag::None;
  const QString closing = name.mid(1).trimmed();
  if (closing == QLatin1String("b")) return Tag::EndB;
  if (closing == QLatin1String("i")) return Tag::EndI;
  if (closing == QLatin1String("u")) return Tag::EndU;
  if (closing == QLatin1String("$")) return Tag::EndFormula;
  return Tag::None;
}

// The next recognised tag at or after `from`: its "<" and the position after
// its ">"; false when there is none.
bool findTag(const QString& text, int from, int& open, int& after, Tag& tag) {
  int p = text.indexOf(QLatin1Char('<'), from);
  while (p >= 0) {
    const int close = text.indexOf(QLatin1Char('>'), p + 1);
    if (close < 0) return false;
    const Tag t = tagOf(text.mid(p + 1, close - p - 1));
    if (t != Tag::None) {
      open = p;
      after = close + 1;
      tag = t;
      return true;
    }
    p = text.indexOf(QLatin1Char('<'), p + 1);
  }
  return false;
}

} // namespace

// ---------------------------------------------------------------- boxes

TTextMath::TTextMath(const QString& text, const Font& font, int dpi, bool measure)
    : Text(text), TextFont(font) {
  Kind = 0;
  QFontMetrics fm(toQFont(font, dpi));
  Width = measure ? fm.horizontalAdvance(text) : kUnmeasured;
  Height = fm.height();
  Ascent = fontPixels(font, dpi);
}

void TTextMath::measure(int dpi) {
  Width = QFontMetrics(toQFont(TextFont, dpi)).horizontalAdvance(Text);
}

namespace {
// A piece holding letters of the view's own script keeps the view's
// direction, so a French word inside an Arabic sentence stays in its place;
// a piece wholly in the other script takes that script's direction, and one
// with no letters at all (numbers, signs) follows the view.
Qt::LayoutDirection directionOf(const QString& text, bool rightToLeft) {
  bool latin = false, arabic = false;
  for (QChar c : text) {
    switch (c.direction()) {
    case QChar::DirL:
      latin = true;
      break;
    case QChar::DirR:
    case QChar::DirAL:
      arabic = true;
      break;
    default:
      break;
    }
  }
  if (rightToLeft) return latin && !arabic ? Qt::LeftToRight : Qt::RightToLeft;
  return arabic && !latin ? Qt::RightToLeft : Qt::LeftToRight;
}
} // namespace

void TTextMath::draw(Canvas& canvas, int x, int y) const {
  canvas.setFont(TextFont);
  canvas.setBrushStyle(BrushStyle::Clear);
  // The text's own baseline goes on the box's baseline.
  QPainter* p = canvas.painter();
  p->save();
  p->setLayoutDirection(directionOf(Text, RightToLeft));
  canvas.textOut(x, y + Ascent - canvas.ascent(), Text);
  p->restore();
}

namespace {
// A formula that does not convert is shown as typed, so nothing is lost.
Font fallbackFont(int fontSize) {
  Font f;
  f.Name = QStringLiteral("Tahoma");
  f.Size = fontSize;
  f.Color = rgbColor(128, 0, 0);
  return f;
}
} // namespace

TDirectMath::TDirectMath(const QString& formula, int fontSize) : Direct(formula, fontSize) {
  Kind = 2;
  Direct.layout();
  if (const QImage* pic = Direct.picture()) {
    Width = pic->width();
    Height = pic->height();
    Ascent = Direct.root() ? Direct.root()->ascent : Height;
  } else {
    QFontMetrics fm(toQFont(fallbackFont(fontSize), 96));
    Width = fm.horizontalAdvance(formula);
    Height = fm.height();
    Ascent = fm.ascent();
  }
}

void TDirectMath::setRatio(qreal ratio) {
  Ratio = ratio;
  Direct.setDevicePixelRatio(ratio);
  Direct.layout();
}

void TDirectMath::draw(Canvas& canvas, int x, int y) const {
  if (const QImage* pic = Direct.picture()) {
    canvas.drawImage(x, y, *pic);
    return;
  }
  canvas.setFont(fallbackFont(Direct.fontSize()));
  canvas.setBrushStyle(BrushStyle::Clear);
  canvas.textOut(x, y, Direct.formula());
}

TLatexMath::TLatexMath(const QString& markup, int fontSize) {
  Kind = 1;
  MathSettings& s = mathSettings();
  const int saved = s.BaseFontSize;
  s.BaseFontSize = std::max(8, fontSize);
  Root.reset(CreateRoot(clBlack, clWhite));
  ParseMarkup(Root.get(), markup, false);
  Render(Root.get());
  s.BaseFontSize = saved;
  Width = Root->picture->width();
  Height = Root->picture->height();
  Ascent = Root->ascent;
}

void TLatexMath::setRatio(qreal ratio) {
  Ratio = ratio;
  Root->ratio = ratio;
  Render(Root.get());
}

void TLatexMath::draw(Canvas& canvas, int x, int y) const {
  canvas.drawImage(x, y, *Root->picture);
}

// ---------------------------------------------------------------- view

TMathArabView::TMathArabView(QWidget* parent) : QAbstractScrollArea(parent) {
  FontInitial_.Name = QStringLiteral("Tahoma");
  FontInitial_.PixelHeight = 13;
  FontInitial_.Size = 10;
  Current_ = FontInitial_;
  setFrameShape(QFrame::NoFrame); // the view's height is its content's
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalScrollBar()->setSingleStep(1);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setCursor(Qt::IBeamCursor);
  Relayout();
}

TMathArabView::~TMathArabView() = default;

int TMathArabView::dpi() const {
  return 96;
}

int TMathArabView::formulaSize() const {
  if (Current_.PixelHeight > 0) return std::max(8, (Current_.PixelHeight * 72 + 48) / 96);
  return std::max(8, Current_.Size);
}

void TMathArabView::appendBox(std::unique_ptr<TBoxMath> box, bool newLine) {
  box->NewLine = newLine;
  Boxes.push_back(std::move(box));
}

void TMathArabView::Clear() {
  Boxes.clear();
  SelectStart_ = -2;
  SelectEnd_ = -1;
  Anchor_ = -1;
  Relayout();
}

void TMathArabView::AddText(const QString& text, bool clear) {
  if (clear) Boxes.clear();
  if (Boxes.empty()) Current_ = FontInitial_;
  bool newLine = false;
  addTextPieces(text, newLine);
  Relayout();
}

void TMathArabView::AddFormula(const QString& text, bool clear) {
  if (clear) Boxes.clear();
  if (Boxes.empty()) Current_ = FontInitial_;
  appendBox(std::make_unique<TDirectMath>(text, formulaSize()), false);
  Relayout();
}

void TMathArabView::AddLatex(const QString& markup, bool clear) {
  if (clear) Boxes.clear();
  if (Boxes.empty()) Current_ = FontInitial_;
  appendBox(std::make_unique<TLatexMath>(markup, formulaSize()), false);
  Relayout();
}

// A piece of text with the current font. Returns in the text (the lines of a
// multi-line commentary) start new lines; an empty line keeps its height.
void TMathArabView::addTextPieces(const QString& text, bool& newLine) {
  QString piece = text;
  piece.remove(QLatin1Char('\r'));
  const QStringList lines = piece.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    if (i > 0) newLine = true;
    QString line = lines[i];
    if (line.isEmpty()) {
      if (i == 0 || i == lines.size() - 1) continue; // nothing to add
      line = QStringLiteral(" ");
    }
    auto box = std::make_unique<TTextMath>(line, Current_, dpi());
    box->RightToLeft = AlignView_ == Droite;
    appendBox(std::move(box), newLine);
    newLine = false;
  }
}

void TMathArabView::AddRichText(const QString& text, bool clear) {
  if (clear) {
    Boxes.clear();
    SelectStart_ = -2;
    SelectEnd_ = -1;
  }
  if (Boxes.empty()) Current_ = FontInitial_;
  std::vector<bool> bold{Current_.Bold}, italic{Current_.Italic}, underline{Current_.Underline};
  int pos = 0;
  bool lastFormula = false;
  bool newLine = false; // a "<br>" waits for the next box
  for (;;) {
    int open = 0, after = 0;
    Tag tag = Tag::None;
    if (!findTag(text, pos, open, after, tag)) {
      addTextPieces(text.mid(pos), newLine);
      break;
    }
    const QString pending = text.mid(pos, open - pos);
    pos = after;
    switch (tag) {
    case Tag::B:
      bold.push_back(true);
      break;
    case Tag::I:
      italic.push_back(true);
      break;
    case Tag::U:
      underline.push_back(true);
      break;
    case Tag::EndB:
      if (bold.size() > 1) bold.pop_back();
      break;
    case Tag::EndI:
      if (italic.size() > 1) italic.pop_back();
      break;
    case Tag::EndU:
      if (underline.size() > 1) underline.pop_back();
      break;
    default:
      break;
    }
    if (tag == Tag::EndFormula && lastFormula) {
      appendBox(std::make_unique<TDirectMath>(pending.trimmed(), formulaSize()), newLine);
      newLine = false;
      lastFormula = false;
      continue;
    }
    addTextPieces(pending, newLine);
    Current_.Bold = bold.back();
    Current_.Italic = italic.back();
    Current_.Underline = underline.back();
    lastFormula = tag == Tag::Formula;
    if (tag == Tag::Br) newLine = true;
  }
  Relayout();
}

// ---------------------------------------------------------------- layout

// A text piece too wide for the room left on its line is cut after a blank,
// so that a long sentence wraps instead of running off the view. Without a
// blank that fits, a piece that starts its line gives up its first word (it
// may still be wider than the view); any other piece moves whole to the next
// line. Both parts keep the piece's font and selection.
bool TMathArabView::splitToFit(int i, int room, bool startsLine) {
  auto* box = dynamic_cast<TTextMath*>(Boxes[i].get());
  if (!box) return false;
  const QString& t = box->Text;
  // Cuts just after a blank that leave something visible after them. Letters
  // are at least two pixels wide (only marks are narrower), which bounds the
  // prefixes worth measuring.
  const int limit = std::min<qsizetype>(t.size() - 1, qsizetype(room) / 2 + 64);
  std::vector<int> cuts;
  for (int p = 1; p <= limit; ++p)
    if (t[p - 1] == QLatin1Char(' ') && t[p] != QLatin1Char(' ')) cuts.push_back(p);
  if (cuts.empty()) {
    if (!startsLine) return false;
    const int p = int(t.indexOf(QLatin1Char(' ')));
    if (p < 0) return false;
    int q = p;
    while (q < t.size() && t[q] == QLatin1Char(' '))
      ++q;
    if (q >= t.size()) return false;
    cuts.push_back(q);
  }
  QFontMetrics fm(toQFont(box->TextFont, dpi()));
  int lo = 0, hi = int(cuts.size()) - 1, best = -1;
  while (lo <= hi) { // the longest prefix that fits
    const int mid = (lo + hi) / 2;
    if (fm.horizontalAdvance(t.left(cuts[mid])) < room) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (best < 0) {
    if (!startsLine) return false;
    best = 0;
  }
  const int cut = cuts[best];
  auto head = std::make_unique<TTextMath>(t.left(cut), box->TextFont, dpi());
  // The rest of a long paragraph is measured only once it is short enough
  // to be placed, so wrapping stays linear in the length of the text.
  const bool longTail = t.size() - cut > limit;
  auto tail = std::make_unique<TTextMath>(t.mid(cut), box->TextFont, dpi(), !longTail);
  head->NewLine = box->NewLine;
  head->Selected = tail->Selected = box->Selected;
  head->RightToLeft = tail->RightToLeft = box->RightToLeft;
  Boxes[i] = std::move(head);
  Boxes.insert(Boxes.begin() + i + 1, std::move(tail));
  if (SelectStart_ > i) ++SelectStart_;
  if (SelectEnd_ > i) ++SelectEnd_;
  return true;
}

void TMathArabView::buildLines() {
  Lignes.clear();
  const int width = viewport()->width();
  const int room = width - Marge.Left - Marge.Right;
  int i = 0;
  int top = Marge.Top;
  while (i < int(Boxes.size())) {
    TLigneArab line;
    line.Alignment = AlignView_;
    line.First = i;
    if (Boxes[i]->Width >= room && !splitToFit(i, room, true))
      if (auto* t = dynamic_cast<TTextMath*>(Boxes[i].get());
          t && t->Width == TTextMath::kUnmeasured)
        t->measure(dpi());
    int sum = Boxes[i]->Width;
    int ascent = Boxes[i]->Ascent;
    int descent = Boxes[i]->Height - Boxes[i]->Ascent;
    int tallest = Boxes[i]->Height;
    ++i;
    while (i < int(Boxes.size()) && !Boxes[i]->NewLine) {
      if (sum + Boxes[i]->Width + Marge.Left + Marge.Right >= width &&
          (!splitToFit(i, room - sum, false) ||
           sum + Boxes[i]->Width + Marge.Left + Marge.Right >= width))
        break;
      sum += Boxes[i]->Width;
      ascent = std::max(ascent, Boxes[i]->Ascent);
      descent = std::max(descent, Boxes[i]->Height - Boxes[i]->Ascent);
      tallest = std::max(tallest, Boxes[i]->Height);
      ++i;
    }
    line.Last = i - 1;
    line.Ascent = ascent;
    // Boxes stand on one baseline: a short box with a deep descent and a
    // tall one with a small descent need more than the tallest box.
    line.Height = EspaceVert_ + std::max(tallest, ascent + descent);
    line.Top = top;
    line.Bottom = top + line.Height;
    top += EspaceVert_ + line.Height;
    Lignes.push_back(line);
  }
  int sum = 0;
  for (const TLigneArab& l : Lignes)
    sum += l.Height;
  TextHeight_ = sum + Marge.Top + Marge.Bottom + 2;
  if (Lignes.size() >= 2) TextHeight_ += EspaceVert_ * int(Lignes.size());
}

void TMathArabView::updateScroll() {
  const int viewH = viewport()->height();
  QScrollBar* bar = verticalScrollBar();
  int s = bar->value();
  const int d = TextHeight_ - viewH;
  int m = d / kScrollStep;
  if (d % kScrollStep != 0) ++m;
  if (s > 0) {
    if (m < s - 1) s = 0;
    if (s * kScrollStep + viewH >= TextHeight_) s = std::max(0, m);
  }
  bar->blockSignals(true);
  bar->setRange(0, TextHeight_ / kScrollStep);
  bar->setPageStep(std::max(1, viewH / kScrollStep));
  bar->setValue(s);
  bar->blockSignals(false);
}

void TMathArabView::Relayout() {
  if (InRelayout_) return;
  InRelayout_ = true;
  buildLines();
  if (AutoHeight_) {
    const int h = std::max(TextHeight_, kMinAutoHeight);
    if (height() != h) {
      setFixedHeight(h);
      buildLines(); // the new height may bring or take a scroll bar's width
    }
    if (OnHeightChange) OnHeightChange(this, width(), h);
  }
  updateScroll();
  render();
  InRelayout_ = false;
}

int TMathArabView::ScrollPos() const {
  return verticalScrollBar()->value();
}

void TMathArabView::setScrollPos(int steps) {
  verticalScrollBar()->setValue(steps);
}

void TMathArabView::scrollContentsBy(int, int) {
  render();
  fireSelect();
}

namespace {
// Direction of a box for ordering a line: +1 left to right (formulas, Latin
// text), -1 right to left (Arabic text), 0 neither (blanks, numbers, signs).
int boxDirection(const TBoxMath& box, bool rightToLeft) {
  const auto* t = dynamic_cast<const TTextMath*>(&box);
  if (!t) return 1;
  bool latin = false, arabic = false;
  for (QChar c : t->Text) {
    const QChar::Direction d = c.direction();
    latin = latin || d == QChar::DirL;
    arabic = arabic || d == QChar::DirR || d == QChar::DirAL;
  }
  if (!latin && !arabic) return 0;
  return directionOf(t->Text, rightToLeft) == Qt::RightToLeft ? -1 : 1;
}
} // namespace

// The boxes of a line flow in the view's direction; consecutive boxes of the
// other direction (a French phrase split by a style change, a phrase followed
// by a formula inside Arabic text) keep their own order as one block, as the
// bidirectional algorithm orders runs. Boxes without letters between two
// boxes of one direction join them.
void TMathArabView::placeLine(const TLigneArab& line, int width) {
  const bool rtl = line.Alignment == Droite;
  const int lineDir = rtl ? -1 : 1;
  const int first = line.First, last = line.Last;
  std::vector<int> dir(last - first + 1);
  for (int b = first; b <= last; ++b)
    dir[b - first] = boxDirection(*Boxes[b], rtl);
  for (int k = 0; k < int(dir.size()); ++k) {
    if (dir[k] != 0) continue;
    int before = 0, after = 0;
    for (int j = k - 1; j >= 0 && before == 0; --j)
      before = dir[j];
    for (int j = k + 1; j < int(dir.size()) && after == 0; ++j)
      after = dir[j];
    dir[k] = before != 0 && before == after ? before : lineDir;
  }
  int x = rtl ? width - Marge.Right : Marge.Left;
  for (int b = first; b <= last;) {
    int e = b;
    if (dir[b - first] != lineDir)
      while (e < last && dir[e + 1 - first] != lineDir)
        ++e;
    int runWidth = 0;
    for (int k = b; k <= e; ++k)
      runWidth += Boxes[k]->Width;
    // The run occupies [left, left + runWidth); inside it the boxes go the
    // run's way.
    const int left = rtl ? x - runWidth : x;
    const bool inward = (dir[b - first] == 1); // left to right inside the run
    int cx = inward ? left : left + runWidth;
    for (int k = b; k <= e; ++k) {
      TBoxMath& box = *Boxes[k];
      if (!inward) cx -= box.Width;
      box.X = cx;
      if (inward) cx += box.Width;
    }
    x = rtl ? left : left + runWidth;
    b = e + 1;
  }
}

void TMathArabView::render() {
  const QSize size = viewport()->size().expandedTo(QSize(1, 1));
  const QImage::Format wanted = toImageFormat(PixelFormat_);
  // Drawn at the screen's ratio; every position below stays logical.
  const qreal ratio = PictureRatio();
  QImage img(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)),
             paintable(wanted) ? wanted : QImage::Format_RGB32);
  img.setDevicePixelRatio(ratio);
  img.fill(Qt::white);
  for (auto& box : Boxes)
    if (box->Ratio != ratio) box->setRatio(ratio);
  const int offset = ScrollPos() * kScrollStep;
  {
    Canvas canvas(&img);
    const int w = size.width();
    for (TLigneArab& line : Lignes) {
      const int top = line.Top - offset;
      if (top + line.Height < 0 || top >= size.height()) {
        for (int b = line.First; b <= line.Last; ++b)
          Boxes[b]->Rect = QRect();
        continue;
      }
      const int baseline = top + line.Ascent;
      placeLine(line, w);
      for (int b = line.First; b <= line.Last; ++b) {
        TBoxMath& box = *Boxes[b];
        box.Y = baseline - box.Ascent;
        box.Rect = QRect(box.X, box.Y, box.Width, box.Height);
        if (auto* t = dynamic_cast<TTextMath*>(&box)) t->RightToLeft = line.Alignment == Droite;
        box.draw(canvas, box.X, box.Y);
      }
    }
    QPainter* p = canvas.painter();
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (const auto& box : Boxes)
      if (box->Selected && !box->Rect.isEmpty()) p->fillRect(box->Rect, Qt::white);
  }
  Picture_ = paintable(wanted) ? std::move(img) : img.convertToFormat(wanted);
  viewport()->update();
}

qreal TMathArabView::PictureRatio() const {
  return PictureRatio_ > 0 ? PictureRatio_ : viewport()->devicePixelRatioF();
}

void TMathArabView::setPictureRatio(qreal ratio) {
  PictureRatio_ = ratio;
  Relayout();
}

void TMathArabView::paintEvent(QPaintEvent*) {
  // Moved to a screen of another ratio: drawn again for it.
  if (Picture_.devicePixelRatio() != PictureRatio()) Relayout();
  QPainter painter(viewport());
  painter.drawImage(0, 0, Picture_);
}

void TMathArabView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Relayout();
}

// ---------------------------------------------------------------- properties

void TMathArabView::setPixelFormat(TPixelFormat f) {
  if (f == PixelFormat_) return;
  PixelFormat_ = f;
  Relayout();
}

void TMathArabView::setMarge(const TMarge& m) {
  Marge = m;
  Relayout();
}

void TMathArabView::setEspaceVert(int v) {
  if (v == EspaceVert_) return;
  EspaceVert_ = v;
  Relayout();
}

void TMathArabView::setAlignView(TAlignView a) {
  if (a == AlignView_) return;
  AlignView_ = a;
  Relayout();
}

void TMathArabView::setFontInitial(const Font& f) {
  FontInitial_ = f;
  if (Boxes.empty()) Current_ = f;
}

void TMathArabView::setCanSelect(bool v) {
  CanSelect_ = v;
  viewport()->setCursor(v ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void TMathArabView::setAutoHeight(bool v) {
  AutoHeight_ = v;
  InRelayout_ = true; // the size changes below must not relayout on their own
  setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
  if (v) {
    buildLines();
    setFixedHeight(TextHeight_);
  } else {
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
  }
  buildLines();
  updateScroll();
  render();
  InRelayout_ = false;
}

// ---------------------------------------------------------------- selection

void TMathArabView::fireSelect() {
  if (OnSelectChange) OnSelectChange(this, SelectStart_, SelectEnd_, FirstVisible(), LastVisible());
}

void TMathArabView::SelectRange(int from, int to, bool clearFirst) {
  const int n = int(Boxes.size());
  if (n == 0) return;
  from = std::clamp(from, 0, n - 1);
  to = std::clamp(to, 0, n - 1);
  if (clearFirst)
    for (auto& b : Boxes)
      b->Selected = false;
  for (int i = std::min(from, to); i <= std::max(from, to); ++i)
    Boxes[i]->Selected = true;
  SelectStart_ = from;
  SelectEnd_ = to;
  render();
  fireSelect();
}

void TMathArabView::SelectAll() {
  if (CanSelect_ && !Boxes.empty()) SelectRange(0, int(Boxes.size()) - 1, true);
}

void TMathArabView::Deselect() {
  for (auto& b : Boxes)
    b->Selected = false;
  SelectStart_ = -2;
  SelectEnd_ = -1;
  render();
  fireSelect();
}

int TMathArabView::SelectedCount() const {
  const int n =
      int(std::count_if(Boxes.begin(), Boxes.end(), [](const auto& b) { return b->Selected; }));
  return n == 0 ? -1 : n;
}

QString TMathArabView::SelectedText() const {
  QString out;
  for (const auto& b : Boxes) {
    if (!b->Selected) continue;
    if (b->NewLine && !out.isEmpty()) out += QLatin1Char('\n');
    if (auto* t = dynamic_cast<const TTextMath*>(b.get()))
      out += t->Text;
    else if (auto* f = dynamic_cast<const TDirectMath*>(b.get()))
      out += f->direct().formula();
  }
  return out;
}

int TMathArabView::FirstVisible() const {
  const int offset = ScrollPos() * kScrollStep;
  for (const TLigneArab& l : Lignes)
    if (l.Top + l.Height - offset > 0) return l.First;
  return -1;
}

int TMathArabView::LastVisible() const {
  const int offset = ScrollPos() * kScrollStep;
  int last = -1;
  for (const TLigneArab& l : Lignes)
    if (l.Top - offset < viewport()->height()) last = l.Last;
  return last;
}

int TMathArabView::BoxAt(QPoint p) const {
  if (Lignes.empty()) return -1;
  const QSize size = viewport()->size();
  p.setX(std::clamp(p.x(), Marge.Left, std::max(Marge.Left, size.width() - Marge.Right - 1)));
  p.setY(std::clamp(p.y(), Marge.Top, std::max(Marge.Top, size.height() - Marge.Bottom - 1)));
  const int y = p.y() + ScrollPos() * kScrollStep;
  // The line at that height (the nearest one above a gap), then the box of
  // that line nearest to x.
  const TLigneArab* line = &Lignes.front();
  for (const TLigneArab& l : Lignes)
    if (l.Top <= y) line = &l;
  int best = line->First;
  int bestDistance = INT_MAX;
  for (int b = line->First; b <= line->Last; ++b) {
    const TBoxMath& box = *Boxes[b];
    const int left = box.X, right = box.X + box.Width;
    const int d = p.x() < left ? left - p.x() : (p.x() >= right ? p.x() - right + 1 : 0);
    if (d < bestDistance) {
      bestDistance = d;
      best = b;
    }
  }
  return best;
}

void TMathArabView::extendTo(QPoint p) {
  const int b = BoxAt(p);
  if (b < 0 || Anchor_ < 0) return;
  SelectRange(Anchor_, b, true);
}

void TMathArabView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !CanSelect_) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  Pressing_ = true;
  Moved_ = false;
  Anchor_ = BoxAt(event->position().toPoint());
  if (Anchor_ >= 0) SelectRange(Anchor_, Anchor_, true);
}

void TMathArabView::mouseMoveEvent(QMouseEvent* event) {
  if (!Pressing_ || !(event->buttons() & Qt::LeftButton)) return;
  Moved_ = true;
  const QPoint p = event->position().toPoint();
  if (p.y() <= kEdgeScroll && ScrollPos() > 0)
    setScrollPos(ScrollPos() - 1);
  else if (p.y() >= viewport()->height() - kEdgeScroll &&
           ScrollPos() < verticalScrollBar()->maximum())
    setScrollPos(ScrollPos() + 1);
  extendTo(p);
}

void TMathArabView::mouseReleaseEvent(QMouseEvent* event) {
  if (!Pressing_ || event->button() != Qt::LeftButton) return;
  Pressing_ = false;
  if (!Moved_) Deselect();
  if (OnClick) OnClick(this);
}

void TMathArabView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    Pressing_ = false;
    SelectAll();
    if (OnDblClick) OnDblClick(this);
  }
}

void TMathArabView::contextMenuEvent(QContextMenuEvent* event) {
  if (!PopupMenu) {
    QAbstractScrollArea::contextMenuEvent(event);
    return;
  }
  Pressing_ = false;
  // The click that closes the menu is taken by the menu itself, so it never
  // starts a selection here.
  PopupMenu->exec(event->globalPos());
}
