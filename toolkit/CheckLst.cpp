#include "CheckLst.h"

#include "Text.h"

#include <algorithm>

TCheckListBox::TCheckListBox(TComponent* owner) : TControl(owner)
{
    SetTabStop(true);
    SetColor(clWindow);
    AttachPeer([this](Backend& b, FormPeer& p) { return b.CreateCheckList(*this, p); });
}

void TCheckListBox::SetItems(const std::vector<std::string>& captions)
{
    captions_ = captions;
    states_.assign(captions_.size(), TCheckBoxState::cbUnchecked);
    itemIndex_ = -1;
    if (peer_)
        peer_->Invalidate();
}

void TCheckListBox::SetState(int index, TCheckBoxState state)
{
    TCheckBoxState& stored = states_.at(index);
    if (stored == state)
        return;
    stored = state;
    if (peer_)
        peer_->InvalidateItem(index);
}

void TCheckListBox::SetItemIndex(int index)
{
    Select(index < -1 || index >= Count() ? -1 : index);
}

void TCheckListBox::SetItemHeight(int height)
{
    itemHeight_ = height;
    if (peer_)
        peer_->Invalidate();
}

void TCheckListBox::SetBorderStyle(TBorderStyle style)
{
    borderStyle_ = style;
    if (peer_)
        peer_->Invalidate();
}

// The system's check glyph plus a 2-pixel margin; without a peer the classic glyph.
int TCheckListBox::CheckColumnWidth() const
{
    return (peer_ ? peer_->CheckWidth() : ControlPeer::ClassicCheckWidth) + 2;
}

// The glyph sits a pixel in from the leading edge, centred upright. The caption
// column runs from the check box column to the list's edge, and the highlight and
// the focus rectangle cover all of it, even while the list is disabled;
// the caption starts 2 pixels in. A disabled list grays its captions and boxes, but
// the current item keeps its highlighted text.
TCheckListRow TCheckListBox::Row(int index, bool focused) const
{
    const int glyph = CheckColumnWidth() - 2;
    TCheckListRow row;
    row.row = {0, index * itemHeight_, Width(), (index + 1) * itemHeight_};
    row.background = Color();
    const int boxTop = row.row.Top + (itemHeight_ - glyph) / 2;
    row.box = {row.row.Left + 1, boxTop, row.row.Left + 1 + glyph, boxTop + glyph};
    row.state = State(index);
    row.boxEnabled = Enabled();
    const TRect caption{row.row.Left + CheckColumnWidth(), row.row.Top, row.row.Right, row.row.Bottom};
    row.text = {caption.Left + 2, caption.Top, caption.Right, caption.Bottom};
    row.textColor = Enabled() ? Font().Color : clGrayText;
    if (index == itemIndex_) {
        row.highlight = caption;
        row.textColor = clHighlightText;
    }
    // With no current item a focused list still shows where the keys go: on its first
    // item, as a system list box does.
    if (focused && (index == itemIndex_ || (index == 0 && itemIndex_ < 0)))
        row.focus = caption;
    return row;
}

int TCheckListBox::ItemAt(int x, int y) const
{
    if (x < 0 || x >= Width() || y < 0 || itemHeight_ <= 0)
        return -1;
    const int index = y / itemHeight_;
    return index < Count() ? index : -1;
}

bool TCheckListBox::Select(int index)
{
    if (index == itemIndex_)
        return false;
    const int previous = itemIndex_;
    itemIndex_ = index;
    if (peer_) {
        // The first item carries the focus rectangle while none is current, so it
        // changes too when a current item comes or goes.
        if (previous >= 0)
            peer_->InvalidateItem(previous);
        else if (Count() > 0 && index != 0)
            peer_->InvalidateItem(0);
        if (index >= 0)
            peer_->InvalidateItem(index);
        else if (Count() > 0 && previous != 0)
            peer_->InvalidateItem(0);
    }
    return true;
}

// Unchecked goes to Checked (Grayed while AllowGrayed), Checked to Unchecked and
// Grayed to Checked. The new state is stored and drawn before the handler runs.
void TCheckListBox::Toggle(int index)
{
    TCheckBoxState next = TCheckBoxState::cbChecked;
    switch (State(index)) {
    case TCheckBoxState::cbUnchecked:
        next = allowGrayed_ ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked;
        break;
    case TCheckBoxState::cbChecked:
        next = TCheckBoxState::cbUnchecked;
        break;
    case TCheckBoxState::cbGrayed:
        next = TCheckBoxState::cbChecked;
        break;
    }
    SetState(index, next);
    CallEvent(OnClickCheck, this);
}

void TCheckListBox::MouseDown(int x, int y)
{
    Press(ItemAt(x, y), x < CheckColumnWidth());
}

void TCheckListBox::ToggleItem(int index)
{
    Press(index, true);
}

// A press makes the pressed item current, then toggles it when it landed in the
// check box column, and only then reports the new selection. So OnClickCheck sees
// the pressed row as ItemIndex, and a Grayed row pressed while not current ends
// Checked: the selection's write follows the toggle's and writes the same state.
void TCheckListBox::Press(int index, bool onBox)
{
    if (!Enabled() || index < 0 || index >= Count())
        return;
    const bool selectionChanged = Select(index);
    if (onBox)
        Toggle(index);
    if (selectionChanged)
        CallEvent(OnClick, this);
}

void TCheckListBox::KeyDown(ListKey key)
{
    if (!Enabled() || Count() == 0)
        return;
    const int last = Count() - 1;
    // A page is one item less than the list shows, and at least one.
    const int page = std::max(1, Height() / std::max(1, itemHeight_) - 1);
    int index = itemIndex_;
    switch (key) {
    case ListKey::Up:
        index = index < 0 ? 0 : std::max(0, index - 1);
        break;
    case ListKey::Down:
        index = index < 0 ? 0 : std::min(last, index + 1);
        break;
    case ListKey::Home:
        index = 0;
        break;
    case ListKey::End:
        index = last;
        break;
    case ListKey::PageUp:
        index = std::max(0, index - page);
        break;
    case ListKey::PageDown:
        index = std::min(last, std::max(0, index) + page);
        break;
    }
    if (Select(index))
        CallEvent(OnClick, this);
}

void TCheckListBox::KeyPress(char32_t character, std::int64_t msec)
{
    if (!Enabled())
        return;
    if (character == U' ') {
        if (itemIndex_ >= 0)
            Toggle(itemIndex_);
        return;
    }
    TypeAhead(character, msec);
}

// A character typed within TypeAheadMsec of the previous key extends the prefix,
// any later one starts a new prefix. The first item whose caption begins with the
// prefix becomes current and OnClick runs even when it was current already.
// Backspace takes the last character off; a prefix left empty selects item 0.
void TCheckListBox::TypeAhead(char32_t character, std::int64_t msec)
{
    const bool expired = !lastKeyMsec_ || msec - *lastKeyMsec_ >= TypeAheadMsec || msec < *lastKeyMsec_;
    lastKeyMsec_ = msec;
    if (expired)
        prefix_.clear();
    if (character == U'\b') {
        if (!prefix_.empty())
            prefix_.pop_back();
    } else if (character >= U' ') {
        prefix_ += FoldCase(character);
    } else {
        return;
    }
    if (Count() == 0)
        return;
    int found = prefix_.empty() ? 0 : -1;
    for (int i = 0; found < 0 && i < Count(); ++i)
        if (StartsWithFolded(captions_[i], prefix_))
            found = i;
    if (found < 0)
        return;
    Select(found);
    CallEvent(OnClick, this);
}
