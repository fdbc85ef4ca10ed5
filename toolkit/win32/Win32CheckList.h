#pragma once
// The check list over an owner-drawn LISTBOX. The list box only paints: every press and
// key goes to the toolkit's TCheckListBox, which owns selection, toggling and type-ahead,
// and each item is drawn from its state with the system's check box.

#include "CheckLst.h"
#include "Win32Peer.h"

#include <uxtheme.h>

namespace win32 {

class Win32CheckList final : public Win32Peer<ControlPeer> {
public:
    Win32CheckList(TCheckListBox& list, HWND parent);
    ~Win32CheckList() override;

    int CheckWidth() override { return glyph_.cx; }
    void InvalidateItem(int index) override;
    void Invalidate() override;
    void SetEnabled(bool enabled) override;

protected:
    void DrawItem(const DRAWITEMSTRUCT& item) override;
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void LoadTheme();
    void DrawCheck(HDC dc, const RECT& box, TCheckBoxState state, bool enabled) const;
    void RepaintAll() { Win32Peer::Invalidate(); }

    TCheckListBox& list_;
    HTHEME theme_ = nullptr;
    SIZE glyph_{13, 13};
};

} // namespace win32
