#pragma once
// The layer's texts are UTF-8; Windows' wide calls take UTF-16. These convert at
// the edge, and nowhere else. A name's unpaired surrogates are kept (as WTF-8), so
// every name Windows gives comes back to it unchanged.

#include <string>
#include <string_view>

namespace win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

} // namespace win32
