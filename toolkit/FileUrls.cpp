#include "FileUrls.h"

#include <algorithm>

namespace {

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameLetters(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Lower(x) == Lower(y); });
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = Lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Every %XX as the byte it stands for; a '%' without two hex digits stays itself.
std::string Decoded(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        bytes += text[i];
    }
    return bytes;
}

// A host that a UNC path can name: a plain name or address, no port, user or brackets.
bool UncHost(std::string_view host)
{
    return !host.empty() && host.find_first_of(":@[]\\/") == std::string_view::npos;
}

// "/C:/x" (or the older "/C|/x") is the drive path "C:/x".
std::string_view WithoutSlashBeforeDrive(std::string_view path)
{
    const bool letter = path.size() >= 3 && ((path[1] >= 'A' && path[1] <= 'Z') || (path[1] >= 'a' && path[1] <= 'z'));
    if (path.starts_with('/') && letter && (path[2] == ':' || path[2] == '|') && (path.size() == 3 || path[3] == '/'))
        path.remove_prefix(1);
    return path;
}

std::string WindowsPath(std::string path)
{
    if (path.size() >= 2 && path[1] == '|')
        path[1] = ':';
    std::replace(path.begin(), path.end(), '/', '\\');
    if (path.size() == 2 && path[1] == ':')
        path += '\\'; // the drive's root, not its current folder
    // A folder's separator goes, but not the one of a root: "\" or "C:\".
    const std::size_t root = path.size() >= 2 && path[1] == ':' ? 3 : 1;
    while (path.size() > root && path.ends_with('\\'))
        path.pop_back();
    return path;
}

} // namespace

TUrlName NameOfUrl(std::string_view url, TUrlRules rules)
{
    using TKind = TUrlName::TKind;
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || !SameLetters(url.substr(0, colon), "file"))
        return {TKind::NotAFile, {}};
    std::string_view rest = url.substr(colon + 1);
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string host;
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        host = Decoded(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    const bool here = host.empty() || SameLetters(host, "localhost");

    if (rules == TUrlRules::Linux) {
        if (!here)
            return {TKind::Elsewhere, std::string(url)};
        std::string path = rest.empty() ? std::string("/") : Decoded(rest);
        while (path.size() > 1 && path.ends_with('/'))
            path.pop_back();
        return {TKind::Path, path};
    }
    if (here)
        return {TKind::Path, WindowsPath(Decoded(WithoutSlashBeforeDrive(rest.empty() ? "/" : rest)))};
    if (!UncHost(host))
        return {TKind::Elsewhere, std::string(url)};
    return {TKind::Path, WindowsPath("//" + host + Decoded(rest))};
}
