// The Qt edit box on the offscreen platform: its editing rules as tables of key and
// mouse sequences, its menu, input methods and accessible text, and what painting a
// huge list costs in characters laid out.

#include "Forms.h"
#include "QtBackend.h"
#include "QtEditBox.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QMenu>
#include <QStyleHints>
#include <QTest>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace toolkit_test {
namespace {

using qtbackend::QtEditBox;

// One input: a key with modifiers, typed text, or a mouse action at the left edge of
// the character at `at` (a byte position of the text).
struct Input {
    enum Kind { Key, Type, Press, ShiftPress, Drag, Release, DoubleClick } kind;
    int key = 0;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    std::string text;
    std::size_t at = 0;
};

Input K(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { return {Input::Key, key, mods, {}}; }
Input Ctrl(int key) { return K(key, Qt::ControlModifier); }
Input Shift(int key) { return K(key, Qt::ShiftModifier); }
Input CtrlShift(int key) { return K(key, Qt::ControlModifier | Qt::ShiftModifier); }
Input T(std::string text) { return {Input::Type, 0, Qt::NoModifier, std::move(text)}; }
Input Mouse(Input::Kind kind, std::size_t at) { return {kind, 0, Qt::NoModifier, {}, at}; }

// A form with one edit box, shown, the text assigned before OnChange is counted.
struct Box {
    explicit Box(const std::string& text, int width = 318)
    {
        edit = new TEdit(&form);
        edit->SetBounds(6, 6, width, 22);
        edit->SetText(text);
        edit->OnChange = [this](TObject*) { ++changes; };
        edit->OnDblClick = [this](TObject*) { ++doubleClicks; };
        form.Show();
        widget = static_cast<QtEditBox*>(qtbackend::QtBackend::WidgetOf(*edit));
        QApplication::processEvents();
    }
    const LineEditor& Editor() const { return edit->Editor(); }
    // Where the box draws the character at `position` (or the text's end).
    QPoint PointAt(std::size_t position) const
    {
        if (position < Editor().Text().size())
            return widget->CharacterRect(position).topLeft() + QPoint(1, 2);
        const QRect last = widget->CharacterRect(Editor().Previous(position));
        return QPoint(last.right() + 1, last.top() + 2);
    }
    void Send(const Input& input)
    {
        switch (input.kind) {
        case Input::Key: QTest::keyClick(widget, Qt::Key(input.key), input.mods); break;
        case Input::Type:
            for (char32_t c : QString::fromUtf8(input.text.c_str()).toUcs4()) {
                const QString one = QString::fromUcs4(&c, 1);
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
                QApplication::sendEvent(widget, &press);
            }
            break;
        case Input::Press: QTest::mousePress(widget, Qt::LeftButton, {}, PointAt(input.at)); break;
        case Input::ShiftPress: QTest::mousePress(widget, Qt::LeftButton, Qt::ShiftModifier, PointAt(input.at)); break;
        case Input::Drag: {
            const QPoint at = PointAt(input.at);
            QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(widget, &move);
            break;
        }
        case Input::Release: QTest::mouseRelease(widget, Qt::LeftButton, {}, PointAt(input.at)); break;
        case Input::DoubleClick: {
            const QPoint at = PointAt(input.at);
            QTest::mouseClick(widget, Qt::LeftButton, {}, at);
            QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
            QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
            break;
        }
        }
    }

    qtbackend::QtBackend backend;
    TForm form{nullptr};
    TEdit* edit = nullptr;
    QtEditBox* widget = nullptr;
    int changes = 0;
    int doubleClicks = 0;
};

struct Case {
    const char* name;
    std::string text;      // assigned first
    std::string clipboard; // on the clipboard before the inputs
    std::vector<Input> inputs;
    std::string expectedText;
    std::size_t expectedCaret;
    std::size_t expectedAnchor;
    int expectedChanges;
    std::string expectedClipboard; // what the clipboard holds after
    int expectedDoubleClicks = 0;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EditBoxInput : public testing::TestWithParam<Case> {};

TEST_P(EditBoxInput, EndsInTextCaretSelectionAndChanges)
{
    const Case& c = GetParam();
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard.c_str()));
    Box box(c.text);
    for (const Input& input : c.inputs)
        box.Send(input);
    EXPECT_EQ(box.Editor().Text(), c.expectedText);
    EXPECT_EQ(box.Editor().Caret(), c.expectedCaret);
    EXPECT_EQ(box.Editor().Anchor(), c.expectedAnchor);
    EXPECT_EQ(box.changes, c.expectedChanges);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.expectedClipboard);
    EXPECT_EQ(box.doubleClicks, c.expectedDoubleClicks);
}

