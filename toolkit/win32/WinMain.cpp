// The program's entry point on Windows: the common controls, the backend, then the
// program's main block with the files named on the command line.

#include "CommandLineFiles.h"
#include "Forms.h"
#include "Win32Backend.h"
#include "WideText.h"

#include <commctrl.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // Loads the common controls the manifest asks for, version 6 with visual styles.
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    try {
        win32::Win32Backend backend;
        return ProgramMain(win32::CommandLineFiles());
    } catch (const std::exception& error) {
        MessageBoxW(nullptr, win32::Wide(error.what()).c_str(), L"Morvane", MB_ICONSTOP | MB_OK);
        return 1;
    }
}
