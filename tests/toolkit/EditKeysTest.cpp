#include "EditKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace toolkit_test {
namespace {

using Kind = EditKeyCommand::Kind;
using Motion = LineEditor::Motion;

constexpr EditModifiers None{};
constexpr EditModifiers Shift{.shift = true};
constexpr EditModifiers Ctrl{.control = true};
constexpr EditModifiers CtrlShift{.shift = true, .control = true};
constexpr EditModifiers Alt{.alt = true};
constexpr EditModifiers CtrlAlt{.control = true, .alt = true};

EditKeyCommand Moves(Motion motion, bool extend = false)
{
    return {.kind = Kind::Move, .motion = motion, .extend = extend};
}

EditKeyCommand Does(Kind kind, bool word = false)
{
    return {.kind = kind, .word = word};
}

// Every key the box edits with, and keys that look close but are the window's.
TEST(EditKeys, KeyAndModifiersGiveOneCommand)
{
    struct Case {
        const char* name;
        EditKey key;
        EditModifiers modifiers;
        std::string text;
        EditKeyCommand expected;
    } cases[] = {
        {"Left", EditKey::Left, None, "", Moves(Motion::CharLeft)},
        {"Shift+Right extends", EditKey::Right, Shift, "", Moves(Motion::CharRight, true)},
        {"Ctrl+Left by word", EditKey::Left, Ctrl, "", Moves(Motion::WordLeft)},
        {"Ctrl+Shift+Right extends by word", EditKey::Right, CtrlShift, "", Moves(Motion::WordRight, true)},
        {"Home", EditKey::Home, None, "", Moves(Motion::Home)},
        {"Ctrl+End", EditKey::End, Ctrl, "", Moves(Motion::End)},
        {"Shift+End", EditKey::End, Shift, "", Moves(Motion::End, true)},
        {"Backspace", EditKey::Backspace, None, "", Does(Kind::EraseBackward)},
        {"Ctrl+Backspace a word", EditKey::Backspace, Ctrl, "", Does(Kind::EraseBackward, true)},
        {"Delete", EditKey::Delete, None, "", Does(Kind::EraseForward)},
        {"Ctrl+Delete a word", EditKey::Delete, Ctrl, "", Does(Kind::EraseForward, true)},
        {"Shift+Delete cuts", EditKey::Delete, Shift, "", Does(Kind::Cut)},
        {"Shift+Insert pastes", EditKey::Insert, Shift, "", Does(Kind::Paste)},
        {"Ctrl+Insert copies", EditKey::Insert, Ctrl, "", Does(Kind::Copy)},
        {"Insert alone", EditKey::Insert, None, "", {}},
        {"Ctrl+A", EditKey::A, Ctrl, "\x01", Does(Kind::SelectAll)},
        {"Ctrl+Shift+A", EditKey::A, CtrlShift, "", Does(Kind::SelectAll)},
        {"Ctrl+C", EditKey::C, Ctrl, "", Does(Kind::Copy)},
        {"Ctrl+X", EditKey::X, Ctrl, "", Does(Kind::Cut)},
        {"Ctrl+V", EditKey::V, Ctrl, "", Does(Kind::Paste)},
        {"Ctrl+Z", EditKey::Z, Ctrl, "", Does(Kind::Undo)},
        {"Ctrl+Shift+Z", EditKey::Z, CtrlShift, "", Does(Kind::Redo)},
        {"Ctrl+Y", EditKey::Y, Ctrl, "", Does(Kind::Redo)},
        {"a letter", EditKey::A, None, "a", Does(Kind::Type)},
        {"a capital", EditKey::A, Shift, "A", Does(Kind::Type)},
        {"a Cyrillic letter", EditKey::Other, None, "ж", Does(Kind::Type)},
        {"the bar", EditKey::Other, Shift, "|", Does(Kind::Type)},
        {"Ctrl with a letter that is no command", EditKey::Other, Ctrl, "b", {}},
        {"Alt+Left", EditKey::Left, Alt, "", {}},
        {"Alt+Home", EditKey::Home, Alt, "", {}},
        {"Alt with a letter (a button's mnemonic)", EditKey::A, Alt, "a", {}},
        {"Ctrl+Alt+A", EditKey::A, CtrlAlt, "", {}},
        {"a key that types nothing", EditKey::Other, None, "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandForKey(c.key, c.modifiers, c.text), c.expected) << c.name;
}

} // namespace
} // namespace toolkit_test
