#include "Win32Form.h"

#include "WideText.h"

#include <shellapi.h>

#include <vector>

namespace win32 {
namespace {

const wchar_t* const FormClass = L"MorvaneForm";
const wchar_t* const ApplicationClass = L"MorvaneApplication";

// The program's main icon, MAINICON in its resources, at the size asked for.
HICON MainIcon(int metricX, int metricY)
{
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                         GetSystemMetrics(metricX), GetSystemMetrics(metricY), LR_DEFAULTCOLOR));
}

// The window's own icons too, so that it shows them wherever it is asked for them.
void SetIcons(HWND window)
{
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(MainIcon(SM_CXICON, SM_CYICON)));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(MainIcon(SM_CXSMICON, SM_CYSMICON)));
}

void RegisterOnce(const wchar_t* name, WNDPROC procedure)
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &existing))
        return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = MainIcon(SM_CXICON, SM_CYICON);
    wc.hIconSm = MainIcon(SM_CXSMICON, SM_CYSMICON);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

// The window style of the form's frame; the system menu carries the close button.
DWORD FrameStyle(const TFormFrame& frame)
{
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
    if (frame.sizeable)
        style |= WS_THICKFRAME;
    if (frame.systemMenu)
        style |= WS_SYSMENU;
    if (frame.minimizeBox)
        style |= WS_MINIMIZEBOX;
    if (frame.maximizeBox)
        style |= WS_MAXIMIZEBOX;
    return style;
}

} // namespace

Win32Application::Win32Application()
{
    RegisterOnce(ApplicationClass, WindowProc);
    // A popup without size, placed mid-screen, as the owner of every form: its caption
    // is the text of the taskbar button.
    hwnd_ = CreateWindowExW(0, ApplicationClass, L"", WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU |
                                                         WS_MINIMIZEBOX,
                            GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetIcons(hwnd_);
}

Win32Application::~Win32Application()
{
    if (hwnd_)
        DestroyWindow(hwnd_);
}

void Win32Application::SetTitle(const std::string& title)
{
    SetWindowTextW(hwnd_, Wide(title).c_str());
}

// Tab and Shift+Tab move between the main window's controls as in a dialog.
void Win32Application::Run()
{
    MSG msg;
    while (mainForm_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (mainForm_ && IsDialogMessageW(mainForm_, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Win32Application::ShowError(const std::string& title, const std::string& message)
{
    HWND owner = mainForm_ && IsWindowVisible(mainForm_) ? mainForm_ : hwnd_;
    MessageBoxW(owner, Wide(message).c_str(), Wide(title).c_str(), MB_ICONSTOP | MB_OK);
}

// A handler that takes no messages keeps the cursor set here until the next WM_SETCURSOR
// after it; while it waits and pumps, the form answers WM_SETCURSOR with it.
void Win32Application::SetBusy(bool busy)
{
    busy_ = busy;
    SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

namespace {

// The user's input, which only Esc gets through while the program waits: keys, mouse
// buttons and wheel in a window or on its frame (the close box too), and drops.
bool IsInput(const MSG& msg)
{
    const UINT m = msg.message;
    return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST && m != WM_MOUSEMOVE)
        || (m >= WM_NCLBUTTONDOWN && m <= WM_NCMBUTTONDBLCLK) || m == WM_DROPFILES;
}

} // namespace

// Paint and the rest go on as usual; input is left in the queue, or taken and dropped.
bool Win32Application::PumpWait(int milliseconds, bool holdInput)
{
    bool escape = false;
    const DWORD wake = holdInput ? QS_PAINT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_TIMER : QS_ALLINPUT;
    const UINT take = holdInput ? PM_REMOVE | PM_QS_PAINT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE : PM_REMOVE;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(milliseconds), wake);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, take)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam)); // for the loop the wait returns to
            break;
        }
        if (waits_ > 0 && IsInput(msg)) {
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
                escape = true;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return escape;
}

std::function<void()> Win32Application::Waker()
{
    const DWORD thread = thread_;
    return [thread] { PostThreadMessageW(thread, WM_NULL, 0, 0); };
}

void Win32Application::FormCreated(HWND form)
{
    if (!mainForm_)
        mainForm_ = form;
}

void Win32Application::FormDestroyed(HWND form)
{
    if (form != mainForm_)
        return;
    mainForm_ = nullptr;
    PostQuitMessage(0);
}

void Win32Application::ShowButton()
{
    if (!IsWindowVisible(hwnd_))
        ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
}

// Minimizing the owner hides the forms it owns, and restoring it shows them again.
void Win32Application::Minimize()
{
    ShowWindow(hwnd_, SW_MINIMIZE);
}

LRESULT CALLBACK Win32Application::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<Win32Application*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && self->mainForm_) {
        switch (message) {
        case WM_SETFOCUS:
            // Activated from the taskbar: the focus belongs in the main window.
            if (IsWindowVisible(self->mainForm_) && IsWindowEnabled(self->mainForm_)) {
                SetActiveWindow(self->mainForm_);
                return 0;
            }
            break;
        case WM_CLOSE:
            // "Close window" on the taskbar button closes the main window.
            PostMessageW(self->mainForm_, WM_CLOSE, 0, 0);
            return 0;
        default:
            break;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

Win32Form::Win32Form(TForm& form, Win32Application& application)
    : Win32Peer(form), form_(form), application_(application)
{
    RegisterOnce(FormClass, DefWindowProcW);
    Create(FormClass, FrameStyle(form.Frame()), 0, application.Handle());
    application_.FormCreated(Handle());
    SetIcons(Handle());
    DragAcceptFiles(Handle(), TRUE);
}

// The form's Left/Top/Width/Height are the outer frame's.
void Win32Form::SetBounds(int left, int top, int width, int height)
{
    if (!Handle())
        return;
    const UINT sizing = width > 0 && height > 0 ? 0 : SWP_NOSIZE;
    SetWindowPos(Handle(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE | sizing);
}

void Win32Form::SetClientSize(int width, int height)
{
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_STYLE)), FALSE, 0);
    SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The border settings may change after the window is made; before it is placed and
// shown the frame takes them, and the client area keeps its size.
void Win32Form::ApplyFrame()
{
    const LONG_PTR current = GetWindowLongPtrW(Handle(), GWL_STYLE);
    const DWORD frameBits = WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    const LONG_PTR wanted = (current & ~static_cast<LONG_PTR>(frameBits)) | FrameStyle(form_.Frame());
    if (wanted == current)
        return;
    SetWindowLongPtrW(Handle(), GWL_STYLE, wanted);
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                                                   SWP_FRAMECHANGED);
    SetClientSize(form_.ClientWidth(), form_.ClientHeight());
}

