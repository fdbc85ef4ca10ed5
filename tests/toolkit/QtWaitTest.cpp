// The window while the program waits for work on other threads (Application's
// BeginWait and PumpWait) on the Qt backend, offscreen: no close of the window goes
// ahead, whether input is dropped or held, and once the wait is over one does.
#include "Forms.h"
#include "QtBackend.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <ostream>

namespace toolkit_test {
namespace {

enum class During { NoWait, DroppedInput, HeldInput };

struct CloseCase {
    const char* label;
    During during;
    bool windowStays;
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.label; }

class QtWaitClose : public testing::TestWithParam<CloseCase> {};

// The close comes as the window system's does: queued, and taken by the pump.
TEST_P(QtWaitClose, GoesAheadOnlyOutsideAWait)
{
    const CloseCase& c = GetParam();
    qtbackend::QtBackend backend;
    TForm form(nullptr);
    form.Show();
    QWidget* window = qtbackend::QtBackend::WidgetOf(form);
    ASSERT_TRUE(window->isVisible());

    if (c.during != During::NoWait)
        Application->BeginWait();
    QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
    Application->PumpWait(50, c.during == During::HeldInput);
    EXPECT_EQ(window->isVisible(), c.windowStays);
    if (c.during != During::NoWait)
        Application->EndWait();

    window->close();
    EXPECT_FALSE(window->isVisible()) << "a close after the wait is refused";
}

INSTANTIATE_TEST_SUITE_P(Waits, QtWaitClose, testing::Values(
    CloseCase{"WithoutAWait", During::NoWait, false},
    CloseCase{"WhileInputIsDropped", During::DroppedInput, true},
    CloseCase{"WhileInputIsHeld", During::HeldInput, true}));

} // namespace
} // namespace toolkit_test