// Positions in "/tmp/one|/tmp/two": words start at 1, 5, 10 and 14; the end is 17.
const std::string Paths = "/tmp/one|/tmp/two";

const Case cases[] = {
    {"TypingInsertsAtCaret", "", "", {T("abc")}, "abc", 3, 3, 3, ""},
    {"AssignmentLeavesCaretAtStart", "bc", "", {T("a")}, "abc", 1, 1, 1, ""},
    {"LeftThenType", "ac", "", {K(Qt::Key_End), K(Qt::Key_Left), T("b")}, "abc", 2, 2, 1, ""},
    {"HomeThenType", "abc", "", {K(Qt::Key_End), K(Qt::Key_Home), T("x")}, "xabc", 1, 1, 1, ""},
    {"RightStopsAtEnd", "ab", "", {K(Qt::Key_Right), K(Qt::Key_Right), K(Qt::Key_Right)}, "ab", 2, 2, 0, ""},
    {"ShiftLeftSelects", "abc", "", {K(Qt::Key_End), Shift(Qt::Key_Left), Shift(Qt::Key_Left)}, "abc", 1, 3, 0, ""},
    {"TypingReplacesSelection", "abc", "", {K(Qt::Key_End), Shift(Qt::Key_Left), Shift(Qt::Key_Left), T("X")},
     "aX", 2, 2, 1, ""},
    {"LeftGoesToSelectionStart", "abc", "", {K(Qt::Key_End), Shift(Qt::Key_Left), Shift(Qt::Key_Left), K(Qt::Key_Left)},
     "abc", 1, 1, 0, ""},
    {"RightGoesToSelectionEnd", "abc", "", {Shift(Qt::Key_End), K(Qt::Key_Right)}, "abc", 3, 3, 0, ""},
    {"ShiftEndSelectsToEnd", "abc", "", {K(Qt::Key_Right), Shift(Qt::Key_End)}, "abc", 3, 1, 0, ""},
    {"CtrlRightByWords", Paths, "", {Ctrl(Qt::Key_Right), Ctrl(Qt::Key_Right), Ctrl(Qt::Key_Right)}, Paths, 10, 10, 0, ""},
    {"CtrlLeftByWords", Paths, "", {K(Qt::Key_End), Ctrl(Qt::Key_Left), Ctrl(Qt::Key_Left)}, Paths, 10, 10, 0, ""},
    {"CtrlShiftLeftSelectsWord", Paths, "", {K(Qt::Key_End), CtrlShift(Qt::Key_Left)}, Paths, 14, 17, 0, ""},
    {"CyrillicLettersMakeWords", "/tmp/путь", "", {K(Qt::Key_End), Ctrl(Qt::Key_Left)}, "/tmp/путь", 5, 5, 0, ""},
    {"Backspace", "abc", "", {K(Qt::Key_End), K(Qt::Key_Backspace)}, "ab", 2, 2, 1, ""},
    {"BackspaceAtStartChangesNothing", "abc", "", {K(Qt::Key_Backspace)}, "abc", 0, 0, 0, ""},
    {"Delete", "abc", "", {K(Qt::Key_Delete)}, "bc", 0, 0, 1, ""},
    {"DeleteAtEndChangesNothing", "abc", "", {K(Qt::Key_End), K(Qt::Key_Delete)}, "abc", 3, 3, 0, ""},
    {"CtrlBackspaceErasesWord", "/tmp/one", "", {K(Qt::Key_End), Ctrl(Qt::Key_Backspace)}, "/tmp/", 5, 5, 1, ""},
    {"CtrlDeleteErasesToNextWord", "/tmp/one", "", {Ctrl(Qt::Key_Right), Ctrl(Qt::Key_Delete)}, "/one", 1, 1, 1, ""},
    {"CtrlAThenType", "abc", "", {Ctrl(Qt::Key_A), T("z")}, "z", 1, 1, 1, ""},
    {"CyrillicIsOneCharacterEach", "жук", "", {K(Qt::Key_End), K(Qt::Key_Left), K(Qt::Key_Backspace)}, "жк", 2, 2, 1, ""},
    {"MalformedByteIsOneCharacter", "a\xFF" "b", "", {K(Qt::Key_End), K(Qt::Key_Left), K(Qt::Key_Backspace)}, "ab", 1, 1,
     1, ""},
    {"TypedCyrillic", "", "", {T("путь")}, "путь", 8, 8, 4, ""},
    {"UndoTakesBackTypedRun", "", "", {T("ab"), Ctrl(Qt::Key_Z)}, "", 0, 0, 3, ""},
    {"RedoWithCtrlShiftZ", "", "", {T("ab"), Ctrl(Qt::Key_Z), CtrlShift(Qt::Key_Z)}, "ab", 2, 2, 4, ""},
    {"RedoWithCtrlY", "", "", {T("ab"), Ctrl(Qt::Key_Z), Ctrl(Qt::Key_Y)}, "ab", 2, 2, 4, ""},
    {"UndoRestoresSelection", "abc", "", {Ctrl(Qt::Key_A), T("z"), Ctrl(Qt::Key_Z)}, "abc", 3, 0, 2, ""},
    {"ErasingIsItsOwnUndoStep", "ab", "", {K(Qt::Key_End), T("c"), K(Qt::Key_Backspace), K(Qt::Key_Backspace),
     Ctrl(Qt::Key_Z)}, "abc", 3, 3, 4, ""},
    {"NothingToUndoAfterAssignment", "abc", "", {Ctrl(Qt::Key_Z)}, "abc", 0, 0, 0, ""},
    {"NewEditDropsRedo", "", "", {T("a"), Ctrl(Qt::Key_Z), T("b"), Ctrl(Qt::Key_Y)}, "b", 1, 1, 3, ""},
    {"CopyAndPaste", "abc", "old", {Ctrl(Qt::Key_A), Ctrl(Qt::Key_C), K(Qt::Key_End), Ctrl(Qt::Key_V)}, "abcabc", 6, 6,
     1, "abc"},
    {"CtrlInsertAndShiftInsert", "abc", "old", {K(Qt::Key_End), Shift(Qt::Key_Left), Ctrl(Qt::Key_Insert),
     K(Qt::Key_Home), Shift(Qt::Key_Insert)}, "cabc", 1, 1, 1, "c"},
    {"ShiftDeleteCuts", "abc", "old", {K(Qt::Key_End), Shift(Qt::Key_Left), Shift(Qt::Key_Delete)}, "ab", 2, 2, 1, "c"},
    {"CtrlXCuts", "abc", "old", {Shift(Qt::Key_End), Ctrl(Qt::Key_X)}, "", 0, 0, 1, "abc"},
    {"CutWithoutSelectionKeepsClipboard", "abc", "old", {Ctrl(Qt::Key_X), Shift(Qt::Key_Delete)}, "abc", 0, 0, 0, "old"},
    {"PasteReplacesSelection", "a|b", "x", {K(Qt::Key_Right), Shift(Qt::Key_Right), Ctrl(Qt::Key_V)}, "axb", 2, 2, 1,
     "x"},
    {"PastingSameTextOverItIsNoChange", "abc", "abc", {Ctrl(Qt::Key_A), Ctrl(Qt::Key_V)}, "abc", 3, 3, 0, "abc"},
    {"PasteKeepsEveryCharacter", "", " a|b\tc ", {Ctrl(Qt::Key_V)}, " a|b\tc ", 7, 7, 1, " a|b\tc "},
    {"EnterAndEscapeChangeNothing", "abc", "", {K(Qt::Key_Return), K(Qt::Key_Escape)}, "abc", 0, 0, 0, ""},
    {"PressPlacesCaret", "abcdef", "", {Mouse(Input::Press, 2), Mouse(Input::Release, 2)}, "abcdef", 2, 2, 0, ""},
    {"ShiftPressExtends", "abcdef", "", {Mouse(Input::Press, 1), Mouse(Input::Release, 1), Mouse(Input::ShiftPress, 4)},
     "abcdef", 4, 1, 0, ""},
    {"DragSelects", "abcdef", "", {Mouse(Input::Press, 4), Mouse(Input::Drag, 3), Mouse(Input::Drag, 1),
     Mouse(Input::Release, 1)}, "abcdef", 1, 4, 0, ""},
    {"DoubleClickSelectsNoWord", "abc def", "", {Mouse(Input::DoubleClick, 5)}, "abc def", 5, 5, 0, "", 1},
};

