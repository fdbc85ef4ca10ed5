#include "DosAttribBlob.h"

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

std::uint32_t Get32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

void Put(Bytes& out, std::uint64_t value, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Put32At(Bytes& out, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PadTo(Bytes& out, std::size_t n)
{
    while (out.size() % n != 0)
        out.push_back(0);
}

// Where each version keeps its attribute word, and how many bytes its body needs:
//   1: attrib, ea_size, size, alloc_size, create_time, change_time
//   2: flags, attrib, ea_size, size, alloc_size, create_time, change_time, write_time, name
//   3: valid_flags, attrib, ea_size, size, alloc_size, create_time, change_time
//   4: valid_flags, attrib, itime, create_time
//   5: valid_flags, attrib, create_time
// The 64-bit fields are aligned to 4 only, so no body has holes. Version 2's name is a
// NUL-terminated UTF-8 string that takes at least one byte.
struct Layout {
    std::size_t attrib;
    std::size_t size;
};
constexpr std::size_t V2_NAME = 52;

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

bool HasValidFlags(std::uint16_t version) { return version >= 3 && version <= 5; }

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

// A string that says a word the way Samba writes one: "0x" and hex digits, nothing else.
bool ShowsWord(std::string_view text)
{
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    for (char c : text.substr(2))
        if (HexDigit(c) < 0)
            return false;
    return true;
}

// The word as "0x" and hex digits. Nothing follows the string alone, so its digits are
// the word's own. Before a body the kernel SMB server, which reads the level and its
// padding as one 32-bit field, finds the body only where the string with its NUL, padded
// to 2, ends 2 past a multiple of 4: strings of 4, 5, 8 or 9 characters, so 2, 3, 6 or 7
// digits, with leading zeros up to the next of those. A word of 8 digits has no such
// form: nothing then (the empty string, as Samba writes before versions 4 and 5).
std::optional<std::string> WordText(AttributeWord attrib, bool beforeBody)
{
    char hex[16];
    auto [end, error] = std::to_chars(hex, hex + sizeof hex, attrib, 16);
    (void)error; // 8 hex digits always fit
    const std::size_t digits = static_cast<std::size_t>(end - hex);
    std::size_t width = digits;
    if (beforeBody) {
        constexpr std::size_t readable[] = {2, 3, 6, 7};
        width = 0;
        for (std::size_t w : readable)
            if (width == 0 && w >= digits)
                width = w;
        if (width == 0)
            return std::nullopt;
    }
    std::string text = "0x";
    text.append(width - digits, '0');
    text.append(hex, end);
    return text;
}

// Strict UTF-8 as Samba's converter takes it: shortest forms only, no surrogates, nothing
// past U+10FFFF, no sequence cut short.
bool IsUtf8(std::span<const std::uint8_t> text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::uint8_t lead = text[i];
        std::size_t extra;
        std::uint32_t point;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, point = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, point = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, point = lead & 0x07;
        } else {
            return false;
        }
        if (text.size() - i <= extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((text[i + k] & 0xC0) != 0x80)
                return false;
            point = point << 6 | (text[i + k] & 0x3F);
        }
        constexpr std::uint32_t shortest[] = {0, 0x80, 0x800, 0x10000};
        if (point < shortest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Version 2's name, from its first byte to its NUL or to the end of the value.
bool NameIsUtf8(std::span<const std::uint8_t> name)
{
    const void* nul = std::memchr(name.data(), 0, name.size());
    std::size_t length = nul ? static_cast<const std::uint8_t*>(nul) - name.data() : name.size();
    return IsUtf8(name.first(length));
}

// The same blob as version 3, where version 3 holds every field it has with the same
// meaning: no bytes beyond its fields, no itime, and no valid flag for a field that only
// version 3 has (it would start to mean something there). Version 1 has no flags because
// all its fields are valid, and version 2 has fields version 3 lacks.
std::optional<DosInfo> AsVersion3(const DosInfo& info)
{
    constexpr std::uint32_t version3Only = VALID_EA_SIZE | VALID_SIZE | VALID_ALLOC_SIZE | VALID_CHANGE_TIME;
    DosInfo v3{info.attrib, 3, info.text, {}};
    const std::span<const std::uint8_t> body = info.body;
    switch (info.version) {
    case 1:
        if (body.size() != 40)
            return std::nullopt;
        Put(v3.body, VALID_ATTRIB | VALID_EA_SIZE | VALID_SIZE | VALID_ALLOC_SIZE | VALID_CREATE_TIME | VALID_CHANGE_TIME, 4);
        v3.body.insert(v3.body.end(), body.begin(), body.end());
        return v3;
    case 3:
        return info;
    case 4:
    case 5: {
        const std::size_t create = info.version == 4 ? 16 : 8;
        if (body.size() != create + 8)
            return std::nullopt;
        const std::uint32_t valid = Get32(body, 0);
        const bool itime = info.version == 4 && ((valid & VALID_ITIME) || Get32(body, 8) != 0 || Get32(body, 12) != 0);
        if ((valid & version3Only) || itime)
            return std::nullopt;
        v3.body.assign(body.begin(), body.begin() + 8); // valid_flags, attrib
        v3.body.resize(28, 0);                         // ea_size, size, alloc_size
        v3.body.insert(v3.body.end(), body.begin() + create, body.begin() + create + 8);
        v3.body.resize(44, 0); // change_time
        return v3;
    }
    case 2:
        return std::nullopt;
    default: // the string alone, or a new blob
        v3.body.assign(44, 0);
        return v3;
    }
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
    return DosInfo{Get32(body, layout->attrib), *version, std::string(text), Bytes(body.begin(), body.end())};
}

namespace {

// `info` laid out with `text` as its string.
std::optional<Bytes> LayOut(const DosInfo& info, const std::string& text)
{
    Bytes out(text.begin(), text.end());
    out.push_back(0);
    if (info.version != STRING_ONLY) {
        auto layout = LayoutOf(info.version);
        if (!layout)
            return std::nullopt;
        PadTo(out, 2);
        Put(out, info.version, 2);
        Put(out, info.version, 2); // level
        PadTo(out, 4);
        const std::size_t body = out.size();
        out.insert(out.end(), info.body.begin(), info.body.end());
        if (out.size() - body < layout->size)
            out.resize(body + layout->size, 0);
        Put32At(out, body + layout->attrib, info.attrib);
    }
    return out;
}

} // namespace

std::optional<std::vector<std::uint8_t>> Encode(const DosInfo& info)
{
    const bool showsWord = info.version == 3 || info.version == STRING_ONLY || ShowsWord(info.text);
    const bool beforeBody = info.version != STRING_ONLY;
    std::string text = info.text;
    if (showsWord) {
        auto word = WordText(info.attrib, beforeBody);
        if (!word && !beforeBody)
            return std::nullopt;
        text = word.value_or("");
    }
    auto out = LayOut(info, text);
    // Samba and the kernel SMB server read the word from the body; the string only serves
    // Wine (Hidden and System). Where it would make the value too long for Samba, the
    // shortest form both read, the empty string, takes its place.
    if (out && out->size() > MAX_BLOB_SIZE && beforeBody && !text.empty())
        out = LayOut(info, "");
    if (!out || out->size() > MAX_BLOB_SIZE)
        return std::nullopt;
    return out;
}

DosInfo Rewrite(const std::optional<DosInfo>& stored, AttributeWord word, bool isDirectory)
{
    AttributeWord attrib = ((stored ? stored->attrib : 0) & ~EDITABLE_BITS) | (word & EDITABLE_BITS);
    attrib &= ~(FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_DIRECTORY);
    if (isDirectory)
        attrib |= FILE_ATTRIBUTE_DIRECTORY;
    if (stored && stored->attrib == attrib)
        return *stored;

    DosInfo next = stored.value_or(DosInfo{0, STRING_ONLY, {}, {}});
    if (auto v3 = AsVersion3(next))
        next = std::move(*v3);
    const Layout layout = *LayoutOf(next.version);
    if (next.body.size() < layout.size)
        next.body.resize(layout.size, 0);
    next.attrib = attrib;
    Put32At(next.body, layout.attrib, attrib);
    if (HasValidFlags(next.version)) // the blob now holds a word, whatever it held before
        Put32At(next.body, 0, Get32(next.body, 0) | VALID_ATTRIB);
    return next;
}

} // namespace morvane::dosattrib
