#include "LineEditor.h"

#include "Text.h"

#include <algorithm>
#include <utility>

// The room kept past an assigned text lets the keystrokes that follow grow it in
// place, instead of the first of them copying the whole list.
void LineEditor::Assign(std::string text)
{
    std::string old = std::exchange(text_, std::move(text));
    if (recording_)
        changes_.push_back({0, std::move(old), {}, true});
    text_.reserve(text_.size() + text_.size() / 16 + 64);
    caret_ = anchor_ = origin_ = 0;
    history_.clear();
    done_ = 0;
    typingGoesOn_ = false;
    Changed();
}

std::size_t LineEditor::Next(std::size_t position) const
{
    return position >= text_.size() ? text_.size() : position + CharLengthAt(text_, position);
}

// A byte that stands alone is a character of its own, so the character before the
// position is the longest well-formed sequence that ends exactly there, else one byte.
std::size_t LineEditor::Previous(std::size_t position) const
{
    if (position == 0)
        return 0;
    for (std::size_t back = std::min<std::size_t>(4, position); back > 1; --back) {
        const std::size_t start = position - back;
        if (Next(start) == position)
            return start;
    }
    return position - 1;
}

char32_t LineEditor::CharAt(std::size_t position) const
{
    return ::CharAt(text_, position);
}

// Letters and digits of any script make words; ASCII punctuation, such as the path
// separators and the list's bar, and spaces part them.
bool LineEditor::IsWordCharAt(std::size_t position) const
{
    const char32_t c = CharAt(position);
    if (c >= 0x80)
        return CharLengthAt(text_, position) > 1;
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'_';
}

// The start of the word before the position: back over separators, then over the word.
std::size_t LineEditor::WordLeftOf(std::size_t position) const
{
    while (position > 0 && !IsWordCharAt(Previous(position)))
        position = Previous(position);
    while (position > 0 && IsWordCharAt(Previous(position)))
        position = Previous(position);
    return position;
}

// The start of the next word: over the rest of this word, then over separators.
std::size_t LineEditor::WordRightOf(std::size_t position) const
{
    while (position < text_.size() && IsWordCharAt(position))
        position = Next(position);
    while (position < text_.size() && !IsWordCharAt(position))
        position = Next(position);
    return position;
}

void LineEditor::Move(Motion motion, bool extend)
{
    // Without Shift, Left and Right on a selection go to its edge.
    if (!extend && HasSelection() && (motion == Motion::CharLeft || motion == Motion::CharRight)) {
        MoveTo(motion == Motion::CharLeft ? SelectionStart() : SelectionEnd(), false);
        return;
    }
    switch (motion) {
    case Motion::CharLeft: return MoveTo(Previous(caret_), extend);
    case Motion::CharRight: return MoveTo(Next(caret_), extend);
    case Motion::WordLeft: return MoveTo(WordLeftOf(caret_), extend);
    case Motion::WordRight: return MoveTo(WordRightOf(caret_), extend);
    case Motion::Home: return MoveTo(0, extend);
    case Motion::End: return MoveTo(text_.size(), extend);
    }
}

void LineEditor::MoveTo(std::size_t position, bool extend)
{
    typingGoesOn_ = false;
    caret_ = std::min(position, text_.size());
    if (!extend)
        anchor_ = caret_;
}

void LineEditor::SelectAll()
{
    typingGoesOn_ = false;
    anchor_ = 0;
    caret_ = text_.size();
}

bool LineEditor::Insert(std::string_view text, EditKind kind)
{
    return Splice(SelectionStart(), SelectionEnd(), text, kind);
}

bool LineEditor::EraseBackward(bool word)
{
    if (HasSelection())
        return Splice(SelectionStart(), SelectionEnd(), {}, EditKind::Other);
    return Splice(word ? WordLeftOf(caret_) : Previous(caret_), caret_, {}, EditKind::Erasing);
}

bool LineEditor::EraseForward(bool word)
{
    if (HasSelection())
        return Splice(SelectionStart(), SelectionEnd(), {}, EditKind::Other);
    return Splice(caret_, word ? WordRightOf(caret_) : Next(caret_), {}, EditKind::Erasing);
}

