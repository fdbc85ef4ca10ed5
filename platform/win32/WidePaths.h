#pragma once
// How a UTF-16 path reaches the wide file calls. Windows refuses a plain path of MAX_PATH
// characters or more, where its long form (\\?\C:\..., \\?\UNC\server\share\...) is
// taken; and it refuses to read the attributes of a file it holds open itself
// (pagefile.sys), whose directory entry still says them.

#include <windows.h>

#include <string>

namespace morvane {

// The full path of `path`, as GetFullPathNameW makes it; empty when it cannot.
using FullPathCall = std::wstring (*)(const std::wstring& path);
std::wstring SystemFullPath(const std::wstring& path);

// `path` as the wide calls take it. A path shorter than MAX_PATH, in full form as well,
// or one in a long or device form already, is given unchanged. A longer one is resolved
// and normalized first (against the current folder; '/' to '\', "." and ".." and trailing
// dots and spaces dropped), exactly as Windows does it to a short path, and then given the
// long form's prefix, which turns all of that off.
std::wstring CallablePath(const std::wstring& path, FullPathCall fullPath = SystemFullPath);

// GetFileAttributesW, as a seam for tests.
using AttributesCall = DWORD (*)(const wchar_t* path);
DWORD SystemAttributes(const wchar_t* path);

// The attribute word of `path` (a callable path), INVALID_FILE_ATTRIBUTES when it cannot be
// read. When the read fails on a sharing violation, the word comes from the directory
// entry of that literal name instead; a name with '*' or '?' is never searched for, since
// a search would match it against other names.
DWORD ReadAttributeWord(const std::wstring& path, AttributesCall attributes = SystemAttributes);

} // namespace morvane
