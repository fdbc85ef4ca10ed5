#pragma once
// The edit box's keys: which command a key with its modifiers gives. One table serves
// both the question whether the box claims a key ahead of the window's shortcuts and
// the key's handling, so the two cannot disagree. Backends translate their own key
// codes into EditKey.

#include "LineEditor.h"

#include <cstdint>
#include <span>
#include <string_view>

enum class EditKey : std::uint8_t { Other, A, C, V, X, Y, Z, Left, Right, Home, End, Backspace, Delete, Insert };

struct EditModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false; // Alt or Meta: such keys are the window's
};

struct EditKeyCommand {
    enum class Kind : std::uint8_t { None, Move, SelectAll, Undo, Redo, EraseBackward, EraseForward, Type, Copy, Cut, Paste };
    Kind kind = Kind::None;
    LineEditor::Motion motion = LineEditor::Motion::CharLeft; // for Move
    bool extend = false; // Move: the selection grows with Shift
    bool word = false;   // Erase: a word at a time
    bool operator==(const EditKeyCommand&) const = default;
};

// `text` is what the key types, empty when it types nothing printable; typed text is
// inserted as it stands (Type).
EditKeyCommand CommandForKey(EditKey key, EditModifiers modifiers, std::string_view text);

// Commands a platform names standard key sequences for. A backend whose toolkit knows
// the platform's sequences gives a key matching one of them that command first (never
// with Alt: those keys stay the window's), and asks CommandForKey otherwise.
enum class StandardEditKey : std::uint8_t { SelectAll, Copy, Cut, Paste, Undo, Redo };
struct StandardEditBinding {
    StandardEditKey standard;
    EditKeyCommand command;
};
std::span<const StandardEditBinding> StandardEditBindings();