INSTANTIATE_TEST_SUITE_P(Sequences, EditBoxInput, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });


// A list of `n` paths, about thirty characters each.
std::string ManyPaths(int n)
{
    std::string list;
    for (int i = 0; i < n; ++i) {
        if (i)
            list += '|';
        list += "/srv/morvane/list/file-" + std::to_string(i) + ".k";
    }
    return list;
}

// Gives the box keyboard focus inside an active window.
void Focus(Box& box)
{
    QWidget* window = box.widget->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    box.widget->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(box.widget->hasFocus());
}

class PaintCounter final : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The box claims ahead of the window's shortcuts exactly the keys it then acts on;
// every sequence the platform binds to a standard edit command counts among them.
TEST(EditBoxKeys, ShortcutOverrideClaimsExactlyTheKeysTheBoxActsOn)
{
    Box box("a|b");
    struct KeyCase {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        bool claimed;
    } cases[] = {
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"), true},
        {"a letter", Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true},
        {"Shift+Home", Qt::Key_Home, Qt::ShiftModifier, {}, true},
        {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, {}, true},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, {}, true},
        {"Ctrl+B", Qt::Key_B, Qt::ControlModifier, QStringLiteral("\x02"), false},
        {"Alt+A, a mnemonic", Qt::Key_A, Qt::AltModifier, QStringLiteral("a"), false},
        {"Alt+Home", Qt::Key_Home, Qt::AltModifier, {}, false},
        {"Insert alone", Qt::Key_Insert, Qt::NoModifier, {}, false},
        {"F5", Qt::Key_F5, Qt::NoModifier, {}, false},
    };
    std::vector<KeyCase> all(std::begin(cases), std::end(cases));
    for (auto standard : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                          QKeySequence::Undo, QKeySequence::Redo})
        for (const QKeySequence& sequence : QKeySequence::keyBindings(standard)) {
            const QKeyCombination combination = sequence[0];
            if (!(combination.keyboardModifiers() & (Qt::AltModifier | Qt::MetaModifier)))
                all.push_back({"a standard sequence", int(combination.key()), combination.keyboardModifiers(), {}, true});
        }
    ASSERT_GT(all.size(), std::size(cases));
    for (const KeyCase& c : all) {
        QKeyEvent override(QEvent::ShortcutOverride, c.key, c.mods, c.text);
        override.ignore();
        QApplication::sendEvent(box.widget, &override);
        QKeyEvent press(QEvent::KeyPress, c.key, c.mods, c.text);
        QApplication::sendEvent(box.widget, &press);
        EXPECT_EQ(override.isAccepted(), c.claimed) << c.name << " " << c.key << " " << int(c.mods);
        EXPECT_EQ(press.isAccepted(), c.claimed) << c.name << " " << c.key << " " << int(c.mods);
    }
}

