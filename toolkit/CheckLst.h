#pragma once
// A list of items, each with a three-state check box. The list owns the whole
// behaviour: which input toggles what, in which order the events come, and the
// type-ahead. Backends draw it and pass on presses and keys.

#include "Controls.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class TCheckBoxState : std::uint8_t { cbUnchecked = 0, cbChecked = 1, cbGrayed = 2 };

enum class TBorderStyle : std::uint8_t { bsNone, bsSingle };

// Navigation keys the list reacts to.
enum class ListKey : std::uint8_t { Up, Down, Home, End, PageUp, PageDown };

// One item as a system list box draws it, in the list's client coordinates: the row
// filled with `background`; the check box glyph in `box`, drawn disabled when
// `boxEnabled` is off; the current item's `highlight` filled with clHighlight (empty
// for any other item); the caption left-aligned and centred upright in `text`, in
// `textColor`; and, last, a dotted focus rectangle on `focus` (empty for none).
struct TCheckListRow {
    TRect row;
    TColor background = clWindow;
    TRect box;
    TCheckBoxState state = TCheckBoxState::cbUnchecked;
    bool boxEnabled = true;
    TRect highlight;
    TRect text;
    TColor textColor = clWindowText;
    TRect focus;
    bool HasFocusRect() const { return focus.Width() > 0 && focus.Height() > 0; }
    bool operator==(const TCheckListRow&) const = default;
};

class TCheckListBox : public TControl {
public:
    explicit TCheckListBox(TComponent* owner);

    // Replaces the items; every one starts Unchecked and none is current.
    void SetItems(const std::vector<std::string>& captions);
    const std::vector<std::string>& Items() const { return captions_; }
    int Count() const { return static_cast<int>(captions_.size()); }

    // Setting a state, AllowGrayed, Enabled or the current item from code never raises
    // an event.
    TCheckBoxState State(int index) const { return states_.at(index); }
    void SetState(int index, TCheckBoxState state);

    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool on) { allowGrayed_ = on; }

    // The current item, -1 for none.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);

    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);

    TNotifyEvent OnClick;      // the selection changed by input
    TNotifyEvent OnClickCheck; // the user toggled an item

    // Width of the check box column at the leading edge of every item.
    int CheckColumnWidth() const;
    // The item at a point in the list's client area, -1 for none.
    int ItemAt(int x, int y) const;
    // Where and in which colours item `index` is drawn; `focused` says whether the
    // list has the keyboard focus. The focus rectangle sits on the current item, or
    // on the first one while there is none. Both backends draw exactly this.
    TCheckListRow Row(int index, bool focused) const;

    // Input from the peer: left button pressed at (x, y). Each press of a double-click
    // comes as one press.
    void MouseDown(int x, int y);
    // Input from assistive technology: item `index`'s toggle action, which does what a
    // press on that item's check box does.
    void ToggleItem(int index);
    void KeyDown(ListKey key);
    // A typed character; `msec` is a clock in milliseconds (any origin) that times
    // the type-ahead prefix.
    void KeyPress(char32_t character, std::int64_t msec);

    // How long a typed prefix stays open for the next character.
    static constexpr std::int64_t TypeAheadMsec = 500;

private:
    void Press(int index, bool onBox);
    void Toggle(int index);
    bool Select(int index); // true when the current item changed
    void TypeAhead(char32_t character, std::int64_t msec);

    std::vector<std::string> captions_;
    std::vector<TCheckBoxState> states_;
    bool allowGrayed_ = false;
    int itemIndex_ = -1;
    int itemHeight_ = 16;
    TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
    std::u32string prefix_;
    std::optional<std::int64_t> lastKeyMsec_;
};
