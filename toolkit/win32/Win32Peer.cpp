#include "Win32Peer.h"

#include "Forms.h"
#include "WideText.h"

#include <commctrl.h>

namespace win32 {
namespace {

const wchar_t* const PeerProperty = L"Morvane.Peer";
constexpr UINT_PTR SubclassId = 1;

} // namespace

COLORREF ToColorRef(TColor color)
{
    return IsSystemColor(color) ? GetSysColor(static_cast<int>(color & 0xFF)) : (color & 0xFFFFFF);
}

HFONT CreateFontFor(const TFont& font)
{
    return CreateFontW(font.Height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, font.Charset, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Wide(font.Name).c_str());
}

Brushes::~Brushes()
{
    for (auto& [color, brush] : own_)
        DeleteObject(brush);
}

HBRUSH Brushes::For(TColor color)
{
    if (IsSystemColor(color))
        return GetSysColorBrush(static_cast<int>(color & 0xFF));
    HBRUSH& brush = own_[color];
    if (!brush)
        brush = CreateSolidBrush(ToColorRef(color));
    return brush;
}

Win32Peer::~Win32Peer()
{
    if (hwnd_)
        DestroyWindow(hwnd_);
    if (font_)
        DeleteObject(font_);
}

Win32Peer* Win32Peer::FromHandle(HWND hwnd)
{
    return hwnd ? static_cast<Win32Peer*>(GetPropW(hwnd, PeerProperty)) : nullptr;
}

void Win32Peer::Create(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent)
{
    hwnd_ = CreateWindowExW(exStyle, className, L"", style, 0, 0, 0, 0, parent, nullptr, GetModuleHandleW(nullptr),
                            nullptr);
    SetPropW(hwnd_, PeerProperty, this);
    SetWindowSubclass(hwnd_, Route, SubclassId, reinterpret_cast<DWORD_PTR>(this));
}

// Every message of a peer's window comes through here. No exception may unwind into
// Windows: one that escapes is shown like one from an event handler.
LRESULT CALLBACK Win32Peer::Route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR self)
{
    auto* peer = reinterpret_cast<Win32Peer*>(self);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, Route, SubclassId);
        RemovePropW(hwnd, PeerProperty);
        peer->hwnd_ = nullptr;
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }
    try {
        LRESULT result = 0;
        if (peer->Message(message, wParam, lParam, result))
            return result;
    } catch (const std::exception& error) {
        Application->ShowException(error);
        return 0;
    } catch (...) {
        Application->ShowException(std::string("Unknown exception"));
        return 0;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

bool Win32Peer::Message(UINT, WPARAM, LPARAM, LRESULT&)
{
    return false;
}

LRESULT Win32Peer::Default(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefSubclassProc(hwnd_, message, wParam, lParam);
}

void Win32Peer::SetBounds(int left, int top, int width, int height)
{
    if (hwnd_)
        SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Peer::SetEnabled(bool enabled)
{
    if (hwnd_)
        EnableWindow(hwnd_, enabled);
}

void Win32Peer::SetFont(const TFont& font)
{
    HFONT previous = font_;
    font_ = CreateFontFor(font);
    if (hwnd_) {
        SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
    if (previous)
        DeleteObject(previous);
}

// The colours are taken from the control whenever the window paints.
void Win32Peer::SetColor(TColor)
{
    if (hwnd_)
        InvalidateRect(hwnd_, nullptr, TRUE);
}

void Win32Peer::SetText(const std::string& text)
{
    if (hwnd_)
        SetWindowTextW(hwnd_, Wide(text).c_str());
}

void Win32Peer::SetFocus()
{
    if (hwnd_)
        ::SetFocus(hwnd_);
}

void Win32Peer::Invalidate()
{
    if (hwnd_)
        InvalidateRect(hwnd_, nullptr, TRUE);
}

HBRUSH Win32Peer::ControlColor(HDC dc)
{
    SetTextColor(dc, ToColorRef(control_.Font().Color));
    SetBkColor(dc, ToColorRef(control_.Color()));
    return BrushFor(control_.Color());
}

} // namespace win32
