// The window while the program waits for work on other threads (Application's
// BeginWait and PumpWait) on the Qt backend, offscreen: neither a close of the window
// nor a drop on it goes ahead, whether input is dropped or held (a drop cannot wait in
// a queue: it would run its handler inside the wait), and outside a wait both do.
#include "Forms.h"
#include "QtBackend.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <ostream>

namespace toolkit_test {
namespace {

enum class During { NoWait, DroppedInput, HeldInput };
enum class What { Close, Drop };

struct WaitCase {
    const char* label;
    During during;
    What what;
    bool goesAhead;
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.label; }

class QtWait : public testing::TestWithParam<WaitCase> {};

// Each comes queued, as the window system's does, and is taken by the pump.
TEST_P(QtWait, ClosesAndDropsGoAheadOnlyOutsideAWait)
{
    const WaitCase& c = GetParam();
    qtbackend::QtBackend backend;
    TForm form(nullptr);
    int drops = 0;
    form.OnDropFiles = [&](TObject*, const std::vector<std::string>&, const std::vector<std::string>&) { ++drops; };
    form.Show();
    QWidget* window = qtbackend::QtBackend::WidgetOf(form);
    ASSERT_TRUE(window->isVisible());
    QMimeData files;
    files.setUrls({QUrl(QStringLiteral("file:///tmp/a"))});

    if (c.during != During::NoWait)
        Application->BeginWait();
    if (c.what == What::Close) {
        QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
    } else {
        const QPointF at(10, 10);
        for (QEvent::Type type : {QEvent::DragEnter, QEvent::Drop})
            QCoreApplication::postEvent(window, type == QEvent::DragEnter
                                                    ? new QDragEnterEvent(at.toPoint(), Qt::CopyAction, &files,
                                                                          Qt::LeftButton, Qt::NoModifier)
                                                    : new QDropEvent(at, Qt::CopyAction, &files, Qt::LeftButton,
                                                                     Qt::NoModifier));
    }
    Application->PumpWait(50, c.during == During::HeldInput);
    if (c.during != During::NoWait)
        Application->EndWait();
    QApplication::processEvents();

    const bool wentAhead = c.what == What::Close ? !window->isVisible() : drops > 0;
    EXPECT_EQ(wentAhead, c.goesAhead);
}

constexpr During None = During::NoWait, Dropped = During::DroppedInput, Held = During::HeldInput;

INSTANTIATE_TEST_SUITE_P(Waits, QtWait, testing::Values(
    WaitCase{"ACloseWithoutAWait", None, What::Close, true},
    WaitCase{"ACloseWhileInputIsDropped", Dropped, What::Close, false},
    WaitCase{"ACloseWhileInputIsHeld", Held, What::Close, false},
    WaitCase{"ADropWithoutAWait", None, What::Drop, true},
    WaitCase{"ADropWhileInputIsDropped", Dropped, What::Drop, false},
    WaitCase{"ADropWhileInputIsHeld", Held, What::Drop, false}));

} // namespace
} // namespace toolkit_test
