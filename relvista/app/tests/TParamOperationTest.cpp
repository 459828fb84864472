// The parameter dialog of the one-curve operations: its fields from the table,
// the checks on confirmation and the request it gives.
#include "ModelMessages.h"
#include "TParamOperation.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class TParamOperationTest : public ::testing::Test {
protected:
  // The hook captures `this`, so TearDown clears it before the fixture is destroyed; each test
  // then reads only the messages raised while it ran.
  void SetUp() override { relvista::ShowModelMessage = [this](const std::string& m) { messages.push_back(m); }; }
  void TearDown() override { relvista::ShowModelMessage = nullptr; }
  std::vector<std::string> messages;
};

TEST_F(TParamOperationTest, FieldsFollowTheOperation) {
  // Code 26 opens a three-field dialog whose fields carry into the request as typed text, in field
  // order.
  TParamOperation rotation(26);
  EXPECT_EQ(rotation.windowTitle(), QStringLiteral("Rotation"));
  ASSERT_EQ(rotation.fieldCount(), 3);
  rotation.field(0)->setText("1");
  rotation.field(1)->setText("2");
  rotation.field(2)->setText("45");
  rotation.accept();
  EXPECT_EQ(rotation.result(), QDialog::Accepted);
  const auto& rq = rotation.request();
  EXPECT_EQ(rq.code, 26);
  EXPECT_EQ(rq.params[0], "1");
  EXPECT_EQ(rq.params[2], "45");
  EXPECT_EQ(rq.prefix, "Rotation de ");

  // Code 21 builds its comment from the two typed coefficients, each put in brackets, so "2" and
  // "-1" give the line y = (2)x + (-1).
  TParamOperation axis(21);
  axis.field(0)->setText("2");
  axis.field(1)->setText("-1");
  axis.accept();
  EXPECT_EQ(axis.request().comment, "Axe y = (2)x + (-1)");
  EXPECT_EQ(axis.request().prefix, "Sym\xC3\xA9trique ortho. de ");

  TParamOperation ox(29);
  ox.field(0)->setText("3");
  ox.accept();
  // Code 29 has a single field, and the value typed there lands at index 4 of the six parameters;
  // the other five are fixed.
  EXPECT_EQ(ox.request().params, (std::array<std::string, 6>{"1", "0", "0", "0", "3", "0"}));

  TParamOperation laplace(38);
  // Accepting with no typing still yields a range: start 0.1, end 5 and step 0.1 are the defaults
  // for code 38.
  laplace.accept();
  EXPECT_EQ(laplace.request().start + " " + laplace.request().end + " " + laplace.request().step, "0.1 5 0.1");

  TParamOperation period(8);
  ASSERT_NE(period.periodType(), nullptr);
  period.periodType()->setCurrentIndex(2);
  // The period type is stored as its combo index written as text, so index 2 gives "2" in
  // params[4].
  period.accept();
  EXPECT_EQ(period.request().params[4], "2");

  EXPECT_EQ(RequestWithoutDialog(23).params, (std::array<std::string, 6>{"0", "1", "1", "0", "0", "0"}));
  EXPECT_EQ(RequestWithoutDialog(0).prefix, "Oppos\xC3\xA9" "e de ");
  // Code 17 gets a request with code -1 from OperationDialogFor.
  EXPECT_EQ(OperationDialogFor(17).code, -1);
  EXPECT_TRUE(messages.empty());
}

TEST_F(TParamOperationTest, ChecksKeepTheDialogOpen) {
  struct Case {
    int code;
    std::vector<QString> texts;
    std::string message;
  } cases[] = {
      {9, {"-1", "1", "1"}, "Nombre de valeurs n\xC3\xA9gatif! Op\xC3\xA9ration impossible."},
      {39, {"0"}, "n doit \xC3\xAAtre un entier strictement positif !"},
      {25, {"1", "1/0"}, "Erreur dans coefficient n\xC2\xB0" "2"},
      {16, {"X+", "Y"}, "Erreur dans Transformation quelconque !"},
      {40, {"Z*("}, "Erreur dans Transformation complexe !"},
      // The smoothing's own refusals, before a curve that could not be drawn is made.
      {44, {"0", "1"}, "La largeur de bande des x doit \xC3\xAAtre un r\xC3\xA9" "el >0"},
      {44, {"1", "-2"}, "L'\xC3\xA9" "cart type du noyau doit \xC3\xAAtre un r\xC3\xA9" "el >0"},
  };
  // Each case starts from a new dialog and fills only the listed fields, in order, so every other
  // field keeps its default.
  for (const Case& k : cases) {
    TParamOperation d(k.code);
    for (std::size_t i = 0; i < k.texts.size(); ++i) d.field(static_cast<int>(i))->setText(k.texts[i]);
    // The list is cleared just before accept, so the check below counts only the refusal from this
    // case's confirmation.
    messages.clear();
    d.accept();
    EXPECT_NE(d.result(), QDialog::Accepted) << k.code;
    // Exactly one message is expected: a refusal shows its own message and the dialog stays open.
    EXPECT_EQ(messages, std::vector<std::string>{k.message}) << k.code;
  }
}

} // namespace
