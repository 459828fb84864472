/*
 * Tests a scrolling Qt view that reads a commentary with tags into text and formula boxes, breaks
 * the boxes into lines within the viewport width, places them left or right by their script's
 * direction, and draws them into a picture. The fixture shows a 300×200 view, because layout and
 * rendering use the viewport's real size. It also resets the shared math settings before and after
 * each test. Each test drives the view only through its public calls, then checks boxes, lines,
 * scroll position, selection events or picture pixels.
 */
#include "unitMathView.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A reference dynamic_cast throws std::bad_cast when box i is not a text box, so a box of the
// wrong kind makes the test fail instead of reading the wrong type.
const TTextMath& text(const TMathArabView& v, int i) {
  return dynamic_cast<const TTextMath&>(v.Box(i));
}

class MathViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Math settings are shared by every view and formula, so each test starts from the same base
    // and leaves nothing behind for the next one.
    resetMathSettings();
    view.resize(300, 200);
    view.show();
  }
  void TearDown() override { resetMathSettings(); }
  // Columns of the picture holding anything but the white background.
  QRect inked() const {
    // Each non-white pixel is joined into one bounding rectangle; a picture that is all white
    // gives an empty QRect.
    const QImage& img = view.Picture();
    QRect r;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixelColor(x, y) != QColor(Qt::white)) r |= QRect(x, y, 1, 1);
    return r;
  }
  TMathArabView view;
};

TEST_F(MathViewTest, Defaults) {
  EXPECT_EQ(view.Marge, (TMarge{6, 20, 6, 6}));
  EXPECT_EQ(view.EspaceVert(), 3);
  // -2 and -1 are the view's "nothing selected" markers, the values that Clear and Deselect also
  // restore.
  EXPECT_EQ(view.SelectStart(), -2);
  EXPECT_EQ(view.SelectEnd(), -1);
  // SelectedCount counts boxes marked Selected and turns a count of 0 into -1.
  EXPECT_EQ(view.SelectedCount(), -1);
  EXPECT_EQ(view.AlignView(), Gauche);
  EXPECT_TRUE(view.CanSelect());
  EXPECT_FALSE(view.AutoHeight());
  EXPECT_EQ(view.PixelFormat(), pf24bit);
  EXPECT_EQ(view.viewport()->cursor().shape(), Qt::IBeamCursor);
  view.setCanSelect(false);
  EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MathViewTest, ReaderStylesAndPieces) {
  // Trace: "<b>" pushes true onto the bold stack, and the empty text before it adds no box. "</b>"
  // flushes "un" while bold is on, then pops. " deux" follows with the initial font.
  view.AddRichText(QStringLiteral("<b>un</b> deux"), true);
  ASSERT_EQ(view.BoxCount(), 2);
  EXPECT_EQ(text(view, 0).Text, QStringLiteral("un"));
  EXPECT_TRUE(text(view, 0).TextFont.Bold);
  EXPECT_EQ(text(view, 1).Text, QStringLiteral(" deux"));
  EXPECT_FALSE(text(view, 1).TextFont.Bold);
  EXPECT_EQ(text(view, 1).TextFont, view.FontInitial());

  // An opened italic lasts to the end; a closing tag without opening changes nothing.
  view.AddRichText(QStringLiteral("<i>a"), true);
  ASSERT_EQ(view.BoxCount(), 1);
  EXPECT_TRUE(text(view, 0).TextFont.Italic);
  EXPECT_TRUE(view.CurrentFont().Italic);
  // The clear empties the boxes, so the current font goes back to the initial one. The bold stack
  // keeps its base entry because a pop needs more than one entry.
  view.AddRichText(QStringLiteral("</b>mot"), true);
  ASSERT_EQ(view.BoxCount(), 1);
  EXPECT_EQ(text(view, 0).TextFont, view.FontInitial());

  // Nested and blank-padded tags.
  view.AddRichText(QStringLiteral("< b >g<i>gi</ i >g</b>n"), true);
  ASSERT_EQ(view.BoxCount(), 4);
  EXPECT_TRUE(text(view, 1).TextFont.Bold && text(view, 1).TextFont.Italic);
  EXPECT_TRUE(text(view, 2).TextFont.Bold && !text(view, 2).TextFont.Italic);
  EXPECT_FALSE(text(view, 3).TextFont.Bold);

  // What is not a tag stays text.
  view.AddRichText(QStringLiteral("x < 3 et y > 2"), true);
  ASSERT_EQ(view.BoxCount(), 1);
  EXPECT_EQ(text(view, 0).Text, QStringLiteral("x < 3 et y > 2"));
}

