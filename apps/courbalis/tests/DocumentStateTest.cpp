// Document state, recent files and the step spin box's units.
#include "IniFile.h"
#include "MyPage.h"
#include "RecentFiles.h"
#include "StepSpinBox.h"

#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>
#include <limits>

namespace {
// Reads every one of the TRecentFiles::Count slots in order, empty ones included, so a comparison
// also checks where the empty slots are. The tests below expect four slots.
std::vector<QString> entries(const TRecentFiles& r) {
  std::vector<QString> v;
  for (int i = 0; i < TRecentFiles::Count; ++i)
    v.push_back(r.Entry(i));
  return v;
}
} // namespace

// Trace: A to E are each pushed onto the top, so the fifth push drops A and leaves E D C B. Adding
// C, found in slot 3, swaps it with slot 1, giving C D E B. "c" matches C without regard to case
// and is already first, so nothing moves. "b" matches B in slot 4 and swaps it with C, giving B D
// E C.
TEST(RecentFiles, NewPathsPushDownAndKnownPathsTradePlacesWithTheFirst) {
  TRecentFiles r;
  for (const char* p : {"A", "B", "C", "D", "E"})
    r.Add(QString::fromLatin1(p));
  EXPECT_EQ(entries(r), (std::vector<QString>{"E", "D", "C", "B"}));
  r.Add(QStringLiteral("C")); // entry 3 trades places with entry 1
  EXPECT_EQ(entries(r), (std::vector<QString>{"C", "D", "E", "B"}));
  r.Add(QStringLiteral("c")); // case does not make a new entry
  EXPECT_EQ(entries(r), (std::vector<QString>{"C", "D", "E", "B"}));
  r.Add(QStringLiteral("b"));
  EXPECT_EQ(entries(r), (std::vector<QString>{"B", "D", "E", "C"}));
}

// Two pushes onto an empty list take the first two slots, newest first. The other slots stay as
// empty strings.
TEST(RecentFiles, FillsFromTheTopWhileEntriesAreEmpty) {
  TRecentFiles r;
  r.Add(QStringLiteral("/x/one.cbl"));
  r.Add(QStringLiteral("/x/two.cbl"));
  EXPECT_EQ(entries(r), (std::vector<QString>{"/x/two.cbl", "/x/one.cbl", "", ""}));
}

// Write puts the entries in section "Oldfiles" under keys counted from 1. Key "4" exists even
// though the fourth slot is empty, so every slot is written. The accented path checks that
// non-ASCII text survives a save and a read back.
TEST(RecentFiles, RoundTripThroughTheSettingsFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("courbalis.ini"));
  TRecentFiles r;
  r.Add(QStringLiteral("/docs/é è.cbl"));
  r.Add(QStringLiteral("/docs/b.cbl"));
  IniFile out(path);
  r.Write(out);
  ASSERT_TRUE(out.save());

  IniFile in(path);
  EXPECT_EQ(in.readString(QStringLiteral("Oldfiles"), QStringLiteral("1")),
            QStringLiteral("/docs/b.cbl"));
  EXPECT_TRUE(in.valueExists(QStringLiteral("Oldfiles"), QStringLiteral("4")));
  TRecentFiles back;
  back.Read(in);
  EXPECT_EQ(entries(back), entries(r));
}

// The caption is the program name plus either "Sans titre" or only the file name part of FileName,
// without its folders. Every SetModified call fires OnChange, whatever value it sets.
TEST(MyPage, CaptionFollowsTheFileNameWheneverModifiedIsSet) {
  TMyPage page;
  int calls = 0;
  QString shown;
  page.OnChange = [&](const TMyPage& p) {
    ++calls;
    shown = p.Caption();
  };
  EXPECT_EQ(page.Caption(), QStringLiteral("Courbalis - Sans titre"));
  page.FileName = QStringLiteral("/home/u/Exemples/parabole.cbl");
  page.SetModified(false); // either value refreshes
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(shown, QStringLiteral("Courbalis - parabole.cbl"));
  page.SetModified(true);
  EXPECT_TRUE(page.Modified());
  EXPECT_EQ(calls, 2);
}

// toUnits multiplies the step by 10000 and rounds. 0.00004 gives 0.4, which rounds to 0, and
// 0.00005 gives 0.5, which rounds to 1. Zero, negative and NaN steps give 0. 214748.3648 gives
// 2147483648, which is past a 32-bit int, and 2e99 still gives its own product. Only the 1e300
// step stops at MaxUnits.
TEST(StepSpinBox, UnitsAreTenThousandthsRoundedAndBounded) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double step;
    double units;
  } cases[] = {{2, 20000},
               {0.25, 2500},
               {2.674, 26740},
               {0.00004, 0},
               {0.00005, 1},
               {0, 0},
               {-3, 0},
               {nan, 0},
               {214748.3647, 2147483647},
               {214748.3648, 2147483648}, // beyond a 32-bit count
               {600000, 6e9},
               {2e99, 2e103},
               {1e300, TStepSpinBox::MaxUnits}};
  // The step is streamed with each failure so the failing case can be told apart.
  for (const auto& c : cases)
    EXPECT_EQ(TStepSpinBox::toUnits(c.step), c.units) << c.step;
}

// The text is units divided by 10000 with trailing zeros dropped: 2500 shows as "0.25" and 20000
// as "2". stepUp adds 1000 units, so 20000 becomes 21000, shown as "2.1".
TEST(StepSpinBox, ShowsAndReadsDecimalSteps) {
  TStepSpinBox box;
  box.setValue(2500);
  EXPECT_EQ(box.text(), QStringLiteral("0.25"));
  box.setValue(20000);
  EXPECT_EQ(box.text(), QStringLiteral("2"));
  box.stepUp(); // increment 0.1
  EXPECT_EQ(box.value(), 21000);
  EXPECT_EQ(box.text(), QStringLiteral("2.1"));
  // Steps of wide views are shown as they are, not cut at 214748.3647.
  struct Shown {
    double step;
    const char* text;
  } shown[] = {
      {600000, "600000"}, {214748.3648, "214748.3648"}, {2e20, "2E20"}, {0.0001, "0.0001"}};
  // Each step is set as units, shown in its own form (large ones in exponent form, as "2E20"), and
  // fromUnits turns the box's value back into exactly the same double.
  for (const Shown& c : shown) {
    box.setValue(TStepSpinBox::toUnits(c.step));
    EXPECT_EQ(box.text(), QString::fromLatin1(c.text));
    EXPECT_EQ(TStepSpinBox::fromUnits(box.value()), c.step);
  }
}
