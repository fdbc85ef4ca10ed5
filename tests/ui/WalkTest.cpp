// The window while a walk is held by a file system that stopped answering (the gated
// in-memory one): it paints and tells how far the walk has got, with the busy cursor;
// typing is dropped, never applied late; Esc gives the window back at once and leaves
// the states the walk allows; a new list is then walked while the first is still held.

#include "GatedFileCalls.h"
#include "QtBackend.h"
#include "Unit1.h"
#include "UiFixture.h"
#include "Walks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace ui_test {
namespace {

using morvane::FILE_ATTRIBUTE_ARCHIVE;
using morvane::FILE_ATTRIBUTE_HIDDEN;
using morvane::test::FakeFileCalls;
using morvane::test::GatedFileCalls;

constexpr int HiddenRow = 1;

class WalkTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* path : {"a", "b", "c", "d"})
            memory.Add(path, FILE_ATTRIBUTE_ARCHIVE);
        backend = std::make_unique<ScriptedQtBackend>();
        form = std::make_unique<TForm1>(nullptr, files);
        form->Show();
        // Each time a walk shows its progress with a call held, `held` runs once, from
        // inside the window's wait.
        QObject::connect(&watch_, &QTimer::timeout, [this] {
            const std::string status = form->label1->Caption();
            const bool progress = status.rfind("Чтение:", 0) == 0 || status.rfind("Проверка:", 0) == 0
                                  || status.rfind("Запись:", 0) == 0;
            if (!progress || files.Waiting() == 0 || status == seen_)
                return;
            seen_ = status;
            ++heldWalks;
            busyWhileHeld = busyWhileHeld && QApplication::overrideCursor()
                            && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            if (held)
                held();
        });
        watch_.start(2);
    }
    void TearDown() override
    {
        watch_.stop();
        files.Open();
        EXPECT_TRUE(files.AwaitWalks());
        form.reset();
        backend.reset();
    }

    QWidget* Edit() const { return qtbackend::QtBackend::WidgetOf(*form->edit1); }
    QWidget* List() const { return qtbackend::QtBackend::WidgetOf(*form->attrChange); }
    // A key as the window system brings it, queued behind what is pending.
    void PostKey(int key, const QString& text = {})
    {
        QCoreApplication::postEvent(Edit(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(Edit(), new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    }
    void EscapeWhenHeld()
    {
        held = [this] {
            seen_.clear(); // the next walk's first progress counts again
            PostKey(Qt::Key_Escape);
        };
    }
    std::string Status() const { return form->label1->Caption(); }

    FakeFileCalls memory;
    GatedFileCalls files{memory};
    std::unique_ptr<ScriptedQtBackend> backend;
    std::unique_ptr<TForm1> form;
    std::function<void()> held;
    int heldWalks = 0;
    bool busyWhileHeld = true;

private:
    QTimer watch_;
    std::string seen_;
};

// A read held by one path: the status line counts what is done, with the busy cursor;
// a key typed meanwhile is dropped; Esc leaves the list disabled and says that reading
// was stopped. A new text is read at once, on free threads, while the first read is held.
TEST_F(WalkTest, EscapeStopsAHeldRead)
{
    files.Gate("b");
    held = [this] {
        EXPECT_EQ(Status(), "Чтение: 1 из 3");
        PostKey(Qt::Key_X, QStringLiteral("x"));
        PostKey(Qt::Key_Escape);
    };
    form->edit1->SetText("a|b|c");
    EXPECT_EQ(heldWalks, 1);
    EXPECT_TRUE(busyWhileHeld);
    EXPECT_EQ(Status(), std::string(morvane::StoppedText));
    EXPECT_FALSE(form->attrChange->Enabled());
    EXPECT_EQ(form->edit1->Text(), "a|b|c") << "the key typed during the walk is dropped";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(files.Waiting(), 1);

    form->edit1->SetText("a|c|d");
    EXPECT_EQ(Status(), "3 файл(ов)");
    EXPECT_TRUE(form->attrChange->Enabled());
    EXPECT_EQ(files.Waiting(), 1) << "the first read is still held";
}

// A click whose check is held: Esc stops it, and with it the click; nothing is written
// from a check that is not whole, nor by the selection the same press makes, which
// finds the list disabled.
TEST_F(WalkTest, EscapeStopsAHeldCheckBeforeAnyWrite)
{
    form->edit1->SetText("a|b|c");
    ASSERT_EQ(Status(), "3 файл(ов)");
    files.Gate("b");
    EscapeWhenHeld();
    QTest::mouseClick(List(), Qt::LeftButton, {}, QPoint(5, HiddenRow * 14 + 7));
    EXPECT_EQ(heldWalks, 1) << "one Esc ends the click";
    EXPECT_EQ(Status(), std::string(morvane::StoppedText));
    EXPECT_FALSE(form->attrChange->Enabled());
    files.Open();
    ASSERT_TRUE(files.AwaitWalks());
    for (const FakeFileCalls::Call& call : files.Files().calls)
        EXPECT_NE(call.op, "change") << call.path;
}

// A click whose write is held: Esc stops starting paths, and the read back shows what
// was written; the list stays enabled, as that reading is whole.
TEST_F(WalkTest, EscapeStopsAHeldWriteAndReadsBack)
{
    form->edit1->SetText("a|b|c|d");
    ASSERT_EQ(Status(), "4 файл(ов)");
    files.Gate("b", GatedFileCalls::Op::Change);
    EscapeWhenHeld();
    QTest::mouseClick(List(), Qt::LeftButton, {}, QPoint(5, HiddenRow * 14 + 7));
    EXPECT_GE(heldWalks, 1);
    EXPECT_EQ(Status(), "4 файл(ов)");
    EXPECT_TRUE(form->attrChange->Enabled());
    EXPECT_EQ(form->attrChange->State(HiddenRow), TCheckBoxState::cbGrayed) << "a is hidden, c and d are not";
    files.Open();
    ASSERT_TRUE(files.AwaitWalks());
    EXPECT_EQ(memory.Word("a"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(memory.Word("b"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN) << "the held write ends late";
    EXPECT_EQ(memory.Word("c"), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(memory.Word("d"), FILE_ATTRIBUTE_ARCHIVE);
}

// After a stop, choosing or dropping the same list reads it again: a check alone would
// enable the list over states that no whole reading gave.
TEST_F(WalkTest, TheSameListDroppedAfterAStopIsReadAgain)
{
    files.Gate("b");
    EscapeWhenHeld();
    form->edit1->SetText("a|b|c");
    ASSERT_EQ(Status(), std::string(morvane::StoppedText));
    files.Open();
    ASSERT_TRUE(files.AwaitWalks());
    memory.Add("a", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    form->FormDropFiles(form.get(), {"a", "b", "c"}, {});
    EXPECT_EQ(Status(), "3 файл(ов)");
    EXPECT_TRUE(form->attrChange->Enabled());
    EXPECT_EQ(form->attrChange->State(HiddenRow), TCheckBoxState::cbGrayed) << "the list was not read again";
}

// A walk that is only slow ends whole: the progress and the busy cursor go with it.
TEST_F(WalkTest, ASlowReadEndsWhole)
{
    files.Gate("c");
    held = [this] { files.Open(); };
    form->edit1->SetText("a|b|c|d");
    EXPECT_EQ(heldWalks, 1);
    EXPECT_TRUE(busyWhileHeld);
    EXPECT_EQ(Status(), "4 файл(ов)");
    EXPECT_TRUE(form->attrChange->Enabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace ui_test
