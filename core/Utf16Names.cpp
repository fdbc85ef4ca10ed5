#include "Utf16Names.h"

namespace morvane {
namespace {

constexpr char16_t ByteEscape = 0xDC00;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point of the sequence starting at bytes[at] and its length, or a length of 0
// when no well-formed sequence starts there. The second byte's range is what rules out
// overlong forms and code points past U+10FFFF; surrogates are taken only when asked.
struct Sequence {
    char32_t code = 0;
    std::size_t length = 0;
};

Sequence ReadSequence(std::string_view bytes, std::size_t at, bool surrogates)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED && !surrogates)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return {};
    }
    if (bytes.size() - at < length)
        return {};
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    if (second < low || second > high)
        return {};
    char32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[at + k]);
        if (!IsContinuation(next))
            return {};
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length};
}

void AppendUtf16(std::u16string& text, char32_t code)
{
    if (code < 0x10000) {
        text += static_cast<char16_t>(code);
    } else {
        code -= 0x10000;
        text += static_cast<char16_t>(0xD800 + (code >> 10));
        text += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
}

// UTF-8 of one code point; a surrogate gets the form its number would have.
void AppendUtf8(std::string& bytes, char32_t code)
{
    if (code < 0x80) {
        bytes += static_cast<char>(code);
    } else if (code < 0x800) {
        bytes += static_cast<char>(0xC0 | (code >> 6));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes += static_cast<char>(0xE0 | (code >> 12));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (code >> 18));
        bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// UTF-16 to UTF-8 with unpaired surrogates in their three-byte form; with
// `escapedBytes`, a lone U+DC80..U+DCFF becomes its byte instead.
std::string ToBytes(std::u16string_view text, bool escapedBytes)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            bytes += static_cast<char>(unit);
        } else if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(bytes, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (escapedBytes && unit >= ByteEscape + 0x80 && unit <= ByteEscape + 0xFF) {
            bytes += static_cast<char>(unit - ByteEscape);
        } else {
            AppendUtf8(bytes, unit);
        }
    }
    return bytes;
}

} // namespace

std::u16string Utf16FromBytes(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const Sequence sequence = ReadSequence(bytes, at, false);
        if (sequence.length == 0) {
            text += static_cast<char16_t>(ByteEscape + static_cast<unsigned char>(bytes[at]));
            ++at;
            continue;
        }
        AppendUtf16(text, sequence.code);
        at += sequence.length;
    }
    return text;
}

std::string BytesFromUtf16(std::u16string_view text)
{
    return ToBytes(text, true);
}

std::string Wtf8FromUtf16(std::u16string_view text)
{
    return ToBytes(text, false);
}

std::optional<std::u16string> Utf16FromWtf8(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    bool afterHigh = false; // the last sequence was a high surrogate on its own
    for (std::size_t at = 0; at < bytes.size();) {
        const Sequence sequence = ReadSequence(bytes, at, true);
        if (sequence.length == 0 || (afterHigh && IsLowSurrogate(sequence.code)))
            return std::nullopt;
        afterHigh = IsHighSurrogate(sequence.code);
        AppendUtf16(text, sequence.code);
        at += sequence.length;
    }
    return text;
}

} // namespace morvane
