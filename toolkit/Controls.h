#pragma once
// A control: a component with a place on its form, a font that may follow the form's,
// an enabled state, a colour and a place in the tab order.

#include "Classes.h"
#include "Graphics.h"
#include "Peers.h"

#include <memory>
#include <string>

class TControl;
class TForm;

// What a control needs of the window it sits on: the font and colour it may follow,
// the peer its own peer goes on, and the list it joins. The form is the one parent.
class TControlParent {
public:
    virtual const TFont& FontForControls() const = 0;
    virtual TColor ColorForControls() const = 0;
    // Null when the window has no peer.
    virtual FormPeer* PeerForControls() const = 0;
    virtual void AddControl(TControl* control) = 0;
    virtual void RemoveControl(TControl* control) = 0;

protected:
    ~TControlParent() = default;
};

class TControl : public TComponent {
public:
    ~TControl() override;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetBounds(int left, int top, int width, int height);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    const TFont& Font() const { return font_; }
    // Gives the control a font of its own (ParentFont off).
    void SetFont(const TFont& font);
    // Changes only the colour; the control keeps its own font from then on.
    void SetFontColor(TColor color);
    bool ParentFont() const { return parentFont_; }
    // On: the font becomes a full copy of the form's font and follows it.
    void SetParentFont(bool on);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool on);

    // What a screen reader says for the control; empty for the backend's own choice.
    const std::string& AccessibleName() const { return accessibleName_; }
    void SetAccessibleName(const std::string& name);
    const std::string& AccessibleDescription() const { return accessibleDescription_; }
    void SetAccessibleDescription(const std::string& description);

    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order) { tabOrder_ = order; }
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool on) { tabStop_ = on; }

    // Null without a backend, or on a form that has no peer.
    virtual ControlPeer* Peer() const { return peer_.get(); }

protected:
    // Controls sit on the parent (the form) that owns them.
    explicit TControl(TComponent* owner);
    // Asks the backend for this control's peer on its form's peer, with
    // make(backend, parentPeer), and shows the current state in it. Without a backend
    // or a parent peer the control stays peerless.
    template <class Make>
    void AttachPeer(Make make)
    {
        Backend* backend = CurrentBackend();
        FormPeer* parent = ParentPeer();
        if (backend && parent) {
            peer_ = make(*backend, *parent);
            ShowState(*peer_);
        }
    }
    // Tells a new peer where the control is and how it looks.
    void ShowState(ControlPeer& peer) const;
    // Called after the font or the colour changed.
    virtual void FontChanged() {}
    virtual void ColorChanged() {}
    // The form passes its font and colour on to the controls that follow it.
    void ParentFontChanged(const TFont& font);
    void ParentColorChanged(TColor color);

    std::unique_ptr<ControlPeer> peer_;

private:
    friend class TForm;
    FormPeer* ParentPeer() const;
    void ApplyFont(const TFont& font);
    void ApplyColor(TColor color);

    TControlParent* parent_ = nullptr; // null for a form itself
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool enabled_ = true;
    TFont font_;
    bool parentFont_ = true;
    TColor color_ = clWindow;
    bool parentColor_ = false;
    int tabOrder_ = -1;
    bool tabStop_ = false;
    std::string accessibleName_;
    std::string accessibleDescription_;
};