TEST_F(MathViewTest, ReaderFormulasAndBreaks) {
  view.AddRichText(QStringLiteral("x = <$>rac(x)</$> <br>fin"), true);
  ASSERT_EQ(view.BoxCount(), 4);
  // Kind 0 marks a text box and Kind 2 a formula box built from the text between "<$>" and "</$>",
  // trimmed.
  EXPECT_EQ(view.Box(0).Kind, 0);
  EXPECT_EQ(text(view, 0).Text, QStringLiteral("x = "));
  EXPECT_EQ(view.Box(1).Kind, 2);
  const auto& f = dynamic_cast<const TDirectMath&>(view.Box(1));
  EXPECT_EQ(f.direct().formula(), QStringLiteral("rac(x)"));
  EXPECT_TRUE(f.direct().markup().contains(QStringLiteral("\\sqrt")));
  EXPECT_EQ(text(view, 2).Text, QStringLiteral(" "));
  EXPECT_EQ(text(view, 3).Text, QStringLiteral("fin"));
  // A "<br>" sets a pending flag that goes to the next box made, here "fin", and that box starts
  // the second line.
  EXPECT_TRUE(view.Box(3).NewLine);
  EXPECT_FALSE(view.Box(1).NewLine);
  EXPECT_EQ(view.LineCount(), 2);

  view.AddRichText(QStringLiteral("a<br>b"), true);
  ASSERT_EQ(view.BoxCount(), 2);
  EXPECT_EQ(view.LineCount(), 2);
  EXPECT_EQ(view.Line(1).First, 1);

  // A formula right after a break starts the new line too; returns in the
  // text are breaks.
  view.AddRichText(QStringLiteral("a<br><$>x^2</$>\nb"), true);
  ASSERT_EQ(view.BoxCount(), 3);
  EXPECT_TRUE(view.Box(1).NewLine);
  EXPECT_TRUE(view.Box(2).NewLine);
  EXPECT_EQ(view.LineCount(), 3);

  // Appending without clearing keeps the boxes.
  view.AddRichText(QStringLiteral("c"), false);
  EXPECT_EQ(view.BoxCount(), 4);
  // An empty string splits into a single empty line, and a first or last empty line adds no box.
  view.AddText(QString(), false);
  EXPECT_EQ(view.BoxCount(), 4);
  view.AddFormula(QStringLiteral("1/x"), false);
  EXPECT_EQ(view.BoxCount(), 5);
  view.Clear();
  EXPECT_EQ(view.BoxCount(), 0);
  EXPECT_EQ(view.LineCount(), 0);
}

TEST_F(MathViewTest, UnderlineIsDrawn) {
  view.AddRichText(QStringLiteral("<u>mot</u>"), true);
  ASSERT_EQ(view.BoxCount(), 1);
  EXPECT_TRUE(text(view, 0).TextFont.Underline);
  // Somewhere below the baseline a row is inked across most of the word.
  const TBoxMath& b = view.Box(0);
  const QImage& img = view.Picture();
  int best = 0;
  // Rows are scanned from the baseline (Y + Ascent) to two pixels under the box, counting
  // non-white pixels within the box's width.
  for (int y = b.Y + b.Ascent; y < b.Y + b.Height + 2; ++y) {
    int run = 0;
    for (int x = b.X; x < b.X + b.Width; ++x)
      if (img.pixelColor(x, y) != QColor(Qt::white)) ++run;
    best = std::max(best, run);
  }
  EXPECT_GE(best, b.Width * 3 / 4);
}

TEST_F(MathViewTest, LinesBreakAtTheWidth) {
  // Both side margins total 20, which is the 20 in the loop below.
  view.Marge = TMarge{10, 10, 6, 6};
  for (int i = 0; i < 12; ++i)
    view.AddText(QStringLiteral("mot "), false);
  const int w = view.Box(0).Width;
  ASSERT_GT(w, 0);
  const int width = view.viewport()->width();
  // A line takes boxes while their widths and both margins stay below the width.
  int perLine = 1;
  // This mirrors buildLines: box k+1 joins while (k+1)·w + 20 < width. For example, w = 25 and
  // width = 283 give 10 boxes per line.
  while ((perLine + 1) * w + 20 < width)
    ++perLine;
  ASSERT_LT(perLine, 12);
  EXPECT_EQ(view.Line(0).First, 0);
  EXPECT_EQ(view.Line(0).Last, perLine - 1);
  EXPECT_EQ(view.Line(1).First, perLine);
  EXPECT_EQ(view.LineCount(), (12 + perLine - 1) / perLine);
  // Narrower: more lines; a box wider than the view still gets a line.
  view.resize(60, 200);
  EXPECT_GT(view.LineCount(), (12 + perLine - 1) / perLine);
  // The room is now negative, so every box starts its own line. Splitting needs something after
  // the blank, so each "mot " stays whole, giving 12 lines.
  view.resize(5, 200);
  EXPECT_EQ(view.LineCount(), 12);
}

