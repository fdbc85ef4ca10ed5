#include "Text.h"

#include "Utf16Names.h"

// The boundaries are the name codec's own, so a character here is exactly what the
// widgets get as one: a malformed byte is a character of its own.
std::size_t CharLengthAt(std::string_view text, std::size_t at)
{
    const std::size_t length = morvane::Utf8CharAt(text, at).length;
    return length == 0 ? 1 : length;
}

char32_t CharAt(std::string_view text, std::size_t at)
{
    const morvane::Utf8Char read = morvane::Utf8CharAt(text, at);
    return read.length == 0 ? static_cast<unsigned char>(text[at]) : read.code;
}

std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); i += CharLengthAt(text, i))
        out += CharAt(text, i);
    return out;
}

char32_t FoldCase(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c >= 0x0410 && c <= 0x042F) // А..Я
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F) // Ѐ..Џ, Ё among them
        return c + 0x50;
    return c;
}

bool StartsWithFolded(std::string_view text, std::u32string_view prefix)
{
    const std::u32string decoded = DecodeUtf8(text);
    if (decoded.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (FoldCase(decoded[i]) != prefix[i])
            return false;
    return true;
}
