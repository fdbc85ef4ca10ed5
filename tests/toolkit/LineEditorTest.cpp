// The editor's horizontal scroll, with every character 7 pixels wide in a view of
// 70 pixels of which the caret keeps 7: nine characters fit beside the caret.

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

} // namespace
} // namespace toolkit_test