TEST_F(MathViewTest, LongSentencesWrapAtBlanks) {
  const QString sentence =
      QStringLiteral("\u0646\u0639\u062a\u0628\u0631 \u0627\u0644\u062f\u0627\u0644\u0629 "
                     "\u0627\u0644\u0639\u062f\u062f\u064a\u0629 une phrase assez longue pour "
                     "ne pas tenir sur une seule ligne de la vue ");
  for (TAlignView align : {Gauche, Droite}) {
    view.setAlignView(align);
    view.AddRichText(QStringLiteral("<b>") + sentence + QStringLiteral("</b><$>x^2</$>fin"), true);
    ASSERT_GT(view.LineCount(), 2);
    const int width = view.viewport()->width();
    QString joined;
    for (int l = 0; l < view.LineCount(); ++l) {
      int sum = 0;
      for (int b = view.Line(l).First; b <= view.Line(l).Last; ++b)
        sum += view.Box(b).Width;
      // Once pieces are cut at blanks, no line's boxes plus both margins reach the width.
      EXPECT_LT(sum + view.Marge.Left + view.Marge.Right, width) << l;
    }
    // The last two boxes are the formula and "fin". Every box before them is a bold piece of the
    // sentence, so joining them rebuilds the sentence only if no cut drops or repeats a character.
    for (int b = 0; b < view.BoxCount() - 2; ++b) {
      EXPECT_TRUE(text(view, b).TextFont.Bold);
      joined += text(view, b).Text;
    }
    EXPECT_EQ(joined, sentence); // nothing lost, nothing repeated
    EXPECT_EQ(view.Box(view.BoxCount() - 2).Kind, 2);
  }
  // A long paragraph wraps in time linear in its length.
  QString paragraph;
  for (int k = 0; k < 20000; ++k)
    paragraph += QStringLiteral("mot%1 ").arg(k % 10);
  // splitToFit measures only prefixes up to room/2 + 64 characters. A long tail stays unmeasured
  // (kUnmeasured) until it starts a line, where it is split again or measured.
  view.AddText(paragraph, true);
  EXPECT_GT(view.LineCount(), 250);
  int total = 0;
  for (int b = 0; b < view.BoxCount(); ++b) {
    total += text(view, b).Text.size();
    // Every box either starts a line or follows one on it, so buildLines has measured it; no width
    // stays at kUnmeasured.
    EXPECT_LT(view.Box(b).Width, TTextMath::kUnmeasured);
  }
  EXPECT_EQ(total, paragraph.size());
  // A word wider than the view keeps a line of its own.
  view.AddText(QString(200, QLatin1Char('m')) + QStringLiteral(" b"), true);
  EXPECT_EQ(view.BoxCount(), 2);
  EXPECT_EQ(view.LineCount(), 2);
}

TEST_F(MathViewTest, LeftToRightAndRightToLeftPlacement) {
  const QString arabic = QStringLiteral("\u0627\u0644\u062f\u0627\u0644\u0629 ");
  view.AddRichText(QStringLiteral("un deux<$>x^2</$>"), true);
  const int width = view.viewport()->width();
  EXPECT_EQ(view.Box(0).X, view.Marge.Left);
  EXPECT_EQ(view.Box(1).X, view.Box(0).X + view.Box(0).Width);

  // With right alignment the first box's right edge is placed at width − Marge.Right.
  view.Marge.Right = 6;
  view.setAlignView(Droite);
  // The formula's direction (+1) differs from the line's (−1). As a run of one, it sits between
  // the two Arabic pieces.
  view.AddRichText(arabic + QStringLiteral("<$>x^2</$>") + arabic, true);
  // The first box stands at the right, the next ones to its left.
  ASSERT_EQ(view.BoxCount(), 3);
  EXPECT_EQ(view.Box(0).X + view.Box(0).Width, width - 6);
  EXPECT_EQ(view.Box(1).X + view.Box(1).Width, view.Box(0).X);
  EXPECT_EQ(view.Box(2).X + view.Box(2).Width, view.Box(1).X);
  // The ink may fall short of a box's edge by a few pixels of side bearing, hence the 4-pixel
  // tolerance.
  EXPECT_LE(inked().right(), width - 6);
  EXPECT_GE(inked().right(), width - 6 - 4);
}

