#pragma once
// The common part of every Win32 peer: one window handle, subclassed so that its
// messages reach its peer, plus the font, colours and placement every control has.
// The parent window reflects WM_COMMAND, WM_DRAWITEM and WM_CTLCOLOR* to the window
// of the child that sent them, so window code never switches on control IDs.

#include "Controls.h"
#include "Peers.h"

#include <windows.h>

#include <functional>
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

// What a parent passes on to the child window a notification came from; wParam and
// lParam are the parent's message's own.
inline constexpr UINT ReflectedCommand = WM_APP + 1;
inline constexpr UINT ReflectedDrawItem = WM_APP + 2;
inline constexpr UINT ReflectedControlColor = WM_APP + 3;

// A message of the window before its class's procedure sees it; true when handled,
// with the answer in `result`.
using MessageHandler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

} // namespace win32

class NativeWindow {
public:
    NativeWindow() = default;
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    // Makes the window and routes its messages to `handler`.
    void Create(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent, win32::MessageHandler handler);
    void Destroy();
    HWND Handle() const { return hwnd_; }
    // The window of ours a handle belongs to, null for windows of others.
    static NativeWindow* FromHandle(HWND hwnd);
    // Hands a message to the window's handler as if it had come through the window.
    bool Deliver(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The class's own handling of a message.
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

    void SetBounds(int left, int top, int width, int height);
    void SetEnabled(bool enabled);
    void SetFont(const TFont& font);
    void SetText(const std::string& text);
    void SetFocus();
    void Invalidate();
    HFONT Font() const { return font_; }
    HBRUSH BrushFor(TColor color) { return brushes_.For(color); }

private:
    static LRESULT CALLBACK Route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                  DWORD_PTR self);
    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
    win32::Brushes brushes_;
    win32::MessageHandler handler_;
};

namespace win32 {

// A peer of kind `Kind` (a control's or a form's) over one window.
template <class Kind>
class Win32Peer : public Kind {
public:
    // The window goes while this peer still stands; it hears its last messages here.
    ~Win32Peer() override { window_.Destroy(); }
    Win32Peer(const Win32Peer&) = delete;
    Win32Peer& operator=(const Win32Peer&) = delete;

    NativeWindow* Native() override { return &window_; }
    void SetBounds(int left, int top, int width, int height) override { window_.SetBounds(left, top, width, height); }
    void SetEnabled(bool enabled) override { window_.SetEnabled(enabled); }
    void SetFont(const TFont& font) override { window_.SetFont(font); }
    // The colours are taken from the control whenever the window paints.
    void SetColor(TColor) override { window_.Invalidate(); }
    void SetText(const std::string& text) override { window_.SetText(text); }
    void SetFocus() override { window_.SetFocus(); }
    void Invalidate() override { window_.Invalidate(); }

protected:
    explicit Win32Peer(TControl& control) : control_(control) {}

    void Create(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent)
    {
        window_.Create(className, style, exStyle, parent,
                       [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
                           return Dispatch(message, wParam, lParam, result);
                       });
    }
    // A message of this window, reflected ones aside.
    virtual bool Message(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
    // Reflected from the parent: a notification code of WM_COMMAND.
    virtual void Command(WORD) {}
    // Reflected from the parent: WM_DRAWITEM of an owner-drawn control.
    virtual void DrawItem(const DRAWITEMSTRUCT&) {}
    // Reflected from the parent: WM_CTLCOLOR*. Sets the text and background colours in
    // `dc` from the control's font and colour and returns the background brush; null
    // leaves the system's colours.
    virtual HBRUSH ControlColor(HDC dc)
    {
        SetTextColor(dc, ToColorRef(control_.Font().Color));
        SetBkColor(dc, ToColorRef(control_.Color()));
        return window_.BrushFor(control_.Color());
    }

    HWND Handle() const { return window_.Handle(); }
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) { return window_.Default(message, wParam, lParam); }
    HFONT FontHandle() const { return window_.Font(); }
    HBRUSH BrushFor(TColor color) { return window_.BrushFor(color); }

    TControl& control_;

private:
    bool Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
    {
        switch (message) {
        case ReflectedCommand:
            Command(HIWORD(wParam));
            return true;
        case ReflectedDrawItem:
            DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            result = TRUE;
            return true;
        case ReflectedControlColor:
            result = reinterpret_cast<LRESULT>(ControlColor(reinterpret_cast<HDC>(wParam)));
            return true;
        default:
            return Message(message, wParam, lParam, result);
        }
    }

    NativeWindow window_;
};

} // namespace win32
