#include "StdCtrls.h"

TEdit::TEdit(TComponent* owner) : TControl(owner)
{
    SetTabStop(true);
    SetColor(clWindow);
    AttachPeer([this](Backend& b, FormPeer& p) { return b.CreateEdit(*this, p); });
}

void TEdit::SetText(const std::string& text)
{
    if (text == Text())
        return;
    editor_.Assign(text);
    if (peer_)
        peer_->SetText(Text());
    CallEvent(OnChange, this);
}

void TEdit::TextEdited(const std::string& text)
{
    if (text == Text())
        return;
    editor_.Assign(text);
    CallEvent(OnChange, this);
}

void TEdit::Edit(const std::function<void(LineEditor&)>& edit)
{
    const auto before = editor_.Revision();
    edit(editor_);
    if (editor_.Revision() != before)
        CallEvent(OnChange, this);
}

void TEdit::DoubleClicked()
{
    CallEvent(OnDblClick, this);
}

TLabel::TLabel(TComponent* owner) : TControl(owner)
{
    SetParentColor(true);
    AttachPeer([this](Backend& b, FormPeer& p) { return b.CreateLabel(*this, p); });
}

void TLabel::SetCaption(const std::string& caption)
{
    caption_ = caption;
    if (peer_)
        peer_->SetText(caption_);
    AdjustWidth();
}

void TLabel::SetAutoSize(bool on)
{
    autoSize_ = on;
    AdjustWidth();
}

void TLabel::FontChanged()
{
    AdjustWidth();
}

// Without a peer there is nothing to measure with, and the width stays as set.
void TLabel::AdjustWidth()
{
    if (!autoSize_ || !peer_)
        return;
    const int width = peer_->TextWidth(caption_, Font());
    if (width != Width())
        SetBounds(Left(), Top(), width, Height());
}

TBitBtn::TBitBtn(TComponent* owner) : TControl(owner)
{
    SetTabStop(true);
    SetColor(clBtnFace);
    AttachPeer([this](Backend& b, FormPeer& p) { return b.CreateButton(*this, p); });
}

void TBitBtn::SetCaption(const std::string& caption)
{
    caption_ = caption;
    if (peer_)
        peer_->SetText(caption_);
}

void TBitBtn::Clicked()
{
    if (Enabled())
        CallEvent(OnClick, this);
}
