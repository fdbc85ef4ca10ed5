// The window as it opens: its stored layout, start-up state and keyboard order.

#include "UiFixture.h"

#include "PathList.h"
#include "QtPeer.h"

#include <QApplication>
#include <QFontInfo>
#include <QWindow>
#include <filesystem>
#include <QImage>
#include <QScreen>
#include <QTest>

namespace ui_test {
namespace {

using WindowTest = UiTest;

TEST_F(WindowTest, OpensInItsStartState)
{
    QWidget* window = qtbackend::QtBackend::WidgetOf(*form);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Morvane™"));
    EXPECT_EQ(window->size(), QSize(383, 116));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window->geometry().center().x() - screen.center().x(), 0);
    EXPECT_LE(std::abs(window->geometry().center().y() - screen.center().y()), 1);

    EXPECT_EQ(form->edit1->Text(), "");
    EXPECT_EQ(ShownText(), "");
    EXPECT_EQ(form->label1->Caption(), std::string(morvane::NoFilesText));
    EXPECT_EQ(form->label1->Font().Color, clGray);
    EXPECT_FALSE(form->attrChange->Enabled());
    EXPECT_FALSE(ListWidget()->isEnabled());
    EXPECT_TRUE(form->attrChange->AllowGrayed());
    EXPECT_EQ(States(), "UUUU");
    EXPECT_EQ(form->attrChange->ItemIndex(), -1);
    EXPECT_EQ(files.reads, 0);
}

TEST_F(WindowTest, FocusStartsInEditAndTabFollowsTabOrder)
{
    QWidget* edit = EditWidget();
    QWidget* button = qtbackend::QtBackend::WidgetOf(*form->btn1);
    EXPECT_EQ(edit->window()->focusWidget(), edit);
    // The widgets Tab stops at, from the list on.
    std::vector<QWidget*> order;
    QWidget* w = ListWidget();
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            order.push_back(w);
        w = w->nextInFocusChain();
    } while (w != ListWidget() && order.size() < 10);
    EXPECT_EQ(order, (std::vector<QWidget*>{ListWidget(), edit, button}));
}

TEST_F(WindowTest, StoredLayout)
{
    struct Bounds {
        TControl* control;
        QRect expected;
    };
    const Bounds controls[] = {
        {form->edit1, QRect(6, 6, 318, 22)},
        {form->btn1, QRect(328, 4, 49, 26)},
        {form->attrChange, QRect(6, 46, 139, 59)},
    };
    for (const Bounds& b : controls)
        EXPECT_EQ(qtbackend::QtBackend::WidgetOf(*b.control)->geometry(), b.expected) << b.control->Name();

    // The label starts at 46, 30 and is as wide as its caption.
    QWidget* label = qtbackend::QtBackend::WidgetOf(*form->label1);
    EXPECT_EQ(label->pos(), QPoint(46, 30));
    EXPECT_EQ(label->width(), label->fontMetrics().horizontalAdvance(QString::fromUtf8(morvane::NoFilesText.data(),
                                                                                       qsizetype(morvane::NoFilesText.size()))));
    // The font really drawn, not only the one asked for.
    EXPECT_EQ(QFontInfo(EditWidget()->font()).family(), "Tahoma");
    EXPECT_EQ(QFontInfo(label->font()).family(), "Tahoma");
    EXPECT_EQ(EditWidget()->font().pixelSize(), 12);
    EXPECT_EQ(form->attrChange->Items(),
              (std::vector<std::string>{"Системный", "Скрытый", "Только для чтения", "Архивный"}));
    EXPECT_EQ(form->attrChange->ItemHeight(), 14);
    EXPECT_EQ(form->attrChange->Color(), form->Color());
}

// The Qt list paints the rows the toolkit lays out: the current row's highlight runs
// to the list's edge past its caption, and stays while the list is disabled.
TEST_F(WindowTest, ListPaintsTheToolkitsRowLayout)
{
    Type(File("a"));
    ClickCaption(1);
    ASSERT_EQ(form->attrChange->ItemIndex(), 1);
    const QColor highlight = qtbackend::ToQColor(clHighlight);
    const QColor background = qtbackend::ToQColor(form->attrChange->Color());
    ASSERT_NE(highlight, background);
    struct Probe {
        const char* what;
        bool enabled;
        QPoint at;
        QColor expected;
    };
    // Past the end of every caption, x 130; the last pixel of the list, x 138.
    const Probe probes[] = {
        {"current row, past its caption", true, {130, 14 + 7}, highlight},
        {"current row, at the list's edge", true, {138, 14 + 7}, highlight},
        {"other row, past its caption", true, {130, 7}, background},
        {"disabled, current row", false, {130, 14 + 7}, highlight},
    };
    for (const Probe& p : probes) {
        form->attrChange->SetEnabled(p.enabled);
        const QImage image = ListWidget()->grab().toImage();
        EXPECT_EQ(image.pixelColor(p.at).name(), p.expected.name()) << p.what;
    }
}

