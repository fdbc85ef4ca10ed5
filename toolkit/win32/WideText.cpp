#include "WideText.h"

#include "Utf16Names.h"

#include <algorithm>

namespace win32 {

// Text that is not WTF-8 comes only from code, never from a name; each of its stray
// bytes is drawn as U+FFFD.
std::wstring Wide(std::string_view utf8)
{
    std::u16string units = morvane::Utf16FromWtf8(utf8).value_or(std::u16string());
    if (units.empty() && !utf8.empty()) {
        units = morvane::Utf16FromBytes(utf8);
        std::replace_if(units.begin(), units.end(), [](char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; },
                        u'\uFFFD');
    }
    return std::wstring(units.begin(), units.end());
}

std::string Utf8(std::wstring_view wide)
{
    return morvane::Wtf8FromUtf16(std::u16string(wide.begin(), wide.end()));
}

} // namespace win32
