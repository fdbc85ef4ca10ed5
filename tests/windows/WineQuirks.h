#pragma once
// Whether the tests run under Wine, which cannot store every attribute a real Windows
// volume keeps: it reports Archive on every regular file (and clearing it changes
// nothing), and it ignores Read-only on a directory. Tests that meet either ask here.

#include <windows.h>

namespace morvane::test {

// Wine's ntdll exports wine_get_version; no Windows ntdll does.
inline bool RunningUnderWine()
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

} // namespace morvane::test
