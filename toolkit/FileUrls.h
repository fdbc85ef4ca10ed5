#pragma once
// What a dropped URL names. A file manager drops `file:` URLs, every byte of a name kept
// and percent-encoded where it must be; the host part says which computer holds the file.

#include <string>
#include <string_view>

// How the system the program runs on reaches a file on another computer: on Windows by
// its UNC path, "\\host\share\x"; on Linux not at all, as a path names a file here.
enum class TUrlRules { Linux, Windows };

#ifdef _WIN32
inline constexpr TUrlRules SystemUrlRules = TUrlRules::Windows;
#else
inline constexpr TUrlRules SystemUrlRules = TUrlRules::Linux;
#endif

struct TUrlName {
    enum class TKind {
        Path,      // `text` is the path the URL names
        Elsewhere, // a file on another computer, which the rules cannot name
        NotAFile,  // not a file URL
    };
    TKind kind = TKind::NotAFile;
    std::string text;
    bool operator==(const TUrlName&) const = default;
};

// The path a URL names, its bytes decoded from the percent-encoding. The empty host and
// "localhost" are this computer. A folder's trailing separator is dropped, as the list
// names a folder without it; a query or a fragment is not part of the path. A NUL
// encoded as %00 stays in the path, where the list refuses it.
TUrlName NameOfUrl(std::string_view url, TUrlRules rules = SystemUrlRules);