TEST(EditBoxPaint, HugeListShapesOnlyWhatIsInView)
{
    const std::string list = ManyPaths(100000);
    Box box(list);
    Focus(box);
    PaintCounter counter;
    box.widget->installEventFilter(&counter);

    // The most characters that fit in view: the width over the narrowest character
    // the list uses, and a few laid out on either side for shaping.
    const QFontMetricsF metrics(box.widget->font());
    qreal narrowest = 1e9;
    for (char c : std::set<char>(list.begin(), list.end()))
        narrowest = std::min(narrowest, metrics.horizontalAdvance(QLatin1Char(c)));
    const auto visible = std::uint64_t(box.widget->TextArea().width() / narrowest) + 1 + 2 * 4;

    auto shapedBy = [&](const std::function<void()>& step) {
        const std::uint64_t before = box.widget->ShapedCharacters();
        const int paints = counter.paints;
        step();
        EXPECT_GT(counter.paints, paints) << "no paint to measure";
        return box.widget->ShapedCharacters() - before;
    };
    EXPECT_LE(shapedBy([&] {
                  QTest::keyClick(box.widget, Qt::Key_End);
                  QApplication::processEvents();
              }),
              visible);
    EXPECT_LE(shapedBy([&] {
                  box.Send(T("x"));
                  QApplication::processEvents();
              }),
              visible);
    EXPECT_EQ(box.Editor().Text(), list + "x");
    EXPECT_LE(shapedBy([&] {
                  // One blink: the caret hides.
                  QTest::qWait(QGuiApplication::styleHints()->cursorFlashTime() / 2 + 100);
              }),
              visible);
    const QRect caret = box.widget->CaretRect();
    EXPECT_TRUE(box.widget->TextArea().adjusted(0, 0, 1, 1).contains(caret.topLeft())) << "caret out of view";
}

