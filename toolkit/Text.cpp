#include "Text.h"

namespace {

// Continuation bytes after a lead byte, -1 for a byte that cannot lead.
int TrailingBytes(unsigned char lead)
{
    if (lead < 0x80)
        return 0;
    if ((lead >> 5) == 0x6)
        return 1;
    if ((lead >> 4) == 0xE)
        return 2;
    if ((lead >> 3) == 0x1E)
        return 3;
    return -1;
}

} // namespace

std::size_t CharLengthAt(std::string_view text, std::size_t at)
{
    const int extra = TrailingBytes(static_cast<unsigned char>(text[at]));
    if (extra <= 0 || at + static_cast<std::size_t>(extra) >= text.size())
        return 1;
    for (int k = 1; k <= extra; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80)
            return 1;
    return 1 + static_cast<std::size_t>(extra);
}

std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = TrailingBytes(lead);
        bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        char32_t code = valid ? (extra == 0 ? lead : lead & (0x3F >> extra)) : 0;
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            out += static_cast<char32_t>(lead);
            ++i;
            continue;
        }
        out += code;
        i += 1 + extra;
    }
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
