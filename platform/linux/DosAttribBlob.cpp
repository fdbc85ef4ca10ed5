#include "DosAttribBlob.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace morvane::dosattrib {
namespace {

// Reads little-endian fields at offsets counted from the start of the value.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Offset() const { return offset_; }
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
    bool Skip(std::size_t n)
    {
        if (offset_ > bytes_.size() || bytes_.size() - offset_ < n)
            return false;
        offset_ += n;
        return true;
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

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

// "0x" followed by hex digits and nothing else.
std::optional<AttributeWord> ParseHex(std::string_view text)
{
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return std::nullopt;
    AttributeWord value = 0;
    auto [end, error] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::uint64_t> CreateTimeIf(bool valid, std::optional<std::uint64_t> time)
{
    if (!valid || !time || *time == 0)
        return std::nullopt;
    return time;
}

// Bodies of versions 1..5, read after the 4-byte alignment that follows the level.
std::optional<DosInfo> DecodeBody(std::uint16_t version, Reader& in)
{
    DosInfo info;
    switch (version) {
    case 1: { // attrib, ea_size, size, alloc_size, create_time, change_time
        auto attrib = in.Take<std::uint32_t>();
        if (!attrib || !in.Skip(4 + 8 + 8))
            return std::nullopt;
        auto create = in.Take<std::uint64_t>();
        if (!create || !in.Skip(8))
            return std::nullopt;
        info.attrib = *attrib;
        info.createTime = CreateTimeIf(true, create);
        return info;
    }
    case 2: { // flags, attrib, ...: only the attribute is trusted in this old form
        auto attrib = in.Skip(4) ? in.Take<std::uint32_t>() : std::nullopt;
        if (!attrib)
            return std::nullopt;
        info.attrib = *attrib;
        return info;
    }
    case 3: { // valid_flags, attrib, ea_size, size, alloc_size, create_time, change_time
        auto valid = in.Take<std::uint32_t>();
        auto attrib = in.Take<std::uint32_t>();
        if (!valid || !attrib || !in.Skip(4 + 8 + 8))
            return std::nullopt;
        auto create = in.Take<std::uint64_t>();
        if (!create || !in.Skip(8) || !(*valid & VALID_ATTRIB))
            return std::nullopt; // Samba too refuses a version 3 body without its attribute
        info.attrib = *attrib;
        info.createTime = CreateTimeIf(*valid & VALID_CREATE_TIME, create);
        return info;
    }
    case 4:   // valid_flags, attrib, itime, create_time
    case 5: { // valid_flags, attrib, create_time
        auto valid = in.Take<std::uint32_t>();
        auto attrib = in.Take<std::uint32_t>();
        if (!valid || !attrib || (version == 4 && !in.Skip(8)))
            return std::nullopt;
        auto create = in.Take<std::uint64_t>();
        if (!create)
            return std::nullopt;
        info.attrib = *attrib;
        info.createTime = CreateTimeIf(*valid & VALID_CREATE_TIME, create);
        return info;
    }
    default:
        return std::nullopt;
    }
}

void Put(std::vector<std::uint8_t>& out, std::uint64_t value, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PadTo(std::vector<std::uint8_t>& out, std::size_t n)
{
    while (out.size() % n != 0)
        out.push_back(0);
}

} // namespace

std::optional<DosInfo> Decode(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return std::nullopt;
    Reader in(bytes);
    std::string_view hex = in.TakeString();
    if (in.AtEnd()) { // the string is all there is
        auto attrib = ParseHex(hex);
        if (!attrib)
            return std::nullopt;
        return DosInfo{*attrib, std::nullopt};
    }
    in.Align(2);
    auto version = in.Take<std::uint16_t>();
    auto level = in.Take<std::uint16_t>();
    if (!version || !level || *level != *version)
        return std::nullopt;
    in.Align(4);
    return DecodeBody(*version, in);
}

std::vector<std::uint8_t> Encode(const DosInfo& info)
{
    char hex[16];
    auto [end, error] = std::to_chars(hex, hex + sizeof hex, info.attrib, 16);
    (void)error; // 8 hex digits always fit
    std::string_view digits(hex, end - hex);

    std::vector<std::uint8_t> out;
    out.reserve(64);
    out.push_back('0');
    out.push_back('x');
    if (digits.size() < 2)
        out.push_back('0'); // at least two digits: one reader takes the level as a fixed field
    out.insert(out.end(), digits.begin(), digits.end());
    out.push_back(0);
    PadTo(out, 2);
    Put(out, 3, 2); // version
    Put(out, 3, 2); // level
    PadTo(out, 4);
    std::uint32_t valid = VALID_ATTRIB | (info.createTime ? VALID_CREATE_TIME : 0);
    Put(out, valid, 4);
    Put(out, info.attrib, 4);
    Put(out, 0, 4);                          // ea_size
    Put(out, 0, 8);                          // size
    Put(out, 0, 8);                          // alloc_size
    Put(out, info.createTime.value_or(0), 8); // create_time
    Put(out, 0, 8);                          // change_time
    return out;
}

DosInfo Rewrite(const std::optional<DosInfo>& stored, AttributeWord word, bool isDirectory)
{
    DosInfo info = stored.value_or(DosInfo{});
    info.attrib = (info.attrib & ~EDITABLE_BITS) | (word & EDITABLE_BITS);
    info.attrib &= ~(FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_DIRECTORY);
    if (isDirectory)
        info.attrib |= FILE_ATTRIBUTE_DIRECTORY;
    return info;
}

} // namespace morvane::dosattrib