TEST(EditBoxView, AssignmentShowsTheStartWithTheCaretThere)
{
    Box box(ManyPaths(1000));
    QTest::keyClick(box.widget, Qt::Key_End);
    ASSERT_GT(box.Editor().Origin(), 0u);
    EXPECT_TRUE(box.widget->CharacterRect(0).isEmpty()); // the start scrolled away

    box.edit->SetText(ManyPaths(2000));
    QApplication::processEvents();
    EXPECT_EQ(box.Editor().Origin(), 0u);
    EXPECT_EQ(box.Editor().Caret(), 0u);
    EXPECT_FALSE(box.Editor().HasSelection());
    EXPECT_EQ(box.widget->CharacterRect(0).left(), box.widget->TextArea().left());
    EXPECT_EQ(box.changes, 1);
}

TEST(EditBoxView, DraggingPastTheEdgeScrollsAndSelects)
{
    Box box(ManyPaths(20));
    QTest::mousePress(box.widget, Qt::LeftButton, {}, box.PointAt(2));
    const QPoint outside(box.widget->width() + 20, box.widget->height() / 2);
    QMouseEvent move(QEvent::MouseMove, outside, box.widget->mapToGlobal(outside), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(box.widget, &move);
    const std::size_t reached = box.Editor().Caret();
    QTest::qWait(400);
    EXPECT_GT(box.Editor().Caret(), reached) << "no scroll while the pointer stays outside";
    EXPECT_GT(box.Editor().Origin(), 0u);
    EXPECT_EQ(box.Editor().Anchor(), 2u);
    QTest::mouseRelease(box.widget, Qt::LeftButton, {}, outside);
    const std::size_t released = box.Editor().Caret();
    QTest::qWait(200);
    EXPECT_EQ(box.Editor().Caret(), released);
    EXPECT_EQ(box.changes, 0);
}

TEST(EditBoxView, CaretBlinksOnlyWithFocus)
{
    Box box("abc");
    Focus(box);
    EXPECT_TRUE(box.widget->CaretBlinking());
    box.widget->clearFocus();
    EXPECT_FALSE(box.widget->CaretBlinking());
    QTest::keyClick(box.widget, Qt::Key_End); // input without focus starts nothing
    EXPECT_FALSE(box.widget->CaretBlinking());
}

// The menu's captions without their accelerator marks and key names.
std::vector<std::pair<std::string, bool>> MenuItems(QMenu& menu)
{
    std::vector<std::pair<std::string, bool>> items;
    for (QAction* action : menu.actions())
        if (!action->isSeparator())
            items.emplace_back(action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')).toStdString(),
                               action->isEnabled());
    return items;
}

TEST(EditBoxMenu, RussianCommandsEnabledAsTheyApply)
{
    QGuiApplication::clipboard()->clear();
    Box box("abc");
    const std::vector<std::pair<std::string, bool>> fresh = {
        {"Отменить", false}, {"Повторить", false}, {"Вырезать", false}, {"Копировать", false},
        {"Вставить", false}, {"Удалить", false},   {"Выделить всё", true}};
    EXPECT_EQ(MenuItems(*box.widget->CreateContextMenu()), fresh);

    QGuiApplication::clipboard()->setText("x");
    QTest::keyClick(box.widget, Qt::Key_End);
    box.Send(T("d"));
    QTest::keyClick(box.widget, Qt::Key_Left, Qt::ShiftModifier);
    const std::vector<std::pair<std::string, bool>> edited = {
        {"Отменить", true}, {"Повторить", false}, {"Вырезать", true}, {"Копировать", true},
        {"Вставить", true}, {"Удалить", true},    {"Выделить всё", true}};
    const auto menu = box.widget->CreateContextMenu();
    EXPECT_EQ(MenuItems(*menu), edited);

    const int changes = box.changes;
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QString::fromUtf8("&Удалить")))
            action->trigger();
    EXPECT_EQ(box.Editor().Text(), "abc");
    EXPECT_EQ(box.changes, changes + 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "x");
}

