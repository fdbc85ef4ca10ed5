#pragma once
// The files named on the program's command line, as Explorer passes a file dropped on
// the program's icon, Send To or an "Open with" choice: a UTF-16 command line, each
// name quoted where it holds a space. They reach the main block as full paths, in the
// order given, as a drop of the same files brings them.

#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// The arguments after the program's own name, split as the shell's CommandLineToArgvW
// splits them: spaces and tabs part them outside quotes; 2n backslashes and a quote
// give n backslashes and open or close a quoted stretch, 2n+1 give n and a literal
// quote, other backslashes stay; a run of quotes gives a literal one for every three.
// The program's name (the first word, or up to the next quote when it starts with
// one) follows no backslash rule.
std::vector<std::wstring> CommandLineArguments(std::wstring_view commandLine);

// The current folder of drive `letter`, as Windows keeps it for "X:name" (from
// GetFullPathNameW of "X:").
using DriveFolderCall = std::wstring (*)(wchar_t letter);
std::wstring SystemDriveFolder(wchar_t letter);

// `name` as a full path, its characters kept as written, as the Linux build takes a
// relative name: one already full ("C:\...", "\\server\share\...", "\\?\...") as it
// is; a relative one under `currentFolder` (joined by a backslash unless the folder
// ends in one); "\name" under the current folder's drive or share; "X:name" under
// drive X's own current folder. Nothing is resolved or normalised: the file calls do
// that as Windows does. Empty when `name` is.
std::wstring FullName(std::wstring_view name, std::wstring_view currentFolder,
                      DriveFolderCall driveFolder = SystemDriveFolder);

// This process's command line (GetCommandLineW) as full paths against its current
// folder, in UTF-8 (WTF-8) as the layer takes names. An empty argument names nothing.
std::vector<std::string> CommandLineFiles();

} // namespace win32
