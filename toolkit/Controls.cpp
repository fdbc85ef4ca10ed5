#include "Controls.h"

TControl::TControl(TComponent* owner) : TComponent(owner), parent_(dynamic_cast<TControlParent*>(owner))
{
    if (parent_) {
        font_ = parent_->FontForControls();
        parent_->AddControl(this);
    }
}

TControl::~TControl()
{
    // Child controls and their peers go before this control's own peer.
    DestroyComponents();
    if (parent_)
        parent_->RemoveControl(this);
}

void TControl::ShowState(ControlPeer& peer) const
{
    peer.SetBounds(left_, top_, width_, height_);
    peer.SetEnabled(enabled_);
    peer.SetFont(font_);
    peer.SetColor(color_);
}

FormPeer* TControl::ParentPeer() const
{
    return parent_ ? parent_->PeerForControls() : nullptr;
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (ControlPeer* peer = Peer())
        peer->SetBounds(left, top, width, height);
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (ControlPeer* peer = Peer())
        peer->SetEnabled(enabled);
}

// A text equal to the one set already is not passed on: a screen reader would hear
// of a change that is none.
void TControl::SetAccessibleName(const std::string& name)
{
    if (name == accessibleName_)
        return;
    accessibleName_ = name;
    if (ControlPeer* peer = Peer())
        peer->SetAccessibleName(name);
}

void TControl::SetAccessibleDescription(const std::string& description)
{
    if (description == accessibleDescription_)
        return;
    accessibleDescription_ = description;
    if (ControlPeer* peer = Peer())
        peer->SetAccessibleDescription(description);
}

void TControl::ApplyFont(const TFont& font)
{
    font_ = font;
    if (ControlPeer* peer = Peer())
        peer->SetFont(font_);
    FontChanged();
}

void TControl::SetFont(const TFont& font)
{
    parentFont_ = false;
    ApplyFont(font);
}

void TControl::SetFontColor(TColor color)
{
    TFont font = font_;
    font.Color = color;
    SetFont(font);
}

void TControl::SetParentFont(bool on)
{
    parentFont_ = on;
    if (on && parent_)
        ApplyFont(parent_->FontForControls());
}

void TControl::ParentFontChanged(const TFont& font)
{
    if (parentFont_)
        ApplyFont(font);
}

void TControl::ApplyColor(TColor color)
{
    color_ = color;
    if (ControlPeer* peer = Peer())
        peer->SetColor(color_);
    ColorChanged();
}

void TControl::SetColor(TColor color)
{
    parentColor_ = false;
    ApplyColor(color);
}

void TControl::SetParentColor(bool on)
{
    parentColor_ = on;
    if (on && parent_)
        ApplyColor(parent_->ColorForControls());
}

void TControl::ParentColorChanged(TColor color)
{
    if (parentColor_)
        ApplyColor(color);
}
