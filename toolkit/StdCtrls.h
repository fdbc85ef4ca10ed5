#pragma once
// The edit box, the static label and the push button.

#include "Controls.h"
#include "LineEditor.h"

#include <functional>
#include <string>

class TEdit : public TControl {
public:
    explicit TEdit(TComponent* owner);

    const std::string& Text() const { return editor_.Text(); }
    // A different text is shown from its start, with the caret there, and OnChange
    // runs before this returns; the text that is already shown (compared exactly)
    // changes nothing and raises nothing.
    void SetText(const std::string& text);
    // The caret, selection, history and scroll origin, for a peer that edits in
    // place rather than reporting whole texts.
    const LineEditor& Editor() const { return editor_; }

    TNotifyEvent OnChange;
    TNotifyEvent OnDblClick;

    // Input from the peer: the user changed the text (typing, pasting, deleting).
    void TextEdited(const std::string& text);
    // Input from the peer: `edit` works on the editor (a key, a click, a paste), and
    // OnChange runs once if the text changed.
    void Edit(const std::function<void(LineEditor&)>& edit);
    // Input from the peer: a double-click inside the box.
    void DoubleClicked();

private:
    LineEditor editor_;
};

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool AutoSize() const { return autoSize_; }
    // On: the width follows the caption's width in the label's font.
    void SetAutoSize(bool on);

private:
    void FontChanged() override;
    void AdjustWidth();
    std::string caption_;
    bool autoSize_ = true;
};

class TBitBtn : public TControl {
public:
    explicit TBitBtn(TComponent* owner);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    TNotifyEvent OnClick;

    // Input from the peer: the button was pressed and released, or activated by key.
    void Clicked();

private:
    std::string caption_;
};