bool LineEditor::Splice(std::size_t from, std::size_t to, std::string_view with, EditKind kind)
{
    const std::string_view removed = std::string_view(text_).substr(from, to - from);
    if (removed == with) {
        MoveTo(from + with.size(), false);
        return false;
    }
    const bool typingGoesOn = typingGoesOn_;
    Record(from, removed, with);
    history_.resize(done_); // a new edit drops what could be redone
    Step* last = history_.empty() ? nullptr : &history_.back();
    const bool noSelection = !HasSelection();
    if (last && kind == EditKind::Typing && last->kind == kind && removed.empty() && noSelection && typingGoesOn &&
        last->at + last->inserted.size() == from) {
        last->inserted.append(with);
    } else if (last && kind == EditKind::Erasing && last->kind == kind && noSelection && last->inserted.empty() &&
               (to == last->at || from == last->at)) {
        if (to == last->at) { // Backspace again
            last->removed.insert(0, removed);
            last->at = from;
        } else { // Delete again
            last->removed.append(removed);
        }
    } else {
        history_.push_back({from, std::string(removed), std::string(with), caret_, anchor_, kind});
    }
    done_ = history_.size();
    text_.replace(from, to - from, with);
    MoveTo(from + with.size(), false);
    typingGoesOn_ = kind == EditKind::Typing;
    origin_ = std::min(origin_, from);
    Changed();
    return true;
}

bool LineEditor::Undo()
{
    if (!CanUndo())
        return false;
    const Step& step = history_[--done_];
    Record(step.at, step.inserted, step.removed);
    text_.replace(step.at, step.inserted.size(), step.removed);
    caret_ = std::min(step.caretBefore, text_.size());
    anchor_ = std::min(step.anchorBefore, text_.size());
    typingGoesOn_ = false;
    origin_ = std::min(origin_, step.at);
    Changed();
    return true;
}

bool LineEditor::Redo()
{
    if (!CanRedo())
        return false;
    const Step& step = history_[done_++];
    Record(step.at, step.removed, step.inserted);
    text_.replace(step.at, step.removed.size(), step.inserted);
    MoveTo(step.at + step.inserted.size(), false);
    origin_ = std::min(origin_, step.at);
    Changed();
    return true;
}

void LineEditor::SetOrigin(std::size_t position)
{
    origin_ = std::min(position, text_.size());
}

void LineEditor::ScrollToCaret(double width, double caretWidth, const CharWidth& charWidth)
{
    const double room = std::max(0.0, width - caretWidth);
    if (caret_ < origin_) {
        origin_ = caret_;
    } else {
        double used = 0;
        for (std::size_t at = origin_; at < caret_ && used <= room; at = Next(at))
            used += charWidth(CharAt(at));
        if (used > room) { // past the right edge: the caret goes to that edge
            origin_ = caret_;
            used = 0;
            while (origin_ > 0) {
                const std::size_t before = Previous(origin_);
                used += charWidth(CharAt(before));
                if (used > room)
                    break;
                origin_ = before;
            }
            return;
        }
    }
    double used = 0;
    for (std::size_t at = origin_; at < text_.size() && used <= room; at = Next(at))
        used += charWidth(CharAt(at));
    while (origin_ > 0 && used <= room) {
        const std::size_t before = Previous(origin_);
        used += charWidth(CharAt(before));
        if (used > room)
            break;
        origin_ = before;
    }
}

void LineEditor::Changed()
{
    ++revision_;
}

void LineEditor::RecordChanges(bool on)
{
    recording_ = on;
    if (!on)
        changes_.clear();
}

std::vector<LineEditor::Change> LineEditor::TakeChanges()
{
    return std::exchange(changes_, {});
}

void LineEditor::Record(std::size_t at, std::string_view removed, std::string_view inserted)
{
    if (recording_)
        changes_.push_back({at, std::string(removed), std::string(inserted), false});
}