// Focused with no current item, the list marks its first row, and only while it has
// the focus; Space there writes nothing. The mark is read where no caption reaches:
// x 130 of the first row, against the same spot of the second.
TEST_F(WindowTest, FocusedListWithoutCurrentItemMarksTheFirstRow)
{
    Type(File("a"));
    ASSERT_TRUE(form->attrChange->Enabled());
    ASSERT_EQ(form->attrChange->ItemIndex(), -1);
    QWidget* window = qtbackend::QtBackend::WidgetOf(*form);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QColor background = qtbackend::ToQColor(form->attrChange->Color());
    const auto firstRowMarked = [&] {
        const QImage image = ListWidget()->grab().toImage();
        EXPECT_EQ(image.pixelColor(130, 14 + 7).name(), background.name()) << "second row";
        return image.pixelColor(130, 0) != background || image.pixelColor(130, 7) != background;
    };
    EXPECT_FALSE(firstRowMarked()) << "the edit box has the focus";

    // From the edit box Shift+Tab goes back to the list, first in the keyboard order.
    QTest::keyClick(EditWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(ListWidget()->hasFocus());
    EXPECT_TRUE(firstRowMarked()) << "the list has the focus";

    const std::string shown = States();
    files.writes = 0;
    files.reads = 0;
    Key(Qt::Key_Space);
    EXPECT_EQ(files.writes, 0);
    EXPECT_EQ(files.reads, 0) << "Space raised a toggle";
    EXPECT_EQ(States(), shown);
    EXPECT_EQ(form->attrChange->ItemIndex(), -1);
    EXPECT_TRUE(firstRowMarked()) << "after Space";

    QTest::keyClick(ListWidget(), Qt::Key_Tab);
    ASSERT_FALSE(ListWidget()->hasFocus());
    EXPECT_FALSE(firstRowMarked()) << "the focus has gone on";
}

// A click refused because a listed path vanished disables the focused list. The focus
// leaves it for the window, as a system list box leaves it: no key typed then reaches
// the edit box, and Tab, pressed by the user, goes on into it and selects its text.
TEST_F(WindowTest, FocusLeftByADisabledListKeepsTheEditBoxsText)
{
    const std::string a = File("a"), b = File("b");
    Type(a + "|" + b);
    ASSERT_TRUE(form->attrChange->Enabled());
    QWidget* window = qtbackend::QtBackend::WidgetOf(*form);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ListWidget()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(ListWidget()->hasFocus());
    std::filesystem::remove(b);
    const std::string listed = form->edit1->Text();

    ClickBox(1);
    ASSERT_FALSE(form->attrChange->Enabled()) << "the click was not refused";
    EXPECT_FALSE(EditWidget()->hasFocus());
    EXPECT_FALSE(form->edit1->Editor().HasSelection());
    // Keys as the window system delivers them, to whatever has the focus now.
    for (int key : {Qt::Key_Z, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Space})
        QTest::keyClick(window->windowHandle(), Qt::Key(key), Qt::NoModifier);
    QTest::keyClick(window->windowHandle(), 'z');
    EXPECT_EQ(form->edit1->Text(), listed);

    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    ASSERT_TRUE(EditWidget()->hasFocus()) << "Tab leads into the edit box";
    EXPECT_EQ(form->edit1->Editor().SelectionStart(), 0u);
    EXPECT_EQ(form->edit1->Editor().SelectionEnd(), listed.size());
}

// Only a Tab the user pressed selects the box's whole text; a focus given from code
// with Tab's reason puts the caret where it was.
TEST_F(WindowTest, OnlyAPressedTabSelectsTheEditBoxsText)
{
    Type(File("a"));
    QWidget* window = qtbackend::QtBackend::WidgetOf(*form);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ListWidget()->setFocus(Qt::MouseFocusReason);
    EditWidget()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(EditWidget()->hasFocus());
    EXPECT_FALSE(form->edit1->Editor().HasSelection());

    QTest::keyClick(window->windowHandle(), Qt::Key_Tab); // on to the button
    QTest::keyClick(window->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(EditWidget()->hasFocus());
    EXPECT_EQ(form->edit1->Editor().SelectionEnd() - form->edit1->Editor().SelectionStart(),
              form->edit1->Text().size());
}

} // namespace
} // namespace ui_test

