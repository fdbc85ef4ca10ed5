// The check list's input rules, driven as sequences of presses and keys on a list of
// the four attribute captions, 139 by 59 pixels with 14-pixel items. The recording
// peer's glyph is 13 pixels, so the check box column is x 0..14.

#include "CheckLst.h"
#include "Forms.h"
#include "RecordingBackend.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Failures name every part of a row.
static std::ostream& operator<<(std::ostream& os, const TRect& r)
{
    return os << '(' << r.Left << ',' << r.Top << ")-(" << r.Right << ',' << r.Bottom << ')';
}

void PrintTo(const TCheckListRow& r, std::ostream* os)
{
    *os << "row " << r.row << " background " << std::hex << r.background << std::dec << " box " << r.box
        << " state " << int(r.state) << (r.boxEnabled ? " enabled" : " disabled") << " highlight " << r.highlight
        << " text " << r.text << " colour " << std::hex << r.textColor << std::dec << " focus " << r.focus;
}

namespace toolkit_test {
namespace {

using S = TCheckBoxState;
constexpr S U = S::cbUnchecked;
constexpr S C = S::cbChecked;
constexpr S G = S::cbGrayed;

struct Input {
    enum Kind { Press, Key, Char, Toggle } kind;
    int x = 0, y = 0;
    ListKey key = ListKey::Down;
    char32_t character = 0;
    std::int64_t msec = 0;
};

Input Press(int x, int y) { return {Input::Press, x, y}; }
Input Key(ListKey key) { return {Input::Key, 0, 0, key}; }
Input Char(char32_t c, std::int64_t msec = 0) { return {Input::Char, 0, 0, ListKey::Down, c, msec}; }
// An item's toggle action from assistive technology; the item's index goes in x.
Input Toggle(int index) { return {Input::Toggle, index, 0}; }

char Letter(S state) { return state == C ? 'C' : state == G ? 'G' : 'U'; }

struct Case {
    const char* name;
    std::vector<S> states;
    int itemIndex;
    bool allowGrayed;
    bool enabled;
    std::vector<Input> inputs;
    std::vector<S> expectedStates;
    int expectedIndex;
    // "check i S": OnClickCheck with ItemIndex i and item i now in state S;
    // "click i": OnClick with ItemIndex i.
    std::vector<std::string> expectedEvents;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CheckListInput : public testing::TestWithParam<Case> {};

TEST_P(CheckListInput, EndsInStatesAndRaisesEvents)
{
    const Case& c = GetParam();
    RecordingBackend backend;
    TForm form(nullptr);
    auto* list = new TCheckListBox(&form);
    list->SetBounds(6, 46, 139, 59);
    list->SetItemHeight(14);
    list->SetItems({"Системный", "Скрытый", "Только для чтения", "Архивный"});
    for (int i = 0; i < 4; ++i)
        list->SetState(i, c.states[i]);
    list->SetItemIndex(c.itemIndex);
    list->SetAllowGrayed(c.allowGrayed);
    list->SetEnabled(c.enabled);

    std::vector<std::string> events;
    list->OnClickCheck = [&](TObject* sender) {
        EXPECT_EQ(sender, list);
        const int i = list->ItemIndex();
        events.push_back("check " + std::to_string(i) + " " + Letter(list->State(i)));
    };
    list->OnClick = [&](TObject*) { events.push_back("click " + std::to_string(list->ItemIndex())); };

    for (const Input& in : c.inputs) {
        switch (in.kind) {
        case Input::Press: list->MouseDown(in.x, in.y); break;
        case Input::Key: list->KeyDown(in.key); break;
        case Input::Char: list->KeyPress(in.character, in.msec); break;
        case Input::Toggle: list->ToggleItem(in.x); break;
        }
    }

    std::vector<S> states;
    for (int i = 0; i < 4; ++i)
        states.push_back(list->State(i));
    EXPECT_EQ(states, c.expectedStates);
    EXPECT_EQ(list->ItemIndex(), c.expectedIndex);
    EXPECT_EQ(events, c.expectedEvents);
}

// Rows are 14 pixels: item 0 at y 0..13, item 1 at 14..27, item 2 at 28..41, item 3 at 42..55.
const Case cases[] = {
    // Toggle cycle by a press in the check box column of the current item.
    {"UncheckedToGrayedWhileAllowGrayed", {U, U, U, U}, 1, true, true, {Press(5, 20)}, {U, G, U, U}, 1, {"check 1 G"}},
    {"UncheckedToChecked", {U, U, U, U}, 1, false, true, {Press(5, 20)}, {U, C, U, U}, 1, {"check 1 C"}},
    {"CheckedToUnchecked", {C, C, C, C}, 2, true, true, {Press(5, 30)}, {C, C, U, C}, 2, {"check 2 U"}},
    {"GrayedToChecked", {G, G, G, G}, 3, true, true, {Press(5, 50)}, {G, G, G, C}, 3, {"check 3 C"}},
    // The column is the glyph plus 2 pixels, at the leading edge.
    {"LastPixelOfColumnToggles", {U, U, U, U}, 0, false, true, {Press(14, 3)}, {C, U, U, U}, 0, {"check 0 C"}},
    {"FirstPixelPastColumnOnlySelects", {U, U, U, U}, 1, false, true, {Press(15, 3)}, {U, U, U, U}, 0, {"click 0"}},
    {"PressOnCurrentCaptionRaisesNothing", {C, U, U, U}, 0, false, true, {Press(60, 3)}, {C, U, U, U}, 0, {}},
    {"PressBelowItemsDoesNothing", {U, U, U, U}, 0, false, true, {Press(5, 57)}, {U, U, U, U}, 0, {}},
    // A press on another item's box: current first, toggle next, selection reported last.
    {"PressOnOtherItemSelectsThenToggles", {U, U, U, U}, -1, false, true, {Press(3, 44)}, {U, U, U, C}, 3,
     {"check 3 C", "click 3"}},
    {"PressOnOtherGrayedItemEndsChecked", {U, G, U, U}, 0, false, true, {Press(3, 15)}, {U, C, U, U}, 1,
     {"check 1 C", "click 1"}},
    // The toggle action is a press on the item's box, wherever the item is.
    {"ToggleActionOnCurrentItem", {C, U, U, U}, 0, true, true, {Toggle(0)}, {U, U, U, U}, 0, {"check 0 U"}},
    {"ToggleActionOnOtherGrayedItemEndsChecked", {U, G, U, U}, 0, true, true, {Toggle(1)}, {U, C, U, U}, 1,
     {"check 1 C", "click 1"}},
    {"ToggleActionOutsideTheItemsDoesNothing", {U, U, U, U}, 0, false, true, {Toggle(4), Toggle(-1)}, {U, U, U, U},
     0, {}},
    // Each press of a double-click toggles once.
    {"DoubleClickOnCheckedTogglesTwice", {C, U, U, U}, 0, false, true, {Press(4, 4), Press(4, 4)}, {C, U, U, U}, 0,
     {"check 0 U", "check 0 C"}},
    {"DoubleClickOnGrayedEndsUnchecked", {G, U, U, U}, 0, false, true, {Press(4, 4), Press(4, 4)}, {U, U, U, U}, 0,
     {"check 0 C", "check 0 U"}},
    // Space toggles the current item, and nothing without one.
    {"SpaceTogglesGrayedToChecked", {U, U, G, U}, 2, false, true, {Char(U' ')}, {U, U, C, U}, 2, {"check 2 C"}},
    {"SpaceWithoutCurrentItemDoesNothing", {U, U, U, U}, -1, true, true, {Char(U' ')}, {U, U, U, U}, -1, {}},
    // Arrows report every change of selection, and only changes.
    {"DownFromNoneSelectsFirst", {U, U, U, U}, -1, false, true, {Key(ListKey::Down)}, {U, U, U, U}, 0, {"click 0"}},
    {"DownAndUp", {U, U, U, U}, 0, false, true, {Key(ListKey::Down), Key(ListKey::Down), Key(ListKey::Up)},
     {U, U, U, U}, 1, {"click 1", "click 2", "click 1"}},
    {"UpAtTopRaisesNothing", {U, U, U, U}, 0, false, true, {Key(ListKey::Up)}, {U, U, U, U}, 0, {}},
    {"DownAtBottomRaisesNothing", {U, U, U, U}, 3, false, true, {Key(ListKey::Down)}, {U, U, U, U}, 3, {}},
    {"EndAndHome", {U, U, U, U}, 1, false, true, {Key(ListKey::End), Key(ListKey::Home)}, {U, U, U, U}, 0,
     {"click 3", "click 0"}},
    // Type-ahead: case is ignored, a prefix extends within 500 ms, and OnClick runs
    // even when the found item is current already.
    {"TypedLetterSelectsFirstMatch", {U, U, U, U}, -1, false, true, {Char(U'с', 1000)}, {U, U, U, U}, 0, {"click 0"}},
    {"PrefixExtendsWithin500ms", {U, U, U, U}, -1, false, true, {Char(U'с', 1000), Char(U'к', 1499)}, {U, U, U, U}, 1,
     {"click 0", "click 1"}},
    {"PrefixStartsAnewAfter500ms", {U, U, U, U}, -1, false, true, {Char(U'с', 1000), Char(U'к', 1500)},
     {U, U, U, U}, 0, {"click 0"}},
    {"SameLetterLaterReselectsCurrent", {U, U, U, U}, -1, false, true, {Char(U'а', 0), Char(U'а', 900)},
     {U, U, U, U}, 3, {"click 3", "click 3"}},
    {"UpperCaseMatches", {U, U, U, U}, -1, false, true, {Char(U'Т', 0)}, {U, U, U, U}, 2, {"click 2"}},
    {"NoMatchKeepsSelection", {U, U, U, U}, 1, false, true, {Char(U'x', 0)}, {U, U, U, U}, 1, {}},
    {"BackspaceShortensPrefix", {U, U, U, U}, -1, false, true, {Char(U'с', 0), Char(U'к', 100), Char(U'\b', 200)},
     {U, U, U, U}, 0, {"click 0", "click 1", "click 0"}},
    {"BackspaceLeavingPrefixEmptySelectsFirst", {U, U, U, U}, -1, false, true, {Char(U'т', 0), Char(U'\b', 100)},
     {U, U, U, U}, 0, {"click 2", "click 0"}},
    {"BackspaceAfterPauseSelectsFirst", {U, U, U, U}, 3, false, true, {Char(U'\b', 5000)}, {U, U, U, U}, 0,
     {"click 0"}},
    // A clock that runs backwards (Windows' message time wraps) starts a new prefix:
    // "к" alone names no row, so nothing more is selected.
    {"ClockGoingBackStartsNewPrefix", {U, U, U, U}, -1, false, true, {Char(U'с', 1000), Char(U'к', 900)},
     {U, U, U, U}, 0, {"click 0"}},
    {"ClockWrapStartsNewPrefix", {U, U, U, U}, -1, false, true,
     {Char(U'с', 2147483600), Char(U'к', -2147483600)}, {U, U, U, U}, 0, {"click 0"}},
    // Enter, Esc and Tab are no characters of a caption: they select nothing, even with
    // no prefix open (an empty prefix would otherwise select row 0 and write it).
    {"ControlCharactersNeverSelect", {U, U, U, U}, 2, false, true,
     {Char(U'\r', 0), Char(U'\x1b', 1000), Char(U'\t', 2000), Char(U'\n', 3000)}, {U, U, U, U}, 2, {}},
    {"ControlCharacterLeavesPrefixAlone", {U, U, U, U}, -1, false, true,
     {Char(U'с', 0), Char(U'\x1b', 100), Char(U'к', 200)}, {U, U, U, U}, 1, {"click 0", "click 1"}},
    {"SpaceIsNotPartOfPrefix", {U, U, U, U}, -1, false, true, {Char(U'с', 0), Char(U' ', 100), Char(U'к', 200)},
     {C, U, U, U}, 1, {"click 0", "check 0 C", "click 1"}},
    // A disabled list takes no input at all.
    {"DisabledIgnoresEverything", {U, G, C, U}, 1, true, false,
     {Press(5, 3), Press(60, 30), Char(U' '), Key(ListKey::Down), Char(U'а', 0), Char(U'\b', 10), Toggle(2)},
     {U, G, C, U}, 1, {}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, CheckListInput, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The toggled state is stored and drawn before the handler sees it.
TEST(CheckList, DrawsToggledItemBeforeRaisingClickCheck)
{
    RecordingBackend backend;
    TForm form(nullptr);
    auto* list = new TCheckListBox(&form);
    list->SetBounds(0, 0, 139, 59);
    list->SetItemHeight(14);
    list->SetItems({"a", "b"});
    list->SetItemIndex(1);
    list->OnClickCheck = [&](TObject*) { backend.log.push_back("event: check"); };
    backend.log.clear();
    list->KeyPress(U' ', 0);
    EXPECT_EQ(backend.log, (Log{"list: draw 1", "event: check"}));
}

// State, AllowGrayed, Enabled, current item and items set from code
// raise no event; a state equal to the shown one is not even drawn again.
TEST(CheckList, ChangesFromCodeRaiseNothing)
{
    RecordingBackend backend;
    TForm form(nullptr);
    auto* list = new TCheckListBox(&form);
    int events = 0;
    list->OnClick = [&](TObject*) { ++events; };
    list->OnClickCheck = [&](TObject*) { ++events; };
    list->SetItems({"a", "b", "c"});
    list->SetState(0, C);
    list->SetState(1, G);
    list->SetState(2, C);
    list->SetState(2, U);
    list->SetAllowGrayed(true);
    list->SetItemIndex(2);
    list->SetEnabled(false);
    list->SetEnabled(true);
    EXPECT_EQ(events, 0);

    backend.log.clear();
    list->SetState(0, C);
    EXPECT_TRUE(backend.Lines("list: draw").empty());
}

// Where each row's parts go and in which colours, as both backends draw them: the
// list of the window, 139 pixels wide, with the recording peer's 13-pixel glyph.
TEST(CheckList, RowLayout)
{
    constexpr TColor listColor = 0x00C0D0E0;
    struct Case {
        const char* name;
        int index;
        int itemIndex;
        int itemHeight;
        bool enabled;
        bool focused;
        TCheckListRow expected;
    };
    constexpr TRect none{};
    const Case cases[] = {
        {"PlainRow", 1, 2, 14, true, true,
         {{0, 14, 139, 28}, listColor, {1, 14, 14, 27}, G, true, {}, {17, 14, 139, 28}, clBlack, none}},
        {"CurrentRowHighlightsTheWholeCaptionColumn", 2, 2, 14, true, true,
         {{0, 28, 139, 42}, listColor, {1, 28, 14, 41}, C, true, {15, 28, 139, 42}, {17, 28, 139, 42},
          clHighlightText, {15, 28, 139, 42}}},
        {"CurrentRowWithoutFocusHasNoFocusRectangle", 2, 2, 14, true, false,
         {{0, 28, 139, 42}, listColor, {1, 28, 14, 41}, C, true, {15, 28, 139, 42}, {17, 28, 139, 42},
          clHighlightText, none}},
        {"DisabledRowIsGray", 0, 2, 14, false, false,
         {{0, 0, 139, 14}, listColor, {1, 0, 14, 13}, U, false, {}, {17, 0, 139, 14}, clGrayText, none}},
        {"DisabledCurrentRowKeepsItsHighlight", 2, 2, 14, false, true,
         {{0, 28, 139, 42}, listColor, {1, 28, 14, 41}, C, false, {15, 28, 139, 42}, {17, 28, 139, 42},
          clHighlightText, {15, 28, 139, 42}}},
        {"TallRowsCentreTheBox", 1, -1, 21, true, false,
         {{0, 21, 139, 42}, listColor, {1, 25, 14, 38}, G, true, {}, {17, 21, 139, 42}, clBlack, none}},
        // With no current item the focused list marks its first item, unhighlighted.
        {"NoCurrentItemFocusMarksTheFirstRow", 0, -1, 14, true, true,
         {{0, 0, 139, 14}, listColor, {1, 0, 14, 13}, U, true, {}, {17, 0, 139, 14}, clBlack, {15, 0, 139, 14}}},
        {"NoCurrentItemWithoutFocusMarksNothing", 0, -1, 14, true, false,
         {{0, 0, 139, 14}, listColor, {1, 0, 14, 13}, U, true, {}, {17, 0, 139, 14}, clBlack, none}},
        {"NoCurrentItemLeavesOtherRowsUnmarked", 3, -1, 14, true, true,
         {{0, 42, 139, 56}, listColor, {1, 42, 14, 55}, U, true, {}, {17, 42, 139, 56}, clBlack, none}},
        {"CurrentItemTakesTheMarkFromTheFirstRow", 0, 2, 14, true, true,
         {{0, 0, 139, 14}, listColor, {1, 0, 14, 13}, U, true, {}, {17, 0, 139, 14}, clBlack, none}},
    };
    RecordingBackend backend;
    for (const Case& c : cases) {
        TForm form(nullptr);
        auto* list = new TCheckListBox(&form);
        list->SetBounds(6, 46, 139, 59);
        list->SetItemHeight(c.itemHeight);
        list->SetItems({"Системный", "Скрытый", "Только для чтения", "Архивный"});
        list->SetState(1, G);
        list->SetState(2, C);
        list->SetColor(listColor);
        list->SetFontColor(clBlack);
        list->SetItemIndex(c.itemIndex);
        list->SetEnabled(c.enabled);
        const TCheckListRow row = list->Row(c.index, c.focused);
        EXPECT_EQ(row, c.expected) << c.name;
    }
}

// The first item carries the focus mark while no item is current, so it is drawn
// again whenever a current item comes or goes, and once only.
TEST(CheckList, FirstRowRedrawnWhenTheCurrentItemComesOrGoes)
{
    struct Case {
        const char* name;
        int from;
        int to;
        Log expected;
    };
    const Case cases[] = {
        {"NoneToThird", -1, 2, {"list: draw 0", "list: draw 2"}},
        {"ThirdToNone", 2, -1, {"list: draw 2", "list: draw 0"}},
        {"NoneToFirst", -1, 0, {"list: draw 0"}},
        {"FirstToNone", 0, -1, {"list: draw 0"}},
        {"SecondToThird", 1, 2, {"list: draw 1", "list: draw 2"}},
        {"NoneToNone", -1, -1, {}},
    };
    RecordingBackend backend;
    for (const Case& c : cases) {
        TForm form(nullptr);
        auto* list = new TCheckListBox(&form);
        list->SetItems({"a", "b", "c", "d"});
        list->SetItemIndex(c.from);
        backend.log.clear();
        list->SetItemIndex(c.to);
        EXPECT_EQ(backend.Lines("list: draw"), c.expected) << c.name;
    }
}

} // namespace
} // namespace toolkit_test
