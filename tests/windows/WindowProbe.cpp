// Looks into the running Morvane window from outside, for the end-to-end test: where its
// client area is on the screen, what its edit box and status line say, and what the
// system reports for a file's attributes. Prints UTF-8 on stdout.
//   window_probe wait        waits for the window, prints the client origin "x y"
//   window_probe edit|label  prints the text of the edit box or the status line
//   window_probe attrs PATH  prints the attribute word of PATH in hex
//   window_probe facts       prints what the system reports of the window, "name value" a line
//   window_probe close       asks the window to close
//   window_probe dialog-list waits for the open dialog, prints the middle of its file list,
//                            its number of items and of selected items: "x y items selected"
//   window_probe dialog-ok   presses the open dialog's Open button
//   window_probe message     waits for a message box of the program, prints its text
//   window_probe message-ok  presses the message box's OK button
#include <windows.h>

#include <commctrl.h>

#include <string>

namespace {

void Print(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr,
                        nullptr);
    utf8 += '\n';
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

HWND MainWindow()
{
    return FindWindowW(L"MorvaneForm", L"Morvane\u2122");
}

HWND Child(HWND parent, const wchar_t* className)
{
    return FindWindowExW(parent, nullptr, className, nullptr);
}

std::wstring TextOf(HWND window)
{
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got));
    return text;
}

HWND OpenDialog()
{
    // The dialog is a top-level window of the dialog class owned by the main window.
    HWND main = MainWindow();
    for (HWND found = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); found;
         found = FindWindowExW(nullptr, found, L"#32770", nullptr))
        if (GetWindow(found, GW_OWNER) == main && IsWindowVisible(found))
            return found;
    return nullptr;
}

// A visible dialog-class window of the program's process while no open dialog is up:
// a message box, shown before the window is (owned by the application's hidden window)
// or after.
HWND MessageBoxOfProgram()
{
    HWND main = MainWindow();
    DWORD program = 0;
    if (!main || !GetWindowThreadProcessId(main, &program))
        return nullptr;
    for (HWND found = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); found;
         found = FindWindowExW(nullptr, found, L"#32770", nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(found, &process);
        if (process == program && IsWindowVisible(found))
            return found;
    }
    return nullptr;
}

BOOL CALLBACK CollectStaticText(HWND child, LPARAM texts)
{
    wchar_t name[64];
    GetClassNameW(child, name, 64);
    if (lstrcmpiW(name, L"Static") == 0) {
        const std::wstring text = TextOf(child);
        if (!text.empty())
            *reinterpret_cast<std::wstring*>(texts) += text;
    }
    return TRUE;
}

// The window `find` finds, asked again every 50 ms for up to 30 s; null if none comes.
HWND WaitFor(HWND (*find)())
{
    HWND window = find();
    for (int i = 0; !window && i < 600; ++i) {
        Sleep(50);
        window = find();
    }
    return window;
}

int MessageCommand(const std::wstring& command)
{
    HWND box = WaitFor(MessageBoxOfProgram);
    if (!box)
        return 1;
    if (command == L"message-ok") {
        PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        return 0;
    }
    std::wstring text;
    EnumChildWindows(box, CollectStaticText, reinterpret_cast<LPARAM>(&text));
    Print(text);
    return 0;
}

BOOL CALLBACK FindList(HWND child, LPARAM found)
{
    wchar_t name[64];
    GetClassNameW(child, name, 64);
    if (lstrcmpW(name, L"SysListView32") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

int DialogCommand(const std::wstring& command)
{
    HWND dialog = WaitFor(OpenDialog);
    if (!dialog)
        return 1;
    if (command == L"dialog-ok") {
        PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        return 0;
    }
    HWND list = nullptr;
    EnumChildWindows(dialog, FindList, reinterpret_cast<LPARAM>(&list));
    if (!list)
        return 1;
    RECT rect{};
    GetWindowRect(list, &rect);
    wchar_t place[64];
    wsprintfW(place, L"%d %d %d %d", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2,
              static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)),
              static_cast<int>(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0)));
    Print(place);
    return 0;
}

std::wstring Number(long long value)
{
    return std::to_wstring(value);
}

// What Windows itself reports of the window and its controls.
void PrintFacts(HWND window)
{
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    RECT client{}, frame{};
    GetClientRect(window, &client);
    GetWindowRect(window, &frame);
    HWND owner = GetWindow(window, GW_OWNER);
    HWND edit = Child(window, L"Edit");
    HWND list = Child(window, L"ListBox");
    HWND label = Child(window, L"Static");
    const std::pair<const wchar_t*, std::wstring> facts[] = {
        {L"caption", TextOf(window)},
        {L"client", Number(client.right) + L"x" + Number(client.bottom)},
        // Twice the centre, so that odd sizes stay exact.
        {L"centre2", Number(frame.left + frame.right) + L"," + Number(frame.top + frame.bottom)},
        {L"screen", Number(GetSystemMetrics(SM_CXSCREEN)) + L"," + Number(GetSystemMetrics(SM_CYSCREEN))},
        {L"sizing-border", Number((style & WS_THICKFRAME) != 0)},
        {L"maximize-box", Number((style & WS_MAXIMIZEBOX) != 0)},
        {L"minimize-box", Number((style & WS_MINIMIZEBOX) != 0)},
        {L"system-menu", Number((style & WS_SYSMENU) != 0)},
        {L"taskbar-title", owner ? TextOf(owner) : L""},
        {L"edit-limit", Number(static_cast<long long>(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0)))},
        {L"list-item-height", Number(static_cast<long long>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0)))},
        {L"list-border", Number((GetWindowLongPtrW(list, GWL_STYLE) & WS_BORDER) != 0 ||
                                (GetWindowLongPtrW(list, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0)},
        {L"list-owner-drawn", Number((GetWindowLongPtrW(list, GWL_STYLE) & LBS_OWNERDRAWFIXED) != 0)},
        {L"list-enabled", Number(IsWindowEnabled(list) != 0)},
        {L"label", TextOf(label)},
    };
    for (const auto& [name, value] : facts)
        Print(std::wstring(name) + L" " + value);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    const std::wstring command = argv[1];
    if (command == L"attrs" && argc == 3) {
        wchar_t hex[16];
        wsprintfW(hex, L"%08x", GetFileAttributesW(argv[2]));
        Print(hex);
        return 0;
    }
    if (command.rfind(L"dialog-", 0) == 0)
        return DialogCommand(command);
    if (command.rfind(L"message", 0) == 0)
        return MessageCommand(command);
    // Waiting is bounded by the caller's timeout; the program needs a few seconds to start.
    HWND window = command == L"wait" ? WaitFor(MainWindow) : MainWindow();
    if (!window || !IsWindowVisible(window))
        return 1;
    if (command == L"wait") {
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        wchar_t place[64];
        wsprintfW(place, L"%d %d", origin.x, origin.y);
        Print(place);
    } else if (command == L"edit" || command == L"label") {
        HWND child = Child(window, command == L"edit" ? L"Edit" : L"Static");
        if (!child)
            return 1;
        Print(TextOf(child));
    } else if (command == L"facts") {
        PrintFacts(window);
    } else if (command == L"close") {
        PostMessageW(window, WM_CLOSE, 0, 0);
    } else {
        return 2;
    }
    return 0;
}
