#include "Utf16Names.h"

#include <cstdint>
#include <cstring>

namespace morvane {
namespace {

constexpr char16_t ByteEscape = 0xDC00;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point of the sequence starting at bytes[at] and its length, or a length of 0
// when no well-formed sequence starts there. The second byte's range is what rules out
// overlong forms and code points past U+10FFFF; surrogates are taken only when asked.
using Sequence = Utf8Char;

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

char16_t* PutUtf16(char16_t* out, char32_t code)
{
    if (code < 0x10000) {
        *out++ = static_cast<char16_t>(code);
    } else {
        code -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (code >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
    return out;
}

// UTF-8 of one code point; a surrogate gets the form its number would have.
char* PutUtf8(char* out, char32_t code)
{
    if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
    return out;
}

// Path lists are mostly ASCII, so runs of it are copied eight bytes or four units at a
// time; each returns how far the run reached. The pointers are local so that the
// compiler need not reload them after every store.
std::size_t CopyAsciiBytes(std::string_view bytes, std::size_t at, char16_t*& out)
{
    constexpr std::uint64_t HighBits = 0x8080808080808080u;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    const auto* end = reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size();
    char16_t* to = out;
    while (end - in >= 8) {
        unsigned char run[8]; // a local copy, which no store through `to` can change
        std::memcpy(run, in, 8);
        std::uint64_t word;
        std::memcpy(&word, run, 8);
        if (word & HighBits)
            break;
        for (int k = 0; k < 8; ++k) // in memory order, whatever the byte order
            to[k] = run[k];
        in += 8;
        to += 8;
    }
    while (in < end && *in < 0x80)
        *to++ = *in++;
    out = to;
    return static_cast<std::size_t>(in - reinterpret_cast<const unsigned char*>(bytes.data()));
}

std::size_t CopyAsciiUnits(std::u16string_view text, std::size_t at, char*& out)
{
    constexpr std::uint64_t HighBits = 0xFF80FF80FF80FF80u;
    const char16_t* in = text.data() + at;
    const char16_t* end = text.data() + text.size();
    char* to = out;
    while (end - in >= 4) {
        char16_t run[4];
        std::memcpy(run, in, 8);
        std::uint64_t word;
        std::memcpy(&word, run, 8);
        if (word & HighBits)
            break;
        for (int k = 0; k < 4; ++k)
            to[k] = static_cast<char>(run[k]);
        in += 4;
        to += 4;
    }
    while (in < end && *in < 0x80)
        *to++ = static_cast<char>(*in++);
    out = to;
    return static_cast<std::size_t>(in - text.data());
}

// UTF-16 to UTF-8 with unpaired surrogates in their three-byte form; with
// `escapedBytes`, a lone U+DC80..U+DCFF becomes its byte instead.
std::string ToBytes(std::u16string_view text, bool escapedBytes)
{
    std::string bytes(3 * text.size(), '\0'); // no unit takes more than three bytes
    char* out = bytes.data();
    for (std::size_t i = CopyAsciiUnits(text, 0, out); i < text.size(); i = CopyAsciiUnits(text, i, out)) {
        const char16_t unit = text[i++];
        if (IsHighSurrogate(unit) && i < text.size() && IsLowSurrogate(text[i]))
            out = PutUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i++]) - 0xDC00));
        else if (escapedBytes && unit >= ByteEscape + 0x80 && unit <= ByteEscape + 0xFF)
            *out++ = static_cast<char>(unit - ByteEscape);
        else
            out = PutUtf8(out, unit);
    }
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
    return bytes;
}

} // namespace

Utf8Char Utf8CharAt(std::string_view bytes, std::size_t at)
{
    return ReadSequence(bytes, at, false);
}

std::u16string Utf16FromBytes(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0'); // no byte gives more than one unit
    char16_t* out = text.data();
    for (std::size_t at = CopyAsciiBytes(bytes, 0, out); at < bytes.size(); at = CopyAsciiBytes(bytes, at, out)) {
        const Sequence sequence = ReadSequence(bytes, at, false);
        if (sequence.length == 0) {
            *out++ = static_cast<char16_t>(ByteEscape + static_cast<unsigned char>(bytes[at++]));
            continue;
        }
        out = PutUtf16(out, sequence.code);
        at += sequence.length;
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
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
    std::u16string text(bytes.size(), u'\0');
    char16_t* out = text.data();
    bool afterHigh = false; // the last sequence was a high surrogate on its own
    for (std::size_t at = CopyAsciiBytes(bytes, 0, out); at < bytes.size(); at = CopyAsciiBytes(bytes, at, out)) {
        const Sequence sequence = ReadSequence(bytes, at, true);
        if (sequence.length == 0 || (afterHigh && IsLowSurrogate(sequence.code)))
            return std::nullopt;
        afterHigh = IsHighSurrogate(sequence.code);
        out = PutUtf16(out, sequence.code);
        at += sequence.length;
        if (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80)
            afterHigh = false;
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

} // namespace morvane
