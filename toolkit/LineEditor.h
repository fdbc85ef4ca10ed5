#pragma once
// The editing state of a one-line edit box, apart from any drawing: the text as UTF-8
// bytes, the caret and the selection's anchor, the undo history and the scroll
// origin. Every position is a byte index on a character boundary, a malformed byte
// being a character of its own. A change of the text is one splice; nothing here
// walks the whole text except to copy or search it on request.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class LineEditor {
public:
    enum class Motion { CharLeft, CharRight, WordLeft, WordRight, Home, End };
    // Typing merges into the previous typing step while it goes on at the caret where
    // that typing left it, so one undo takes back a typed word; a move of the caret
    // in between, or any other edit, starts a step of its own.
    enum class EditKind { Typing, Erasing, Other };
    // The pixel width of one character as the view draws it.
    using CharWidth = std::function<double(char32_t)>;

    const std::string& Text() const { return text_; }
    std::size_t Caret() const { return caret_; }
    std::size_t Anchor() const { return anchor_; }
    std::size_t SelectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    std::size_t SelectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    bool HasSelection() const { return caret_ != anchor_; }
    std::string SelectedText() const { return text_.substr(SelectionStart(), SelectionEnd() - SelectionStart()); }
    // The first character in view.
    std::size_t Origin() const { return origin_; }
    // Counts the changes of the text, so a view can tell whether what it laid out
    // is still current.
    std::uint64_t Revision() const { return revision_; }

    // A change of the text: at byte `at`, `removed` gave way to `inserted`. A text set
    // from code is `whole`, with the text it replaced; what it set is Text() until the
    // next change, which the peer, told of an assignment at once, never sees pending.
    struct Change {
        std::size_t at;
        std::string removed;
        std::string inserted;
        bool whole;
    };
    // With recording on, every change of the text is kept until taken, so that a view
    // can tell what changed (assistive technology asks) without a copy of the text.
    void RecordChanges(bool on);
    std::vector<Change> TakeChanges();

    // A text set from code: caret and view at its start, no selection, no history.
    void Assign(std::string text);

    // Moves the caret; with `extend` the anchor stays, otherwise the selection goes.
    void Move(Motion motion, bool extend);
    void MoveTo(std::size_t position, bool extend);
    void SelectAll();

    // Each returns whether the text changed. Replacing a selection by the same bytes
    // is no change and leaves no undo step.
    bool Insert(std::string_view text, EditKind kind = EditKind::Other);
    // Backspace and Delete: the selection if there is one, else the character or word
    // before or after the caret.
    bool EraseBackward(bool word);
    bool EraseForward(bool word);
    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < history_.size(); }
    bool Undo();
    bool Redo();

    // Character boundaries around a position.
    std::size_t Next(std::size_t position) const;
    std::size_t Previous(std::size_t position) const;
    // The character that starts at `position`, a malformed byte as itself.
    char32_t CharAt(std::size_t position) const;

    // Moves the origin the least that puts the caret inside a view `width` pixels
    // wide with `caretWidth` pixels kept for the caret; a view with room to spare is
    // filled from the text before the origin. Walks only the characters in view.
    void ScrollToCaret(double width, double caretWidth, const CharWidth& charWidth);
    void SetOrigin(std::size_t position);

private:
    struct Step {
        std::size_t at;
        std::string removed;
        std::string inserted;
        std::size_t caretBefore, anchorBefore;
        EditKind kind;
    };
    bool Splice(std::size_t from, std::size_t to, std::string_view with, EditKind kind);
    std::size_t WordLeftOf(std::size_t position) const;
    std::size_t WordRightOf(std::size_t position) const;
    bool IsWordCharAt(std::size_t position) const;
    void Changed();
    void Record(std::size_t at, std::string_view removed, std::string_view inserted);

    std::string text_;
    std::size_t caret_ = 0, anchor_ = 0, origin_ = 0;
    std::uint64_t revision_ = 0;
    std::vector<Step> history_;
    std::size_t done_ = 0; // steps in effect; those after it can be redone
    // Whether the caret is still where the last typing step left it: only then does
    // typing grow that step.
    bool typingGoesOn_ = false;
    bool recording_ = false;
    std::vector<Change> changes_;
};
