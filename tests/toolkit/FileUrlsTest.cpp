// What a dropped URL names under each system's rules: this computer's files by their
// paths, with every encoded byte, a NUL too, decoded; another computer's on Windows by
// the UNC path and on Linux not at all.
#include "FileUrls.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using TKind = TUrlName::TKind;

struct UrlCase {
    const char* url;
    TUrlRules rules;
    TKind kind;
    std::string text; // the path, or for a refusal the URL as dropped
};

void PrintTo(const UrlCase& c, std::ostream* os)
{
    *os << (c.rules == TUrlRules::Linux ? "Linux: " : "Windows: ") << c.url;
}

class FileUrls : public testing::TestWithParam<UrlCase> {};

TEST_P(FileUrls, NameWhatTheSystemCanReach)
{
    const UrlCase& c = GetParam();
    const TUrlName name = NameOfUrl(c.url, c.rules);
    EXPECT_EQ(name.kind, c.kind);
    EXPECT_EQ(name.text, c.text) << testing::PrintToString(name.text);
}

constexpr TUrlRules L = TUrlRules::Linux, W = TUrlRules::Windows;
using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(Urls, FileUrls, testing::Values(
    // This computer's files.
    UrlCase{"file:///tmp/a", L, TKind::Path, "/tmp/a"},
    UrlCase{"file:///tmp/d/", L, TKind::Path, "/tmp/d"},
    UrlCase{"file:///", L, TKind::Path, "/"},
    UrlCase{"file:/tmp/a", L, TKind::Path, "/tmp/a"},
    UrlCase{"FILE:///tmp/a", L, TKind::Path, "/tmp/a"},
    UrlCase{"file://localhost/etc/x", L, TKind::Path, "/etc/x"},
    UrlCase{"file://LocalHost/etc/x", L, TKind::Path, "/etc/x"},
    // Every byte as encoded: not UTF-8, a bar, a percent sign, a literal '%' left alone.
    UrlCase{"file:///tmp/%FF%FE", L, TKind::Path, "/tmp/\xff\xfe"},
    UrlCase{"file:///tmp/x%7Cy", L, TKind::Path, "/tmp/x|y"},
    UrlCase{"file:///tmp/50%25", L, TKind::Path, "/tmp/50%"},
    UrlCase{"file:///tmp/50%", L, TKind::Path, "/tmp/50%"},
    UrlCase{"file:///tmp/%D0%B0%2Fb", L, TKind::Path, "/tmp/\xd0\xb0/b"},
    // A NUL stays where it was, for the list to refuse, not cut the name short.
    UrlCase{"file:///tmp/b%00/x", L, TKind::Path, "/tmp/b\0/x"s},
    UrlCase{"file:///tmp/b%00", L, TKind::Path, "/tmp/b\0"s},
    // A query or a fragment is no part of the path.
    UrlCase{"file:///tmp/a?b#c", L, TKind::Path, "/tmp/a"},
    // Another computer's file is no file here.
    UrlCase{"file://evil/etc/x", L, TKind::Elsewhere, "file://evil/etc/x"},
    UrlCase{"file://evil", L, TKind::Elsewhere, "file://evil"},
    UrlCase{"file://user@localhost/etc/x", L, TKind::Elsewhere, "file://user@localhost/etc/x"},
    UrlCase{"file://localhost:22/etc/x", L, TKind::Elsewhere, "file://localhost:22/etc/x"},
    UrlCase{"file://%6Cocalhost/etc/x", L, TKind::Path, "/etc/x"},
    UrlCase{"https://example.org/x", L, TKind::NotAFile, ""},
    UrlCase{"/tmp/a", L, TKind::NotAFile, ""},
    UrlCase{"fileserver:/tmp/a", L, TKind::NotAFile, ""},

    // Windows: drives, another computer's share by its UNC path.
    UrlCase{"file:///C:/Users/a.txt", W, TKind::Path, "C:\\Users\\a.txt"},
    UrlCase{"file:///c|/d/", W, TKind::Path, "c:\\d"},
    UrlCase{"file:///C:/", W, TKind::Path, "C:\\"},
    UrlCase{"file:///C:", W, TKind::Path, "C:\\"},
    UrlCase{"file://localhost/C:/x", W, TKind::Path, "C:\\x"},
    UrlCase{"file://host/share/x", W, TKind::Path, "\\\\host\\share\\x"},
    UrlCase{"file://host/share/d/", W, TKind::Path, "\\\\host\\share\\d"},
    UrlCase{"file:////host/share/x", W, TKind::Path, "\\\\host\\share\\x"},
    UrlCase{"file://host/share/%D0%B0%00", W, TKind::Path, "\\\\host\\share\\\xd0\xb0\0"s},
    UrlCase{"file:///tmp/x", W, TKind::Path, "\\tmp\\x"},
    UrlCase{"file://user@host/share/x", W, TKind::Elsewhere, "file://user@host/share/x"},
    UrlCase{"file://host:445/share/x", W, TKind::Elsewhere, "file://host:445/share/x"},
    UrlCase{"file://[::1]/share/x", W, TKind::Elsewhere, "file://[::1]/share/x"},
    UrlCase{"http://host/share/x", W, TKind::NotAFile, ""}));

} // namespace