TEST_F(MathViewTest, RunsOfTheOtherDirectionKeepTheirOrder) {
  const int width = view.viewport()->width();
  view.setAlignView(Droite);
  // Arabic, then a French phrase in two styles followed by a formula: the
  // phrase and the formula read left to right, to the left of the Arabic.
  view.AddRichText(QStringLiteral("\u0644\u062f\u064a\u0646\u0627 <i>Remarque :</i> la "
                                  "fonction<$>x^2</$> \u0641\u0642\u0637"),
                   true);
  ASSERT_EQ(view.LineCount(), 1);
  // The boxes are Arabic (−1), "Remarque :" (+1), " la fonction" (+1), the formula (+1) and Arabic
  // (−1). Boxes 1 to 3 form one left-to-right run, placed left of box 0, and box 4 goes left of
  // that run.
  ASSERT_EQ(view.BoxCount(), 5);
  EXPECT_EQ(view.Box(0).X + view.Box(0).Width, width - view.Marge.Right);
  EXPECT_EQ(view.Box(3).X + view.Box(3).Width, view.Box(0).X); // the run ends at the Arabic
  EXPECT_EQ(view.Box(1).X + view.Box(1).Width, view.Box(2).X);
  EXPECT_EQ(view.Box(2).X + view.Box(2).Width, view.Box(3).X);
  EXPECT_EQ(view.Box(4).X + view.Box(4).Width, view.Box(1).X);
  // Left to right: an Arabic sentence in two styles keeps its own order.
  view.setAlignView(Gauche);
  view.AddRichText(QStringLiteral("f : <b>\u0627\u0644\u062f\u0627\u0644\u0629</b> "
                                  "\u0627\u0644\u0645\u0639\u0631\u0641\u0629"),
                   true);
  // Boxes 1 and 2 are both right-to-left, so they form one run placed after "f : ", with box 2 to
  // the left of box 1.
  ASSERT_EQ(view.BoxCount(), 3);
  EXPECT_EQ(view.Box(0).X, view.Marge.Left);
  EXPECT_EQ(view.Box(2).X, view.Box(0).X + view.Box(0).Width);
  EXPECT_EQ(view.Box(1).X, view.Box(2).X + view.Box(2).Width);
}

TEST_F(MathViewTest, FormulasSitOnTheTextBaseline) {
  view.AddRichText(QStringLiteral("aire <$>x^2/2</$> et <$>rac(x)</$> fin"), true);
  ASSERT_EQ(view.LineCount(), 1);
  // render sets each box's Y to the baseline minus its Ascent.
  const int baseline = view.Line(0).Top + view.Line(0).Ascent;
  for (int i = 0; i < view.BoxCount(); ++i)
    EXPECT_EQ(view.Box(i).Y + view.Box(i).Ascent, baseline) << i;
  // The line holds its boxes whole.
  for (int i = 0; i < view.BoxCount(); ++i) {
    EXPECT_GE(view.Box(i).Y, view.Line(0).Top);
    // Line height is the vertical spacing plus the larger of the tallest box and the deepest
    // ascent plus the deepest descent, so every box fits between Top and Bottom.
    EXPECT_LE(view.Box(i).Y + view.Box(i).Height, view.Line(0).Bottom);
  }
}

TEST_F(MathViewTest, TextHeight) {
  const TMarge& m = view.Marge;
  // With no lines, TextHeight is just both margins plus 2.
  EXPECT_EQ(view.TextHeight(), m.Top + m.Bottom + 2);
  view.AddText(QStringLiteral("un"), true);
  const int h1 = view.Line(0).Height;
  EXPECT_EQ(h1, view.EspaceVert() + view.Box(0).Height);
  EXPECT_EQ(view.TextHeight(), h1 + m.Top + m.Bottom + 2);
  view.AddRichText(QStringLiteral("<br>deux"), false);
  ASSERT_EQ(view.LineCount(), 2);
  EXPECT_EQ(view.Line(1).Top, view.Line(0).Top + view.EspaceVert() + h1);
  EXPECT_EQ(view.TextHeight(),
            h1 + view.Line(1).Height + m.Top + m.Bottom + 2 + 2 * view.EspaceVert());
  view.setEspaceVert(10);
  EXPECT_EQ(view.Line(0).Height, 10 + view.Box(0).Height);
}

