#include "Win32Peer.h"

#include "ExceptionSink.h"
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

} // namespace win32

using win32::PeerProperty;
using win32::SubclassId;

NativeWindow::~NativeWindow()
{
    Destroy();
    if (font_)
        DeleteObject(font_);
}

void NativeWindow::Destroy()
{
    if (hwnd_)
        DestroyWindow(hwnd_);
}

NativeWindow* NativeWindow::FromHandle(HWND hwnd)
{
    return hwnd ? static_cast<NativeWindow*>(GetPropW(hwnd, PeerProperty)) : nullptr;
}

void NativeWindow::Create(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent,
                          win32::MessageHandler handler)
{
    handler_ = std::move(handler);
    hwnd_ = CreateWindowExW(exStyle, className, L"", style, 0, 0, 0, 0, parent, nullptr, GetModuleHandleW(nullptr),
                            nullptr);
    SetPropW(hwnd_, PeerProperty, this);
    SetWindowSubclass(hwnd_, Route, SubclassId, reinterpret_cast<DWORD_PTR>(this));
}

bool NativeWindow::Deliver(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    return handler_ && handler_(message, wParam, lParam, result);
}

// Every message of one of our windows comes through here. No exception may unwind
// into Windows: one that escapes is shown like one from an event handler.
LRESULT CALLBACK NativeWindow::Route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR self)
{
    auto* window = reinterpret_cast<NativeWindow*>(self);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, Route, SubclassId);
        RemovePropW(hwnd, PeerProperty);
        window->hwnd_ = nullptr;
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }
    try {
        LRESULT result = 0;
        if (window->Deliver(message, wParam, lParam, result))
            return result;
    } catch (...) {
        ReportCurrentException();
        return 0;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT NativeWindow::Default(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefSubclassProc(hwnd_, message, wParam, lParam);
}

void NativeWindow::SetBounds(int left, int top, int width, int height)
{
    if (hwnd_)
        SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// A control disabled with the focus gives it to its window first: the system would
// leave it with no window, where Tab no longer leads on; from the window, as from the
// Qt backend's, keys reach no control and Tab goes on into the next one.
void NativeWindow::SetEnabled(bool enabled)
{
    if (!hwnd_)
        return;
    const bool child = GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_CHILD;
    if (!enabled && child && GetFocus() == hwnd_)
        if (HWND parent = GetParent(hwnd_))
            ::SetFocus(parent);
    EnableWindow(hwnd_, enabled);
}

void NativeWindow::SetFont(const TFont& font)
{
    HFONT previous = font_;
    font_ = win32::CreateFontFor(font);
    if (hwnd_) {
        SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
    if (previous)
        DeleteObject(previous);
}

void NativeWindow::SetText(const std::string& text)
{
    if (hwnd_)
        SetWindowTextW(hwnd_, win32::Wide(text).c_str());
}

void NativeWindow::SetFocus()
{
    if (hwnd_)
        ::SetFocus(hwnd_);
}

void NativeWindow::Invalidate()
{
    if (hwnd_)
        InvalidateRect(hwnd_, nullptr, TRUE);
}
