#pragma once
// The open dialog's two packed string formats: the filter list it is given and the
// file names it returns.

#include "Peers.h"

#include <string>
#include <vector>

namespace win32 {

// "name\0pattern\0name\0pattern\0\0", as lpstrFilter wants it.
std::wstring PackFilters(const std::vector<FileFilter>& filters);

// The names in lpstrFile after a confirmed multi-select dialog: either one full path,
// or the folder followed by the bare names, each ended by a NUL and the list by a
// second one. Gives full paths in the dialog's order; the folder and a name are joined
// by a backslash unless the folder ends in one already (a drive's root).
std::vector<std::wstring> UnpackFileNames(const wchar_t* buffer, std::size_t capacity);

} // namespace win32
