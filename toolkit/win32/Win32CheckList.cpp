#include "Win32CheckList.h"

#include "WideText.h"

#include <vsstyle.h>
#include <windowsx.h>

namespace win32 {
namespace {

RECT ToRECT(const TRect& r)
{
    return RECT{r.Left, r.Top, r.Right, r.Bottom};
}

} // namespace

Win32CheckList::Win32CheckList(TCheckListBox& list, HWND parent) : Win32Peer(list), list_(list)
{
    // Exactly the height it is given; the border follows the list's BorderStyle.
    Create(L"LISTBOX", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT, 0, parent);
    LoadTheme();
}

Win32CheckList::~Win32CheckList()
{
    if (theme_)
        CloseThemeData(theme_);
}

// The check glyph and its size: the theme's check box part where visual styles are on,
// otherwise the classic one, whose size the system's check-box bitmap (four glyphs
// across, three rows) gives.
void Win32CheckList::LoadTheme()
{
    if (theme_)
        CloseThemeData(theme_);
    theme_ = IsAppThemed() ? OpenThemeData(Handle(), L"BUTTON") : nullptr;
    glyph_ = SIZE{13, 13};
    if (theme_) {
        HDC dc = GetDC(Handle());
        SIZE size{};
        if (SUCCEEDED(GetThemePartSize(theme_, dc, BP_CHECKBOX, CBS_UNCHECKEDNORMAL, nullptr, TS_DRAW, &size)))
            glyph_ = size;
        ReleaseDC(Handle(), dc);
    } else if (HBITMAP boxes = LoadBitmapW(nullptr, MAKEINTRESOURCEW(OBM_CHECKBOXES))) {
        BITMAP bitmap{};
        if (GetObjectW(boxes, sizeof bitmap, &bitmap))
            glyph_ = SIZE{bitmap.bmWidth / 4, bitmap.bmHeight / 3};
        DeleteObject(boxes);
    }
}

// The list box holds one empty entry per item, only so that it asks for each to be drawn.
// A single border is the sunken client edge; bsNone has none.
void Win32CheckList::Invalidate()
{
    HWND hwnd = Handle();
    if (!hwnd)
        return;
    const LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    const LONG_PTR wanted = list_.BorderStyle() == TBorderStyle::bsSingle ? exStyle | WS_EX_CLIENTEDGE
                                                                          : exStyle & ~WS_EX_CLIENTEDGE;
    if (wanted != exStyle) {
        SetWindowLongPtrW(hwnd, GWL_EXSTYLE, wanted);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    SendMessageW(hwnd, LB_SETITEMHEIGHT, 0, MAKELPARAM(list_.ItemHeight(), 0));
    if (SendMessageW(hwnd, LB_GETCOUNT, 0, 0) != list_.Count()) {
        SendMessageW(hwnd, LB_RESETCONTENT, 0, 0);
        for (int i = 0; i < list_.Count(); ++i)
            SendMessageW(hwnd, LB_ADDSTRING, 0, static_cast<LPARAM>(i));
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

void Win32CheckList::InvalidateItem(int index)
{
    RECT rect{};
    if (Handle() && SendMessageW(Handle(), LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect)) != LB_ERR)
        InvalidateRect(Handle(), &rect, TRUE);
}

// A disabled list draws its boxes disabled and its captions gray.
void Win32CheckList::SetEnabled(bool enabled)
{
    Win32Peer::SetEnabled(enabled);
    RepaintAll();
}

void Win32CheckList::DrawCheck(HDC dc, const RECT& box, TCheckBoxState state, bool enabled) const
{
    if (theme_) {
        int part;
        if (state == TCheckBoxState::cbChecked)
            part = enabled ? CBS_CHECKEDNORMAL : CBS_CHECKEDDISABLED;
        else if (state == TCheckBoxState::cbGrayed)
            part = enabled ? CBS_MIXEDNORMAL : CBS_MIXEDDISABLED;
        else
            part = enabled ? CBS_UNCHECKEDNORMAL : CBS_UNCHECKEDDISABLED;
        DrawThemeBackground(theme_, dc, BP_CHECKBOX, part, &box, nullptr);
        return;
    }
    UINT look = DFCS_BUTTONCHECK;
    if (state == TCheckBoxState::cbChecked)
        look |= DFCS_CHECKED;
    else if (state == TCheckBoxState::cbGrayed)
        look = DFCS_BUTTON3STATE | DFCS_CHECKED; // the classic mixed box: a gray check
    if (!enabled)
        look |= DFCS_INACTIVE;
    RECT rect = box;
    DrawFrameControl(dc, &rect, DFC_BUTTON, look);
}

// One row as the list lays it out; the list box only supplies the device context.
void Win32CheckList::DrawItem(const DRAWITEMSTRUCT& item)
{
    HDC dc = item.hDC;
    const int index = static_cast<int>(item.itemID);
    if (item.itemID == static_cast<UINT>(-1) || index >= list_.Count()) {
        FillRect(dc, &item.rcItem, BrushFor(list_.Color()));
        return;
    }
    const TCheckListRow row = list_.Row(index, GetFocus() == Handle());
    const RECT whole = ToRECT(row.row);
    FillRect(dc, &whole, BrushFor(row.background));
    DrawCheck(dc, ToRECT(row.box), row.state, row.boxEnabled);
    const RECT highlight = ToRECT(row.highlight);
    if (row.highlight.Width() > 0)
        FillRect(dc, &highlight, BrushFor(clHighlight));
    HGDIOBJ previous = SelectObject(dc, FontHandle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ToColorRef(row.textColor));
    RECT text = ToRECT(row.text);
    const std::wstring wide = Wide(list_.Items()[static_cast<std::size_t>(index)]);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, previous);
    if (row.HasFocusRect()) {
        const RECT focus = ToRECT(row.focus);
        DrawFocusRect(dc, &focus);
    }
}

// Presses and keys go to the toolkit's list, never to the list box's own selection.
bool Win32CheckList::Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: // the second press of a double-click toggles once more
        if (GetFocus() != Handle())
            ::SetFocus(Handle());
        list_.MouseDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return true;
    case WM_KEYDOWN: {
        static const std::pair<WPARAM, ListKey> keys[] = {
            {VK_UP, ListKey::Up},       {VK_DOWN, ListKey::Down},         {VK_HOME, ListKey::Home},
            {VK_END, ListKey::End},     {VK_PRIOR, ListKey::PageUp},      {VK_NEXT, ListKey::PageDown},
        };
        for (const auto& [virtualKey, key] : keys)
            if (wParam == virtualKey) {
                list_.KeyDown(key);
                return true;
            }
        return false;
    }
    case WM_CHAR:
        // Characters outside the Basic Multilingual Plane match no caption; their
        // surrogate halves are dropped.
        if (wParam < 0xD800 || wParam > 0xDFFF)
            list_.KeyPress(static_cast<char32_t>(wParam), static_cast<std::int64_t>(GetMessageTime()));
        return true;
    case WM_GETDLGCODE:
        // Arrows and characters are the list's own, not the dialog navigation's.
        result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        result = Default(message, wParam, lParam);
        RepaintAll();
        return true;
    case WM_THEMECHANGED:
        LoadTheme();
        RepaintAll();
        return false;
    default:
        return false;
    }
}

} // namespace win32
