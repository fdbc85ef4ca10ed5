#pragma once
// Names between the path list and UTF-16. The list is bytes: a Linux name as the file
// system holds it, a Windows name as WTF-8. Widgets and Windows' wide calls hold
// UTF-16. Each pair below takes every name there and back unchanged.

#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// Linux: a name's bytes as widget text. Valid UTF-8 reads as what it encodes; any other
// byte travels as the lone surrogate U+DC80..U+DCFF that stands for it, which widgets
// draw as a replacement glyph.
std::u16string Utf16FromBytes(std::string_view bytes);
// The bytes again: such a surrogate gives back its byte, the rest is UTF-8. Any other
// unpaired surrogate, which no byte name decodes to, takes its three-byte form.
std::string BytesFromUtf16(std::u16string_view text);

// The well-formed UTF-8 sequence that starts at bytes[at], as Utf16FromBytes reads the
// bytes: its code point and length, 1 to 4; a length of 0 when the byte there stands
// alone and travels as its escape (an overlong form, a surrogate, a stray or cut-short
// byte). The program's one UTF-8 reader: strict, as Samba's converter is too.
struct Utf8Char {
    char32_t code = 0;
    std::size_t length = 0;
};
Utf8Char Utf8CharAt(std::string_view bytes, std::size_t at);

// Windows: a name may hold any 16-bit units, unpaired surrogates included. WTF-8 is
// UTF-8 in which such a surrogate takes the three bytes it would as a code point.
std::string Wtf8FromUtf16(std::u16string_view text);
// Nothing when `bytes` is not WTF-8: a stray byte, an overlong or out-of-range form, or
// a pair of surrogates written one by one, none of which any name gives.
std::optional<std::u16string> Utf16FromWtf8(std::string_view bytes);

} // namespace morvane
