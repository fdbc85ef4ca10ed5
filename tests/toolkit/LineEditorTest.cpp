// The editor's horizontal scroll, with every character 7 pixels wide in a view of
// 70 pixels of which the caret keeps 7: nine characters fit beside the caret; and
// which edits one undo takes back.

#include "LineEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkit_test {
namespace {

struct Op {
    enum Kind { MoveTo, Scroll, EraseBack, Type } kind;
    std::size_t at = 0;
    std::string text;
};

Op MoveTo(std::size_t at) { return {Op::MoveTo, at, {}}; }
const Op Scroll{Op::Scroll, 0, {}};
const Op EraseBack{Op::EraseBack, 0, {}};
Op Type(std::string text) { return {Op::Type, 0, std::move(text)}; }

struct Case {
    const char* name;
    std::string text;
    std::vector<Op> ops;
    std::size_t expectedOrigin;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EditorScroll : public testing::TestWithParam<Case> {};

TEST_P(EditorScroll, KeepsCaretInViewAndViewFull)
{
    LineEditor editor;
    editor.Assign(GetParam().text);
    int measured = 0;
    const auto width = [&measured](char32_t) {
        ++measured;
        return 7.0;
    };
    for (const Op& op : GetParam().ops) {
        switch (op.kind) {
        case Op::MoveTo: editor.MoveTo(op.at, false); break;
        case Op::Scroll: editor.ScrollToCaret(70, 7, width); break;
        case Op::EraseBack: editor.EraseBackward(false); break;
        case Op::Type: editor.Insert(op.text, LineEditor::EditKind::Typing); break;
        }
    }
    EXPECT_EQ(editor.Origin(), GetParam().expectedOrigin);
    // Each scroll walks what is in view, twice at most, never the whole text.
    EXPECT_LE(measured, 40 * int(GetParam().ops.size()));
}

const std::string Letters = "abcdefghijklmnopqrst"; // 20 characters
const std::string Long(100000, 'x');
const std::string Cyrillic = "жжжжжжжжжжжж"; // 12 characters, 24 bytes

const Case cases[] = {
    {"CaretAtStart", Letters, {Scroll}, 0},
    {"NinthCharacterFits", Letters, {MoveTo(9), Scroll}, 0},
    {"TenthScrollsByOne", Letters, {MoveTo(10), Scroll}, 1},
    {"EndPutsCaretAtRightEdge", Letters, {MoveTo(20), Scroll}, 11},
    {"BackToStart", Letters, {MoveTo(20), Scroll, MoveTo(0), Scroll}, 0},
    {"LeftOfViewGoesToLeftEdge", Letters, {MoveTo(20), Scroll, MoveTo(5), Scroll}, 5},
    {"InsideViewDoesNotMove", Letters, {MoveTo(20), Scroll, MoveTo(15), Scroll}, 11},
    {"ShrinkingKeepsEndAtRightEdge", Letters, {MoveTo(20), Scroll, EraseBack, EraseBack, EraseBack, EraseBack, EraseBack,
                                               Scroll}, 6},
    {"ShortTextFromStart", "abc", {MoveTo(3), Scroll}, 0},
    {"TypingAtEndFollows", Letters, {MoveTo(20), Scroll, Type("uv"), Scroll}, 13},
    {"HugeTextEndWalksOnlyTheView", Long, {MoveTo(Long.size()), Scroll}, Long.size() - 9},
    {"OriginOnCharacterBoundary", Cyrillic, {MoveTo(24), Scroll}, 6},
};

INSTANTIATE_TEST_SUITE_P(Sequences, EditorScroll, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Editor operations by name, as a user's keys make them.
struct Step {
    enum Kind { Type, Move, MoveTo, EraseBack, SelectAll, Undo, Redo } kind;
    std::string text;
    LineEditor::Motion motion = LineEditor::Motion::Home;
    std::size_t at = 0;
};

Step Typed(std::string text) { return {Step::Type, std::move(text)}; }
Step Moved(LineEditor::Motion motion) { return {Step::Move, {}, motion}; }
Step Clicked(std::size_t at) { return {Step::MoveTo, {}, LineEditor::Motion::Home, at}; }
const Step Backspace{Step::EraseBack, {}};
const Step AllSelected{Step::SelectAll, {}};
const Step Undone{Step::Undo, {}};
const Step Redone{Step::Redo, {}};

struct UndoCase {
    const char* name;
    std::string text; // assigned first
    std::vector<Step> steps;
    std::string expectedText;
};

void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.name; }

class EditorUndo : public testing::TestWithParam<UndoCase> {};

TEST_P(EditorUndo, TakesBackOneStep)
{
    LineEditor editor;
    editor.Assign(GetParam().text);
    for (const Step& step : GetParam().steps) {
        switch (step.kind) {
        case Step::Type:
            for (char c : step.text)
                editor.Insert(std::string(1, c), LineEditor::EditKind::Typing);
            break;
        case Step::Move: editor.Move(step.motion, false); break;
        case Step::MoveTo: editor.MoveTo(step.at, false); break;
        case Step::EraseBack: editor.EraseBackward(false); break;
        case Step::SelectAll: editor.SelectAll(); break;
        case Step::Undo: editor.Undo(); break;
        case Step::Redo: editor.Redo(); break;
        }
    }
    EXPECT_EQ(editor.Text(), GetParam().expectedText);
}

using M = LineEditor::Motion;

const UndoCase undoCases[] = {
    {"TypedRunIsOneStep", "", {Typed("ab"), Undone}, ""},
    {"TypingElsewhereIsAStepOfItsOwn", "", {Typed("ab"), Moved(M::Home), Typed("c"), Undone}, "ab"},
    {"CaretBackWhereTypingEndedStillParts", "", {Typed("ab"), Moved(M::Home), Moved(M::End), Typed("c"), Undone}, "ab"},
    {"LeftAndRightPart", "", {Typed("ab"), Moved(M::CharLeft), Moved(M::CharRight), Typed("c"), Undone}, "ab"},
    {"ClickAtTheCaretParts", "", {Typed("ab"), Clicked(2), Typed("c"), Undone}, "ab"},
    {"SelectAllParts", "", {Typed("ab"), AllSelected, Moved(M::End), Typed("c"), Undone}, "ab"},
    {"TypingAfterErasingParts", "", {Typed("ab"), Backspace, Typed("c"), Undone}, "a"},
    {"ErasingIsOneStep", "abc", {Moved(M::End), Backspace, Backspace, Undone}, "abc"},
    {"EachStepInTurn", "", {Typed("ab"), Moved(M::Home), Typed("c"), Undone, Undone}, ""},
    {"RedoThenTypingParts", "", {Typed("ab"), Undone, Redone, Typed("c"), Undone}, "ab"},
    {"ReplacingASelectionGoesOnAsOneStep", "xyz", {AllSelected, Typed("ab"), Undone}, "xyz"},
    {"TypingAfterAssignmentIsTheOnlyStep", "xy", {Moved(M::End), Typed("ab"), Undone, Undone}, "xy"},
};

INSTANTIATE_TEST_SUITE_P(Sequences, EditorUndo, testing::ValuesIn(undoCases),
                         [](const testing::TestParamInfo<UndoCase>& info) { return std::string(info.param.name); });

// What a view is told of the text's changes: each as "at -removed +inserted"; a text
// set from code as "whole" with the text it replaced and what the editor holds now.
TEST(EditorChanges, EachChangeIsKeptUntilTaken)
{
    LineEditor editor;
    editor.Assign("ab");
    EXPECT_TRUE(editor.TakeChanges().empty()) << "recorded while recording was off";
    editor.RecordChanges(true);
    auto take = [&] {
        std::vector<std::string> told;
        for (const LineEditor::Change& c : editor.TakeChanges())
            told.push_back(c.whole ? "whole -" + c.removed + " +" + editor.Text()
                                   : std::to_string(c.at) + " -" + c.removed + " +" + c.inserted);
        return told;
    };
    editor.MoveTo(2, false);
    editor.Insert("c", LineEditor::EditKind::Typing);
    EXPECT_EQ(take(), (std::vector<std::string>{"2 - +c"}));
    editor.EraseBackward(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"0 -abc +"}));
    editor.Undo();
    EXPECT_EQ(take(), (std::vector<std::string>{"0 - +abc"}));
    editor.MoveTo(1, false);
    editor.MoveTo(3, true);
    editor.Insert("ж");
    editor.Redo(); // nothing to redo after a new edit
    EXPECT_EQ(take(), (std::vector<std::string>{"1 -bc +ж"}));
    editor.Undo();
    editor.Redo();
    EXPECT_EQ(take(), (std::vector<std::string>{"1 -ж +bc", "1 -bc +ж"}));
    editor.SelectAll();
    editor.Insert("aж"); // the same bytes: no change
    EXPECT_TRUE(take().empty());
    editor.Assign("xyz");
    EXPECT_EQ(take(), (std::vector<std::string>{"whole -aж +xyz"}));
    EXPECT_TRUE(take().empty()) << "taken twice";
}

} // namespace
} // namespace toolkit_test
