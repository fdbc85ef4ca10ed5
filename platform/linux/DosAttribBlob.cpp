#include "DosAttribBlob.h"

#include "Utf16Names.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>

namespace morvane::dosattrib {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads little-endian fields at offsets counted from the start of the value.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool AtEnd() const { return offset_ >= bytes_.size(); }
    void Align(std::size_t n) { offset_ = (offset_ + n - 1) / n * n; }

    template <typename T> std::optional<T> Take()
    {
        if (offset_ > bytes_.size() || bytes_.size() - offset_ < sizeof(T))
            return std::nullopt;
        T value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value |= static_cast<T>(static_cast<T>(bytes_[offset_ + i]) << (8 * i));
        offset_ += sizeof(T);
        return value;
    }
    // The NUL-terminated string at the start; without a NUL the whole value is the string.
    std::string_view TakeString()
    {
        const char* text = reinterpret_cast<const char*>(bytes_.data());
        const void* nul = std::memchr(text, 0, bytes_.size());
        std::size_t length = nul ? static_cast<const char*>(nul) - text : bytes_.size();
        offset_ = nul ? length + 1 : length;
        return {text, length};
    }
    std::span<const std::uint8_t> Rest() const
    {
        return offset_ < bytes_.size() ? bytes_.subspan(offset_) : std::span<const std::uint8_t>{};
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

void PadTo(Bytes& out, std::size_t n)
{
    while (out.size() % n != 0)
        out.push_back(0);
}

constexpr std::size_t V2_NAME = 52;

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The number Samba takes from a value that is the string alone: sscanf's "%x" into an
// unsigned int with glibc's rules. Blanks first, a sign, "0x" (whose 0 already counts as a
// number), then hex digits up to the first other byte; the digits go through strtoul, so
// a value past 64 bits saturates, a minus negates, and the low 32 bits are kept. Where
// sscanf finds no number Samba uses a variable it never set: no definite word.
std::optional<AttributeWord> ScanHex(std::string_view text)
{
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    const bool negative = at(i) == '-';
    if (at(i) == '+' || at(i) == '-')
        ++i;
    bool found = false;
    if (at(i) == '0' && (at(i + 1) == 'x' || at(i + 1) == 'X')) {
        i += 2;
        found = true;
    }
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
        found = true;
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4))
            overflow = true;
        value = value << 4 | static_cast<std::uint64_t>(HexDigit(text[i]));
    }
    if (!found)
        return std::nullopt;
    if (overflow)
        value = std::numeric_limits<std::uint64_t>::max();
    else if (negative)
        value = 0 - value;
    return static_cast<AttributeWord>(value);
}

// Version 2's name, from its first byte to its NUL or to the end of the value, in the
// strict UTF-8 Samba's converter takes (shortest forms only, no surrogates, nothing past
// U+10FFFF, no sequence cut short): the name codec's.
bool NameIsUtf8(std::span<const std::uint8_t> name)
{
    const std::string_view text(reinterpret_cast<const char*>(name.data()), name.size());
    const std::string_view named = text.substr(0, text.find('\0'));
    for (std::size_t at = 0, length = 0; at < named.size(); at += length)
        if ((length = Utf8CharAt(named, at).length) == 0)
            return false;
    return true;
}

} // namespace

std::optional<DosInfo> Decode(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty() || bytes.size() > MAX_BLOB_SIZE)
        return std::nullopt;
    Reader in(bytes);
    std::string_view text = in.TakeString();
    if (in.AtEnd()) { // the string is all there is
        auto attrib = ScanHex(text);
        if (!attrib)
            return std::nullopt;
        return DosInfo{*attrib, STRING_ONLY, std::string(text), {}};
    }
    in.Align(2);
    auto version = in.Take<std::uint16_t>();
    auto level = in.Take<std::uint16_t>();
    if (!version || !level || *level != *version)
        return std::nullopt;
    auto layout = LayoutOf(*version);
    if (!layout)
        return std::nullopt;
    in.Align(4);
    std::span<const std::uint8_t> body = in.Rest();
    if (body.size() < layout->size)
        return std::nullopt;
    if (*version == 2 && !NameIsUtf8(body.subspan(V2_NAME)))
        return std::nullopt;
    return DosInfo{Field32(body, layout->attrib), *version, std::string(text), Bytes(body.begin(), body.end())};
}

std::optional<Layout> LayoutOf(std::uint16_t version)
{
    switch (version) {
    case 1: return Layout{0, 40};
    case 2: return Layout{4, V2_NAME + 1};
    case 3: return Layout{4, 44};
    case 4: return Layout{4, 24};
    case 5: return Layout{4, 16};
    default: return std::nullopt;
    }
}

std::uint32_t Field32(std::span<const std::uint8_t> body, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(body[at + i]) << (8 * i);
    return value;
}

void SetField32(Bytes& body, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        body[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::string WordString(AttributeWord word, std::size_t digits)
{
    char hex[16];
    auto [end, error] = std::to_chars(hex, hex + sizeof hex, word, 16);
    (void)error; // 8 hex digits always fit
    const std::size_t own = static_cast<std::size_t>(end - hex);
    std::string text = "0x";
    text.append(digits > own ? digits - own : 0, '0');
    text.append(hex, end);
    return text;
}

std::size_t EncodedSize(const DosInfo& info)
{
    if (info.version == STRING_ONLY)
        return WordString(info.attrib).size() + 1;
    const std::size_t head = (info.text.size() + 1 + 1) / 2 * 2 + 4; // string, NUL, version, level
    const std::size_t body = std::max(info.body.size(), LayoutOf(info.version).value_or(Layout{0, 0}).size);
    return (head + 3) / 4 * 4 + body;
}

std::optional<Bytes> Encode(const DosInfo& info)
{
    if (info.version == STRING_ONLY) {
        const std::string text = WordString(info.attrib);
        Bytes out(text.begin(), text.end());
        out.push_back(0);
        return out;
    }
    auto layout = LayoutOf(info.version);
    if (!layout || EncodedSize(info) > MAX_BLOB_SIZE)
        return std::nullopt;
    Bytes out(info.text.begin(), info.text.end());
    out.push_back(0);
    PadTo(out, 2);
    const std::uint16_t version = info.version;
    for (std::uint16_t field : {version, version}) { // version, level
        out.push_back(static_cast<std::uint8_t>(field));
        out.push_back(static_cast<std::uint8_t>(field >> 8));
    }
    PadTo(out, 4);
    Bytes body = info.body;
    if (body.size() < layout->size)
        body.resize(layout->size, 0);
    SetField32(body, layout->attrib, info.attrib);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

} // namespace morvane::dosattrib
