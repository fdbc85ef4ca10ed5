#include "DosAttribRewrite.h"

#include <string_view>

namespace morvane::dosattrib {
namespace {

// A string that says a word the way Samba writes one: "0x" and hex digits, nothing else.
bool ShowsWord(std::string_view text)
{
    return text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
           text.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string_view::npos;
}

// The word as the string before a body. The kernel SMB server, which reads the level and
// its padding as one 32-bit field, finds the body only where the string with its NUL,
// padded to 2, ends 2 past a multiple of 4: strings of 4, 5, 8 or 9 characters, so 2, 3,
// 6 or 7 digits, with leading zeros up to the next of those. A word of 8 digits has no
// such form: the empty string then, as Samba writes before versions 4 and 5.
std::string WordBeforeBody(AttributeWord attrib)
{
    const std::size_t digits = WordString(attrib).size() - 2;
    for (std::size_t width : {2, 3, 6, 7})
        if (width >= digits)
            return WordString(attrib, width);
    return {};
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
        v3.body.resize(4);
        SetField32(v3.body, 0, VALID_ATTRIB | VALID_EA_SIZE | VALID_SIZE | VALID_ALLOC_SIZE | VALID_CREATE_TIME | VALID_CHANGE_TIME);
        v3.body.insert(v3.body.end(), body.begin(), body.end());
        return v3;
    case 3:
        return info;
    case 4:
    case 5: {
        const std::size_t create = info.version == 4 ? 16 : 8;
        if (body.size() != create + 8)
            return std::nullopt;
        const std::uint32_t valid = Field32(body, 0);
        const bool itime = info.version == 4 && ((valid & VALID_ITIME) || Field32(body, 8) != 0 || Field32(body, 12) != 0);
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
    SetField32(next.body, layout.attrib, attrib);
    if (HasValidFlags(next.version)) // the blob now holds a word, whatever it held before
        SetField32(next.body, 0, Field32(next.body, 0) | VALID_ATTRIB);
    if (next.version == 3 || ShowsWord(next.text))
        next.text = WordBeforeBody(attrib);
    // Samba and the kernel SMB server read the word from the body; the string only serves
    // Wine (Hidden and System). Where it would make the value too long for Samba, the
    // shortest form both read, the empty string, takes its place.
    if (EncodedSize(next) > MAX_BLOB_SIZE)
        next.text.clear();
    return next;
}

} // namespace morvane::dosattrib
