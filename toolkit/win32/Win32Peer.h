#pragma once
// The common part of every Win32 peer: one window handle, subclassed so that its
// messages reach this object, plus the font, colours and placement every control has.
// The parent window reflects WM_COMMAND, WM_DRAWITEM and WM_CTLCOLOR* to the object of
// the child that sent them, so window code never switches on control IDs.

#include "Controls.h"
#include "Peers.h"

#include <windows.h>

#include <map>

namespace win32 {

COLORREF ToColorRef(TColor color);
// A new font for `font`; the caller deletes it.
HFONT CreateFontFor(const TFont& font);

// Brushes for the colours one window paints with; system colours use the system's own.
class Brushes {
public:
    Brushes() = default;
    Brushes(const Brushes&) = delete;
    Brushes& operator=(const Brushes&) = delete;
    ~Brushes();
    HBRUSH For(TColor color);

private:
    std::map<TColor, HBRUSH> own_;
};

class Win32Peer : public virtual ControlPeer {
public:
    ~Win32Peer() override;
    Win32Peer(const Win32Peer&) = delete;
    Win32Peer& operator=(const Win32Peer&) = delete;

    HWND Handle() const { return hwnd_; }
    // The peer a window handle belongs to, null for windows of others.
    static Win32Peer* FromHandle(HWND hwnd);

    void SetBounds(int left, int top, int width, int height) override;
    void SetEnabled(bool enabled) override;
    void SetFont(const TFont& font) override;
    void SetColor(TColor color) override;
    void SetText(const std::string& text) override;
    void SetFocus() override;
    void Invalidate() override;

    // Reflected from the parent: a notification code of WM_COMMAND.
    virtual void Command(WORD) {}
    // Reflected from the parent: WM_DRAWITEM of an owner-drawn control.
    virtual void DrawItem(const DRAWITEMSTRUCT&) {}
    // Reflected from the parent: WM_CTLCOLOR*. Sets the text and background colours in
    // `dc` from the control's font and colour and returns the background brush.
    virtual HBRUSH ControlColor(HDC dc);

protected:
    explicit Win32Peer(TControl& control) : control_(control) {}
    // Makes the window and routes its messages to Message.
    void Create(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent);
    // A message of this window before its class's procedure sees it; true when handled,
    // with the answer in `result`.
    virtual bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The class's own handling of a message.
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
    HFONT FontHandle() const { return font_; }
    HBRUSH BrushFor(TColor color) { return brushes_.For(color); }

    TControl& control_;

private:
    static LRESULT CALLBACK Route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                  DWORD_PTR self);
    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
    Brushes brushes_;
};

} // namespace win32