TEST_F(MathViewTest, AutoHeight) {
  int heightEvents = 0;
  int lastH = 0;
  view.OnHeightChange = [&](QObject*, int, int h) {
    ++heightEvents;
    lastH = h;
  };
  // setAutoHeight fixes the height without going through Relayout, so no height event fires yet.
  view.setAutoHeight(true);
  EXPECT_EQ(view.height(), view.Marge.Top + view.Marge.Bottom + 2);
  EXPECT_EQ(heightEvents, 0);
  view.AddText(QStringLiteral("un"), true);
  // Relayout under auto height clamps to a minimum and calls OnHeightChange on every pass, even
  // when the height is unchanged.
  EXPECT_EQ(view.height(), std::max(34, view.TextHeight()));
  EXPECT_GE(view.height(), 34);
  EXPECT_EQ(heightEvents, 1);
  EXPECT_EQ(lastH, view.height());
  for (int i = 0; i < 10; ++i)
    view.AddRichText(QStringLiteral("<br>ligne"), false);
  EXPECT_EQ(view.height(), view.TextHeight());
  EXPECT_GT(view.height(), 100);
}

TEST_F(MathViewTest, ScrollingInStepsOfTen) {
  for (int i = 0; i < 40; ++i)
    view.AddRichText(QStringLiteral("<br>ligne"), false);
  ASSERT_GT(view.TextHeight(), 400);
  // The range is counted in steps of 10 pixels (kScrollStep).
  EXPECT_EQ(view.verticalScrollBar()->maximum(), view.TextHeight() / 10);
  int events = 0;
  view.OnSelectChange = [&](QObject*, int, int, int, int) { ++events; };
  const int firstBefore = view.FirstVisible();
  view.setScrollPos(10);
  // The scroll bar's change reaches scrollContentsBy, which redraws and fires the selection event
  // once.
  EXPECT_EQ(events, 1);
  EXPECT_GT(view.FirstVisible(), firstBefore);
  // After a relayout, a position just past the end is pulled back to the
  // end; one far past it goes back to the top.
  const int d = view.TextHeight() - view.viewport()->height();
  // m is the number of steps needed to reach the end, rounded up; for example, d = 437 gives m =
  // 44.
  const int m = d / 10 + (d % 10 != 0 ? 1 : 0);
  view.setScrollPos(m + 1);
  view.Relayout();
  // Position 45 is not beyond m + 1 but shows past the end, so updateScroll pulls it back to 44.
  EXPECT_EQ(view.ScrollPos(), m);
  view.setScrollPos(m + 2);
  view.Relayout();
  // Position 46 exceeds m + 1, so it resets to 0.
  EXPECT_EQ(view.ScrollPos(), 0);
  view.setScrollPos(5);
  view.Relayout();
  EXPECT_EQ(view.ScrollPos(), 5);
}

TEST_F(MathViewTest, SelectionApi) {
  view.AddRichText(QStringLiteral("a <b>b</b> c <$>x</$> d"), true);
  const int n = view.BoxCount();
  int s0 = 0, s1 = 0, events = 0;
  view.OnSelectChange = [&](QObject*, int a, int b, int, int) {
    s0 = a;
    s1 = b;
    ++events;
  };
  // Boxes 1 to 3 become selected, but the start and end are kept in the order given (3, 1).
  view.SelectRange(3, 1, true);
  EXPECT_EQ(view.SelectedCount(), 3);
  EXPECT_EQ(s0, 3);
  EXPECT_EQ(s1, 1);
  // Both ends are clamped to 0 … n − 1.
  view.SelectRange(-5, 100, true);
  EXPECT_EQ(view.SelectStart(), 0);
  EXPECT_EQ(view.SelectEnd(), n - 1);
  view.Deselect();
  EXPECT_EQ(view.SelectedCount(), -1);
  EXPECT_EQ(view.SelectStart(), -2);
  view.setCanSelect(false);
  view.SelectAll();
  // When selection is off, SelectAll returns before SelectRange, so no fourth event fires.
  EXPECT_EQ(view.SelectedCount(), -1);
  EXPECT_EQ(events, 3);
}

