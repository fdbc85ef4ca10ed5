#include "Win32Controls.h"

#include "WideText.h"

#include <vector>

namespace win32 {

Win32Edit::Win32Edit(TEdit& edit, HWND parent) : Win32Peer(edit), edit_(edit)
{
    Create(L"EDIT", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, parent);
    // A path list of thousands of paths must fit: 0 lifts the default limit of 32,767.
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
}

// Text from code is not input: the EN_CHANGE that SetWindowTextW raises for it is not
// reported back.
void Win32Edit::SetText(const std::string& text)
{
    settingText_ = true;
    Win32Peer::SetText(text);
    settingText_ = false;
}

void Win32Edit::Command(WORD code)
{
    if (code != EN_CHANGE || settingText_)
        return;
    const int length = GetWindowTextLengthW(Handle());
    std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1);
    const int got = GetWindowTextW(Handle(), text.data(), length + 1);
    edit_.TextEdited(Utf8(std::wstring_view(text.data(), static_cast<std::size_t>(got))));
}

// EDIT tells its parent nothing of a double-click; it selects a word, then we report.
bool Win32Edit::Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message != WM_LBUTTONDBLCLK)
        return false;
    result = Default(message, wParam, lParam);
    edit_.DoubleClicked();
    return true;
}

Win32Button::Win32Button(TBitBtn& button, HWND parent) : Win32Peer(button), button_(button)
{
    Create(L"BUTTON", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, parent);
}

void Win32Button::Command(WORD code)
{
    if (code == BN_CLICKED)
        button_.Clicked();
}

Win32Label::Win32Label(TLabel& label, HWND parent) : Win32Peer(label)
{
    Create(L"STATIC", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, parent);
}

// A resized STATIC keeps the pixels it drew before and paints only what the resize
// uncovers; its text wraps at its width, so what it drew at the old width is wrong at the
// new one. The whole label is drawn again after a caption or a width.
void Win32Label::SetText(const std::string& text)
{
    Win32Peer::SetText(text);
    Invalidate();
}

void Win32Label::SetBounds(int left, int top, int width, int height)
{
    Win32Peer::SetBounds(left, top, width, height);
    Invalidate();
}

int Win32Label::TextWidth(const std::string& text, const TFont& font)
{
    HDC dc = GetDC(nullptr);
    HFONT measuring = CreateFontFor(font);
    HGDIOBJ previous = SelectObject(dc, measuring);
    const std::wstring wide = Wide(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, previous);
    DeleteObject(measuring);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

} // namespace win32
