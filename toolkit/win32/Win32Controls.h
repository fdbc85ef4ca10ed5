#pragma once
// The edit box, the push button and the static label over the system's EDIT, BUTTON
// and STATIC classes.

#include "StdCtrls.h"
#include "Win32Peer.h"

namespace win32 {

class Win32Edit final : public Win32Peer<ControlPeer> {
public:
    Win32Edit(TEdit& edit, HWND parent);
    void SetText(const std::string& text) override;

protected:
    void Command(WORD code) override;
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    TEdit& edit_;
    bool settingText_ = false;
};

class Win32Button final : public Win32Peer<ControlPeer> {
public:
    Win32Button(TBitBtn& button, HWND parent);

protected:
    void Command(WORD code) override;
    // A push button draws with the system's own colours.
    HBRUSH ControlColor(HDC) override { return nullptr; }

private:
    TBitBtn& button_;
};

class Win32Label final : public Win32Peer<ControlPeer> {
public:
    Win32Label(TLabel& label, HWND parent);
    int TextWidth(const std::string& text, const TFont& font) override;
    void SetText(const std::string& text) override;
    void SetBounds(int left, int top, int width, int height) override;
};

} // namespace win32