TEST(EditBoxInputMethod, PreeditIsShownNotEditedAndCommitEditsOnce)
{
    Box box("ab");
    QTest::keyClick(box.widget, Qt::Key_End);
    const int caretX = box.widget->CaretRect().x();

    QInputMethodEvent compose(QString::fromUtf8("пр"), {});
    QApplication::sendEvent(box.widget, &compose);
    EXPECT_EQ(box.Editor().Text(), "ab");
    EXPECT_EQ(box.changes, 0);
    EXPECT_GT(box.widget->CaretRect().x(), caretX) << "the preedit is not drawn at the caret";

    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("при"));
    QApplication::sendEvent(box.widget, &commit);
    EXPECT_EQ(box.Editor().Text(), "abпри");
    EXPECT_EQ(box.changes, 1);

    // A correction of the character before the caret.
    QInputMethodEvent correct;
    correct.setCommitString(QString::fromUtf8("ё"), -1, 1);
    QApplication::sendEvent(box.widget, &correct);
    EXPECT_EQ(box.Editor().Text(), "abпрё");
    EXPECT_EQ(box.changes, 2);
    EXPECT_EQ(static_cast<QWidget*>(box.widget)->inputMethodQuery(Qt::ImSurroundingText).toString(), QString::fromUtf8("abпрё"));
    EXPECT_EQ(static_cast<QWidget*>(box.widget)->inputMethodQuery(Qt::ImCursorPosition).toInt(), 5);
}

// Offsets count UTF-16 units: in "a|путь|b" the Cyrillic word is units 2..6 and
// bytes 2..10.
TEST(EditBoxAccessibility, TextCaretAndSelectionInUnits)
{
    Box box("a|путь|b");
    QTest::keyClick(box.widget, Qt::Key_Right);
    QTest::keyClick(box.widget, Qt::Key_Right);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(box.widget, Qt::Key_Right, Qt::ShiftModifier);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box.widget);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_EQ(accessible->text(QAccessible::Value), QString::fromUtf8("a|путь|b"));
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 8);
    EXPECT_EQ(text->cursorPosition(), 6);
    int start = -1, end = -1;
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 6);
    EXPECT_EQ(text->text(2, 6), QString::fromUtf8("путь"));

    text->setCursorPosition(7);
    EXPECT_EQ(box.Editor().Caret(), 11u);
    EXPECT_FALSE(box.Editor().HasSelection());
    text->setSelection(0, 3, 1);
    EXPECT_EQ(box.Editor().Anchor(), 4u);
    EXPECT_EQ(box.Editor().Caret(), 1u);
    EXPECT_EQ(box.changes, 0);
}

// The editable text works by the editor's rules: each edit raises OnChange once and
// is one undo step; a disabled box takes none.
TEST(EditBoxAccessibility, EditsThroughTheEditableTextInterface)
{
    Box box("a|путь|b");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box.widget);
    ASSERT_NE(accessible, nullptr);
    EXPECT_TRUE(accessible->state().editable);
    EXPECT_FALSE(accessible->state().multiLine);
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    ASSERT_NE(editable, nullptr);

    editable->insertText(6, QStringLiteral("x"));
    EXPECT_EQ(box.Editor().Text(), "a|путьx|b");
    editable->deleteText(2, 6);
    EXPECT_EQ(box.Editor().Text(), "a|x|b");
    editable->replaceText(0, 1, QString::fromUtf8("ё"));
    EXPECT_EQ(box.Editor().Text(), "ё|x|b");
    editable->deleteText(3, 3); // nothing to delete
    accessible->setText(QAccessible::Value, QStringLiteral("/tmp/one"));
    EXPECT_EQ(box.Editor().Text(), "/tmp/one");
    EXPECT_EQ(box.changes, 4);
    EXPECT_EQ(box.Editor().Caret(), 8u);

    QTest::keyClick(box.widget, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.Editor().Text(), "ё|x|b");
    QTest::keyClick(box.widget, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.Editor().Text(), "a|x|b");

    box.edit->SetEnabled(false);
    editable->insertText(0, QStringLiteral("y"));
    EXPECT_EQ(box.Editor().Text(), "a|x|b");
    EXPECT_EQ(box.changes, 6);
}

} // namespace
} // namespace toolkit_test

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
