#pragma once
// The edit box, the static label and the push button.

#include "Controls.h"

#include <string>

class TEdit : public TControl {
public:
    explicit TEdit(TComponent* owner);

    const std::string& Text() const { return text_; }
    // A different text is shown and OnChange runs before this returns; the text that
    // is already shown (compared exactly) changes nothing and raises nothing.
    void SetText(const std::string& text);

    TNotifyEvent OnChange;
    TNotifyEvent OnDblClick;

    // Input from the peer: the user changed the text (typing, pasting, deleting).
    void TextEdited(const std::string& text);
    // Input from the peer: a double-click inside the box.
    void DoubleClicked();

private:
    std::string text_;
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
