// The window while the program waits for work on other threads (Application's
// BeginWait and PumpWait) on the Win32 backend: the user's input is dropped, never
// applied later, with only Esc heard; and no close of the window goes ahead, whether
// input is dropped or held and however the close comes. The messages are posted as the
// shell and the window manager post theirs; the rows without a wait show that each of
// them does reach the window otherwise. Windows need a display: this runs under Xvfb.
#include "Forms.h"
#include "StdCtrls.h"
#include "Win32Backend.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

enum class To { Edit, Form, Owner };
enum class During { NoWait, DroppedInput, HeldInput };

struct WaitCase {
    const char* label;
    During during;
    To to;
    UINT message;
    WPARAM wParam;
    bool escape; // what the pump says
    // The edit box's text and double-clicks, and whether the window is still there,
    // once the wait is over and the queue has been taken as usual.
    std::string text;
    int doubleClicks;
    bool windowStays;
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.label; }

class Win32Wait : public testing::TestWithParam<WaitCase> {};

HWND HandleOf(const TControl& control)
{
    return control.Peer()->Native()->Handle();
}

TEST_P(Win32Wait, TakesOnlyWhatAWaitAllows)
{
    const WaitCase& c = GetParam();
    win32::Win32Backend backend;
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetBounds(8, 8, 200, 22);
    edit->SetText("a");
    int doubleClicks = 0;
    edit->OnDblClick = [&](TObject*) { ++doubleClicks; };
    const HWND window = HandleOf(form);
    ASSERT_TRUE(IsWindow(window)) << "no display";
    auto& application = static_cast<win32::Win32Application&>(backend.Application());
    const HWND target = c.to == To::Edit ? HandleOf(*edit) : c.to == To::Form ? window : application.Handle();

    if (c.during != During::NoWait)
        Application->BeginWait();
    ASSERT_TRUE(PostMessageW(target, c.message, c.wParam, 0));
    // The pump takes everything pending; a second finds the queue as the first left it.
    const bool hold = c.during == During::HeldInput;
    EXPECT_EQ(Application->PumpWait(50, hold), c.escape);
    EXPECT_FALSE(Application->PumpWait(50, hold)) << "Esc heard twice";
    if (c.during != During::NoWait)
        Application->EndWait();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }

    EXPECT_EQ(IsWindow(window) != FALSE, c.windowStays);
    EXPECT_EQ(edit->Text(), c.text);
    EXPECT_EQ(doubleClicks, c.doubleClicks);
}

constexpr During None = During::NoWait, Dropped = During::DroppedInput, Held = During::HeldInput;

INSTANTIATE_TEST_SUITE_P(Messages, Win32Wait, testing::Values(
    WaitCase{"TypingWithoutAWait", None, To::Edit, WM_CHAR, 'x', false, "xa", 0, true},
    WaitCase{"TypingIsDropped", Dropped, To::Edit, WM_CHAR, 'x', false, "a", 0, true},
    WaitCase{"ADoubleClickWithoutAWait", None, To::Edit, WM_LBUTTONDBLCLK, MK_LBUTTON, false, "a", 1, true},
    WaitCase{"ADoubleClickIsDropped", Dropped, To::Edit, WM_LBUTTONDBLCLK, MK_LBUTTON, false, "a", 0, true},
    WaitCase{"EscIsHeard", Dropped, To::Edit, WM_KEYDOWN, VK_ESCAPE, true, "a", 0, true},
    WaitCase{"ACloseWithoutAWait", None, To::Form, WM_CLOSE, 0, false, "a", 0, false},
    WaitCase{"ACloseIsRefused", Dropped, To::Form, WM_CLOSE, 0, false, "a", 0, true},
    WaitCase{"ACloseIsRefusedWhileInputIsHeld", Held, To::Form, WM_CLOSE, 0, false, "a", 0, true},
    WaitCase{"TheWindowManagersCloseIsRefused", Dropped, To::Form, WM_SYSCOMMAND, SC_CLOSE, false, "a", 0, true},
    WaitCase{"TheTaskbarButtonsCloseWithoutAWait", None, To::Owner, WM_SYSCOMMAND, SC_CLOSE, false, "a", 0, false},
    WaitCase{"TheTaskbarButtonsCloseIsRefused", Dropped, To::Owner, WM_SYSCOMMAND, SC_CLOSE, false, "a", 0, true}));

} // namespace
