// Linked into every test program that measures text, paints or drives
// widgets: one QApplication for the whole run, created headless before the
// first test, so each binary also runs on its own outside ctest.
#include <QApplication>
#include <gtest/gtest.h>

namespace {

class QtTestEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "suite_tests";
    static char* argv[] = {name, nullptr};
    // Left alive to the end of the process: torn down among the exit
    // handlers it would outlive Qt's own globals.
    new QApplication(argc, argv);
  }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtTestEnvironment);

} // namespace
