#pragma once
// The window and the application: a fixed-size top-level window owned by the
// application's own hidden window, which carries the taskbar button and its title.

#include "Forms.h"
#include "Win32Peer.h"

#include <string>

namespace win32 {

class Win32Application final : public ApplicationPeer {
public:
    Win32Application();
    ~Win32Application() override;
    Win32Application(const Win32Application&) = delete;
    Win32Application& operator=(const Win32Application&) = delete;

    void SetTitle(const std::string& title) override;
    void Run() override;
    void ShowError(const std::string& title, const std::string& message) override;
    void SetBusy(bool busy) override;
    void BeginWait() override { ++waits_; }
    void EndWait() override
    {
        if (waits_ > 0)
            --waits_;
    }
    bool PumpWait(int milliseconds, bool holdInput) override;
    std::function<void()> Waker() override;

    HWND Handle() const { return hwnd_; }
    bool Busy() const { return busy_; }
    bool Waiting() const { return waits_ > 0; }
    // The first window made is the main one: closing it ends Run.
    void FormCreated(HWND form);
    void FormDestroyed(HWND form);
    // Shows the taskbar button; the window itself has no size.
    void ShowButton();
    void Minimize();

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
    HWND mainForm_ = nullptr;
    bool busy_ = false;
    int waits_ = 0;
    DWORD thread_ = GetCurrentThreadId(); // the windows' own, which a waker posts to
};

class Win32Form final : public Win32Peer<FormPeer> {
public:
    Win32Form(TForm& form, Win32Application& application);

    void SetBounds(int left, int top, int width, int height) override;
    void SetClientSize(int width, int height) override;
    void SetTabOrder(const std::vector<ControlPeer*>& order) override;
    void CenterOnScreen() override;
    void Show() override;

protected:
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void ApplyFrame();

    TForm& form_;
    Win32Application& application_;
    HWND lastFocus_ = nullptr;
};

} // namespace win32