TEST_F(MathViewTest, MouseSelection) {
  for (int i = 0; i < 5; ++i)
    view.AddText(QStringLiteral("mot "), false);
  QWidget* vp = view.viewport();
  auto centre = [&](int i) { return view.Box(i).Rect.center(); };
  // A press sets the anchor box and selects only that box.
  QTest::mousePress(vp, Qt::LeftButton, {}, centre(1));
  EXPECT_EQ(view.SelectedCount(), 1);
  QTest::mouseMove(vp, centre(3));
  // QTest's move carries no buttons; send one with the left button held.
  QMouseEvent move(QEvent::MouseMove, centre(3), vp->mapToGlobal(centre(3)), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(vp, &move);
  EXPECT_EQ(view.SelectStart(), 1);
  EXPECT_EQ(view.SelectEnd(), 3);
  EXPECT_EQ(view.SelectedCount(), 3);
  EXPECT_TRUE(view.SelectedText().startsWith(QStringLiteral("mot mot mot")));
  // After a move, the release keeps the selection; only a release without a move calls Deselect.
  QTest::mouseRelease(vp, Qt::LeftButton, {}, centre(3));
  EXPECT_EQ(view.SelectedCount(), 3);
  // Inverted pixels where a box is selected.
  EXPECT_NE(view.Picture().pixelColor(view.Box(2).Rect.topLeft()), QColor(Qt::white));

  // A click without moving clears the selection.
  QTest::mousePress(vp, Qt::LeftButton, {}, centre(0));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, centre(0));
  EXPECT_EQ(view.SelectedCount(), -1);
  // A double click selects everything.
  QTest::mouseDClick(vp, Qt::LeftButton, {}, centre(0));
  EXPECT_EQ(view.SelectedCount(), 5);
  // A press outside any box (in the right margin) picks the nearest box.
  view.Deselect();
  // BoxAt clamps the point into the area inside the margins, takes the last line whose Top is at
  // or above it, then the nearest box on that line.
  QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(vp->width() - 2, 5));
  EXPECT_EQ(view.SelectedCount(), 1);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(vp->width() - 2, 5));
}

TEST_F(MathViewTest, DraggingNearTheBottomScrolls) {
  for (int i = 0; i < 40; ++i)
    view.AddRichText(QStringLiteral("<br>ligne"), false);
  QWidget* vp = view.viewport();
  QTest::mousePress(vp, Qt::LeftButton, {}, view.Box(0).Rect.center());
  // A drag within the edge band at the bottom scrolls one step and extends the selection from the
  // anchor to the box under the point.
  const QPoint low(20, vp->height() - 5);
  QMouseEvent move(QEvent::MouseMove, low, vp->mapToGlobal(low), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(vp, &move);
  EXPECT_EQ(view.ScrollPos(), 1);
  EXPECT_GT(view.SelectedCount(), 1);
  const QPoint high(20, 3);
  QMouseEvent up(QEvent::MouseMove, high, vp->mapToGlobal(high), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(vp, &up);
  EXPECT_EQ(view.ScrollPos(), 0);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, high);
}

TEST_F(MathViewTest, ArabicIsShapedAndRightToLeft) {
  // "سلام" shaped: joined letters are narrower than the four isolated forms.
  const QString word = QStringLiteral("\u0633\u0644\u0627\u0645");
  view.setAlignView(Droite);
  view.AddText(word, true);
  int isolated = 0;
  for (QChar c : word) {
    // Each letter is measured alone with the view's own dpi (96), which gives its isolated form.
    TTextMath one(QString(c), view.FontInitial(), 96);
    isolated += one.Width;
  }
  EXPECT_LT(view.Box(0).Width, isolated);
  // The shaped word stands against the right margin, as in right alignment.
  EXPECT_EQ(view.Box(0).X + view.Box(0).Width, view.viewport()->width() - view.Marge.Right);
}

TEST_F(MathViewTest, HostileTextStaysBounded) {
  QString t;
  // Bold and italic tags are pushed and never closed, so the stacks grow, and each "<br>" puts one
  // "a" box on a new line.
  for (int i = 0; i < 2000; ++i)
    t += QStringLiteral("<b><i>a<br>");
  // The last "<$>" has no closing tag, so "x" ends up as plain text. A formula that does not
  // convert is drawn as typed in a fallback font.
  t += QStringLiteral("<$>") + QString(5000, QLatin1Char('(')) + QStringLiteral("</$><$>x");
  view.AddRichText(t, true);
  EXPECT_GT(view.BoxCount(), 2000);
  EXPECT_GT(view.TextHeight(), 0);
}

} // namespace
