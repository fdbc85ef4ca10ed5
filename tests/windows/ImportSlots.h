#pragma once
// Pointing the test program's own imports of a system call at a stand-in, so a test sees
// what the code under test passes to the system, or answers for the system where Wine
// cannot (names it cannot hold, attribute bits it does not keep).

#include <windows.h>

namespace morvane::test {

// Points every slot of the program's import table that holds `from` at `to`; the count
// of slots changed.
inline int Redirect(void* from, void* to)
{
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    int changed = 0;
    for (auto* module = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         module->Name != 0; ++module) {
        for (auto* slot = reinterpret_cast<void**>(base + module->FirstThunk); *slot; ++slot) {
            if (*slot != from)
                continue;
            DWORD protection = 0;
            VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
            *slot = to;
            VirtualProtect(slot, sizeof *slot, protection, &protection);
            ++changed;
        }
    }
    return changed;
}

} // namespace morvane::test
