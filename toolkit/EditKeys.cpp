#include "EditKeys.h"

#include <array>

namespace {

using Kind = EditKeyCommand::Kind;
using Motion = LineEditor::Motion;

enum class ShiftIs : std::uint8_t { Any, Up, Down };

struct Binding {
    EditKey key;
    bool control;
    ShiftIs shift;
    Kind kind;
    Motion motion = Motion::CharLeft;
    bool word = false;
};

// The first row that matches a key gives its command.
constexpr std::array Bindings{
    Binding{EditKey::A, true, ShiftIs::Any, Kind::SelectAll},
    Binding{EditKey::C, true, ShiftIs::Any, Kind::Copy},
    Binding{EditKey::Insert, true, ShiftIs::Any, Kind::Copy},
    Binding{EditKey::X, true, ShiftIs::Any, Kind::Cut},
    Binding{EditKey::V, true, ShiftIs::Any, Kind::Paste},
    Binding{EditKey::Z, true, ShiftIs::Up, Kind::Undo},
    Binding{EditKey::Z, true, ShiftIs::Down, Kind::Redo},
    Binding{EditKey::Y, true, ShiftIs::Any, Kind::Redo},
    Binding{EditKey::Left, true, ShiftIs::Any, Kind::Move, Motion::WordLeft},
    Binding{EditKey::Right, true, ShiftIs::Any, Kind::Move, Motion::WordRight},
    Binding{EditKey::Home, true, ShiftIs::Any, Kind::Move, Motion::Home},
    Binding{EditKey::End, true, ShiftIs::Any, Kind::Move, Motion::End},
    Binding{EditKey::Backspace, true, ShiftIs::Any, Kind::EraseBackward, Motion::CharLeft, true},
    Binding{EditKey::Delete, true, ShiftIs::Any, Kind::EraseForward, Motion::CharLeft, true},
    Binding{EditKey::Left, false, ShiftIs::Any, Kind::Move, Motion::CharLeft},
    Binding{EditKey::Right, false, ShiftIs::Any, Kind::Move, Motion::CharRight},
    Binding{EditKey::Home, false, ShiftIs::Any, Kind::Move, Motion::Home},
    Binding{EditKey::End, false, ShiftIs::Any, Kind::Move, Motion::End},
    Binding{EditKey::Backspace, false, ShiftIs::Any, Kind::EraseBackward},
    Binding{EditKey::Insert, false, ShiftIs::Down, Kind::Paste},
    Binding{EditKey::Delete, false, ShiftIs::Down, Kind::Cut},
    Binding{EditKey::Delete, false, ShiftIs::Up, Kind::EraseForward},
};

constexpr std::array Standards{
    StandardEditBinding{StandardEditKey::SelectAll, {.kind = Kind::SelectAll}},
    StandardEditBinding{StandardEditKey::Copy, {.kind = Kind::Copy}},
    StandardEditBinding{StandardEditKey::Cut, {.kind = Kind::Cut}},
    StandardEditBinding{StandardEditKey::Paste, {.kind = Kind::Paste}},
    StandardEditBinding{StandardEditKey::Undo, {.kind = Kind::Undo}},
    StandardEditBinding{StandardEditKey::Redo, {.kind = Kind::Redo}},
};

} // namespace

std::span<const StandardEditBinding> StandardEditBindings()
{
    return Standards;
}

EditKeyCommand CommandForKey(EditKey key, EditModifiers modifiers, std::string_view text)
{
    if (modifiers.alt)
        return {};
    for (const Binding& b : Bindings) {
        if (b.key != key || b.control != modifiers.control)
            continue;
        if ((b.shift == ShiftIs::Up && modifiers.shift) || (b.shift == ShiftIs::Down && !modifiers.shift))
            continue;
        return {.kind = b.kind, .motion = b.motion, .extend = b.kind == Kind::Move && modifiers.shift, .word = b.word};
    }
    if (!modifiers.control && !text.empty())
        return {.kind = Kind::Type};
    return {};
}