// Dialog navigation follows the windows' z-order and their WS_TABSTOP style.
void Win32Form::SetTabOrder(const std::vector<ControlPeer*>& order)
{
    HWND previous = HWND_TOP;
    for (ControlPeer* peer : order) {
        NativeWindow* control = peer->Native();
        if (!control || !control->Handle())
            continue;
        HWND child = control->Handle();
        SetWindowLongPtrW(child, GWL_STYLE, GetWindowLongPtrW(child, GWL_STYLE) | WS_TABSTOP);
        SetWindowPos(child, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = child;
    }
}

// Centred on the primary screen, frame included.
void Win32Form::CenterOnScreen()
{
    ApplyFrame();
    RECT frame{};
    GetWindowRect(Handle(), &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::Show()
{
    ApplyFrame();
    application_.ShowButton();
    ShowWindow(Handle(), SW_SHOWNORMAL);
    UpdateWindow(Handle());
    SetForegroundWindow(Handle());
}

bool Win32Form::Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_COMMAND:
        // Notifications go to the control that sent them; menu and accelerator
        // commands (no control) have no use here.
        if (NativeWindow* child = NativeWindow::FromHandle(reinterpret_cast<HWND>(lParam)))
            child->Deliver(ReflectedCommand, wParam, lParam, result);
        return true;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        NativeWindow* child = NativeWindow::FromHandle(item->hwndItem);
        return child && child->Deliver(ReflectedDrawItem, wParam, lParam, result);
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
        // A child that keeps the system's colours answers with no brush.
        if (NativeWindow* child = NativeWindow::FromHandle(reinterpret_cast<HWND>(lParam)))
            return child->Deliver(ReflectedControlColor, wParam, lParam, result) && result != 0;
        return false;
    case WM_SETCURSOR:
        if (!application_.Busy())
            return false;
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        result = TRUE;
        return true;
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(Handle(), &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, BrushFor(form_.Color()));
        result = 1;
        return true;
    }
    case WM_ACTIVATE:
        // Like a dialog, the window gives the focus back to the control that had it.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            lastFocus_ = focus && IsChild(Handle(), focus) ? focus : nullptr;
        } else if (lastFocus_ && IsWindow(lastFocus_) && IsWindowEnabled(lastFocus_)) {
            ::SetFocus(lastFocus_);
        }
        result = 0;
        return lastFocus_ != nullptr && LOWORD(wParam) != WA_INACTIVE;
    case WM_CLOSE:
        // While the program waits for its walks the window stays, however the close
        // comes: the window manager's or the taskbar's close is no input to drop.
        result = 0;
        return application_.Waiting();
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            application_.Minimize();
            return true;
        }
        return false;
    case WM_DROPFILES: {
        auto drop = reinterpret_cast<HDROP>(wParam);
        std::vector<std::string> paths;
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            std::wstring path(DragQueryFileW(drop, i, nullptr, 0), L'\0');
            DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
            paths.push_back(Utf8(path));
        }
        DragFinish(drop);
        form_.FilesDropped(paths);
        return true;
    }
    case WM_DESTROY:
        application_.FormDestroyed(Handle());
        return false;
    default:
        return false;
    }
}

} // namespace win32
