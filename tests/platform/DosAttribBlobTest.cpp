// The byte forms of `user.DOSATTRIB`, written out by hand from the layout: which values
// Samba's reader takes (and so we do), what each writer puts on disk, and what a rewrite
// leaves of a blob someone else wrote.
#include "DosAttribBlob.h"
#include "DosAttribRewrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace morvane::dosattrib {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian fields with a distinct byte in every position, so a shifted field shows.
#define CREATE 0xF6, 0xE5, 0xD4, 0xC3, 0xB2, 0xA1, 0xD8, 0x01
#define ITIME 0x18, 0x27, 0x36, 0x45, 0x54, 0x63, 0x72, 0x01
#define CHANGE 0x9A, 0x8B, 0x7C, 0x6D, 0x5E, 0x4F, 0x30, 0x01
#define ZERO4 0, 0, 0, 0
#define ZERO8 0, 0, 0, 0, 0, 0, 0, 0
#define V2_FIXED_TAIL ZERO4, ZERO8, ZERO8, CREATE, CHANGE, ZERO8 // ea_size .. write_time

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Concat(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Version 2 after the string "0x1" and its NUL: version at 4, body at 8.
Bytes V2(std::uint8_t attrib, const Bytes& name)
{
    return Concat({'0', 'x', '1', 0, 2, 0, 2, 0, 0x01, 0, 0, 0, attrib, 0, 0, 0, V2_FIXED_TAIL}, name);
}

const Bytes v5 = {0, 0, 5, 0, 5, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, CREATE};

struct DecodeCase {
    const char* name;
    Bytes bytes;
    std::optional<std::uint16_t> version; // nothing: Samba's reader refuses it
    AttributeWord attrib = 0;
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

std::vector<DecodeCase> DecodeCases()
{
    return {
        // The string alone: its number as sscanf's "%x" reads it.
        {"wine_string_without_nul", Text("0x6"), STRING_ONLY, 0x6},
        {"string_with_nul", {'0', 'x', '2', '2', 0}, STRING_ONLY, 0x22},
        {"upper_case_prefix_and_digits", Text("0X2A"), STRING_ONLY, 0x2a},
        {"stray_bytes_after_the_number", {'0', 'x', '2', 'z', 0}, STRING_ONLY, 0x2},
        {"leading_blanks", Text(" \t0x6"), STRING_ONLY, 0x6},
        {"digits_without_prefix", Text("22"), STRING_ONLY, 0x22},
        {"prefix_alone_is_zero", Text("0x"), STRING_ONLY, 0x0},
        {"minus_negates", Text("-1"), STRING_ONLY, 0xFFFFFFFF},
        {"past_32_bits_keeps_the_low_ones", Text("0x123456789"), STRING_ONLY, 0x23456789},
        {"past_64_bits_saturates", Text("0x10000000000000000"), STRING_ONLY, 0xFFFFFFFF},
        {"no_number", Text("SA"), std::nullopt},
        {"sign_alone", Text("-"), std::nullopt},
        {"nul_alone", {0}, std::nullopt},
        {"empty", {}, std::nullopt},

        // Versions 1 to 5 (Samba <= 4.10 writes 3, 4.11-4.16 writes 4, >= 4.17 writes 5).
        {"samba_v3", {'0', 'x', '2', '2', 0, 0, 3, 0, 3, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, ZERO4, ZERO8, ZERO8, CREATE, ZERO8},
         3, 0x22},
        // A 3-character string puts version at 4 and the body at 8: alignment counts.
        {"v3_short_string_body_wins", {'0', 'x', '2', 0, 3, 0, 3, 0, 0x01, 0, 0, 0, 0x26, 0, 0, 0, ZERO4, ZERO8, ZERO8, ZERO8, ZERO8},
         3, 0x26},
        {"v3_any_string", {'z', 0, 3, 0, 3, 0, 0, 0, 0x01, 0, 0, 0, 0x26, 0, 0, 0, ZERO4, ZERO8, ZERO8, ZERO8, ZERO8}, 3, 0x26},
        {"v3_without_attribute_flag", {'0', 'x', '2', 0, 3, 0, 3, 0, 0x10, 0, 0, 0, 0x26, 0, 0, 0, ZERO4, ZERO8, ZERO8, CREATE, ZERO8},
         3, 0x26},
        {"samba_v4", {0, 0, 4, 0, 4, 0, 0, 0, 0x51, 0, 0, 0, 0x02, 0x02, 0, 0, ITIME, CREATE}, 4, 0x202},
        {"samba_v5", v5, 5, 0x22},
        {"v5_padding_not_zero", {0, 0xAA, 5, 0, 5, 0, 0xBB, 0xCC, 0x11, 0, 0, 0, 0x22, 0, 0, 0, CREATE}, 5, 0x22},
        {"v5_string_not_ascii", {0xFF, 0, 5, 0, 5, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, CREATE}, 5, 0x22},
        {"v5_bytes_after_the_body", Concat(v5, Text("xy")), 5, 0x22},
        {"v5_of_256_bytes", Concat(v5, Bytes(256 - v5.size(), 0)), 5, 0x22},
        {"v1", {'0', 'x', '2', '1', 0, 0, 1, 0, 1, 0, 0, 0, 0x21, 0, 0, 0, ZERO4, ZERO8, ZERO8, CREATE, ZERO8}, 1, 0x21},
        {"v2_body_wins", V2(0x04, {'n', 0}), 2, 0x04},
        {"v2_name_ends_the_value", V2(0x04, Text("n\xC3\xA9")), 2, 0x04},
        {"v2_name_of_four_byte_characters", V2(0x04, {0xF4, 0x8F, 0xBF, 0xBF, 0xF0, 0x90, 0x80, 0x80, 0}), 2, 0x04},

        // Forms Samba's reader refuses.
        {"unknown_version", {0, 0, 6, 0, 6, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, CREATE}, std::nullopt},
        {"version_0", {0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, CREATE}, std::nullopt},
        {"string_version_after_a_string", {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0}, std::nullopt},
        {"level_differs", {0, 0, 5, 0, 4, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, CREATE}, std::nullopt},
        {"v5_one_byte_short", Bytes(v5.begin(), v5.end() - 1), std::nullopt},
        {"v3_truncated", {'0', 'x', '2', '2', 0, 0, 3, 0, 3, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, ZERO4, ZERO8}, std::nullopt},
        {"version_cut_short", {'0', 'x', '2', 0, 3}, std::nullopt},
        {"one_byte_after_the_nul", {'0', 'x', '2', '2', 0, 0}, std::nullopt},
        {"v2_without_name", V2(0x04, {}), std::nullopt},
        {"v2_name_invalid_byte", V2(0x04, {0xFF, 0}), std::nullopt},
        {"v2_name_overlong", V2(0x04, {0xC0, 0x80, 0}), std::nullopt},
        {"v2_name_surrogate", V2(0x04, {0xED, 0xA0, 0x80, 0}), std::nullopt},
        {"v2_name_past_u10ffff", V2(0x04, {0xF4, 0x90, 0x80, 0x80, 0}), std::nullopt},
        {"v2_name_lead_without_continuation", V2(0x04, {0xC3, 'A', 0}), std::nullopt},
        {"v2_name_cut_short", V2(0x04, {'n', 0xE2, 0x82}), std::nullopt},
        {"longer_than_samba_reads", Concat(v5, Bytes(257 - v5.size(), 0)), std::nullopt},
    };
}

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, TakesWhatSambaTakes)
{
    const DecodeCase& c = GetParam();
    std::optional<DosInfo> got = Decode(c.bytes);
    ASSERT_EQ(got.has_value(), c.version.has_value());
    if (got) {
        EXPECT_EQ(got->version, *c.version);
        EXPECT_EQ(got->attrib, c.attrib);
    }
}

// Written back as it was read, the value says the same: the word and version, and in a
// body version the string and every body byte (only the padding is written as zeros).
TEST_P(DecodeTest, EncodesBackToTheSameBlob)
{
    const std::optional<DosInfo> read = Decode(GetParam().bytes);
    if (!read)
        return;
    const std::optional<Bytes> written = Encode(*read);
    ASSERT_TRUE(written.has_value());
    const std::optional<DosInfo> reread = Decode(*written);
    ASSERT_TRUE(reread.has_value());
    if (read->version == STRING_ONLY)
        EXPECT_EQ(std::pair(reread->version, reread->attrib), std::pair(read->version, read->attrib));
    else
        EXPECT_EQ(*reread, *read);
}

INSTANTIATE_TEST_SUITE_P(Forms, DecodeTest, testing::ValuesIn(DecodeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A click on a blob as stored (or on a path without one): the bytes written afterwards.
struct RewriteCase {
    const char* name;
    std::optional<Bytes> stored;
    AttributeWord word;
    bool isDirectory;
    Bytes expected;
};

void PrintTo(const RewriteCase& c, std::ostream* out) { *out << c.name; }

std::vector<RewriteCase> RewriteCases()
{
    return {
        // New blobs: version 3 whose string and body agree, the string of 2, 3, 6 or 7 digits.
        {"new_file", std::nullopt, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, false,
         {'0', 'x', '2', '2', 0, 0, 3, 0, 3, 0, 0, 0, 0x01, 0, 0, 0, 0x22, 0, 0, 0, ZERO4, ZERO8, ZERO8, ZERO8, ZERO8}},
        {"new_folder", std::nullopt, FILE_ATTRIBUTE_SYSTEM, true,
         {'0', 'x', '1', '4', 0, 0, 3, 0, 3, 0, 0, 0, 0x01, 0, 0, 0, 0x14, 0, 0, 0, ZERO4, ZERO8, ZERO8, ZERO8, ZERO8}},
        {"one_digit_widened", std::nullopt, FILE_ATTRIBUTE_HIDDEN, false,
         {'0', 'x', '0', '2', 0, 0, 3, 0, 3, 0, 0, 0, 0x01, 0, 0, 0, 0x02, 0, 0, 0, ZERO4, ZERO8, ZERO8, ZERO8, ZERO8}},
        // Four digits would end the string at 7 and put version at 8, where the kernel SMB
        // server, reading level and padding as one field, misses the body: six digits put
        // version at 10 and the body at 16.
        {"string_only_becomes_v3", Text("0x1002"), FILE_ATTRIBUTE_ARCHIVE, false,
         {'0', 'x', '0', '0', '1', '0', '2', '0', 0, 0, 3, 0, 3, 0, 0, 0, 0x01, 0, 0, 0, 0x20, 0x10, 0, 0, ZERO4, ZERO8, ZERO8, ZERO8, ZERO8}},
        {"three_digits_stay_three", Text("0x220"), 0x22, false,
         {'0', 'x', '2', '2', '2', 0, 3, 0, 3, 0, 0, 0, 0x01, 0, 0, 0, 0x22, 0x02, 0, 0, ZERO4, ZERO8, ZERO8, ZERO8, ZERO8}},
        // Eight digits have no form the kernel server reads before a body: the empty string.
        {"eight_digits_leave_the_string_empty", Text("0x10000020"), 0x22, false,
         {0, 0, 3, 0, 3, 0, 0, 0, 0x01, 0, 0, 0, 0x22, 0, 0, 0x10, ZERO4, ZERO8, ZERO8, ZERO8, ZERO8}},

        // Blobs version 3 holds whole become version 3.
        {"v5_becomes_v3", v5, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, false,
         {'0', 'x', '2', '1', 0, 0, 3, 0, 3, 0, 0, 0, 0x11, 0, 0, 0, 0x21, 0, 0, 0, ZERO4, ZERO8, ZERO8, CREATE, ZERO8}},
        {"v5_itime_flag_has_no_field_in_either", Bytes{0, 0, 5, 0, 5, 0, 0, 0, 0x51, 0, 0, 0, 0x20, 0, 0, 0, CREATE}, 0x22, false,
         {'0', 'x', '2', '2', 0, 0, 3, 0, 3, 0, 0, 0, 0x51, 0, 0, 0, 0x22, 0, 0, 0, ZERO4, ZERO8, ZERO8, CREATE, ZERO8}},
        {"v4_without_itime_becomes_v3", Bytes{0, 0, 4, 0, 4, 0, 0, 0, 0x11, 0, 0, 0, 0x20, 0, 0, 0, ZERO8, CREATE}, 0x22, false,
         {'0', 'x', '2', '2', 0, 0, 3, 0, 3, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, ZERO4, ZERO8, ZERO8, CREATE, ZERO8}},
        {"v3_keeps_bytes_after_its_body",
         Bytes{'0', 'x', '2', '0', 0, 0, 3, 0, 3, 0, 0, 0, 0x01, 0, 0, 0, 0x20, 0, 0, 0, ZERO4, ZERO8, ZERO8, ZERO8, CHANGE, 'x'},
         0x22, false,
         {'0', 'x', '2', '2', 0, 0, 3, 0, 3, 0, 0, 0, 0x01, 0, 0, 0, 0x22, 0, 0, 0, ZERO4, ZERO8, ZERO8, ZERO8, CHANGE, 'x'}},
        {"v3_one_digit_string_realigned",
         Bytes{'0', 'x', '1', 0, 3, 0, 3, 0, 0x11, 0, 0, 0, 0x01, 0, 0, 0, ZERO4, ZERO8, ZERO8, CREATE, ZERO8}, 0x03, false,
         {'0', 'x', '0', '3', 0, 0, 3, 0, 3, 0, 0, 0, 0x11, 0, 0, 0, 0x03, 0, 0, 0, ZERO4, ZERO8, ZERO8, CREATE, ZERO8}},

        // Blobs version 3 cannot hold keep their version and every byte but the word's.
        {"v4_itime_flag_without_itime", Bytes{0, 0, 4, 0, 4, 0, 0, 0, 0x51, 0, 0, 0, 0x20, 0, 0, 0, ZERO8, CREATE}, 0x22, false,
         {0, 0, 4, 0, 4, 0, 0, 0, 0x51, 0, 0, 0, 0x22, 0, 0, 0, ZERO8, CREATE}},
        {"v4_itime_without_flag", Bytes{0, 0, 4, 0, 4, 0, 0, 0, 0x11, 0, 0, 0, 0x20, 0, 0, 0, ITIME, CREATE}, 0x22, false,
         {0, 0, 4, 0, 4, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, ITIME, CREATE}},
        {"v4_string_with_a_word_follows_it",
         Bytes{'0', 'x', '2', '6', 0, 0, 4, 0, 4, 0, 0, 0, 0x51, 0, 0, 0, 0x26, 0, 0, 0, ITIME, CREATE}, 0x24, false,
         {'0', 'x', '2', '4', 0, 0, 4, 0, 4, 0, 0, 0, 0x51, 0, 0, 0, 0x24, 0, 0, 0, ITIME, CREATE}},
        {"v4_other_string_kept", Bytes{'z', 'z', 0, 0, 4, 0, 4, 0, 0x51, 0, 0, 0, 0x26, 0, 0, 0, ITIME, CREATE}, 0x24, false,
         {'z', 'z', 0, 0, 4, 0, 4, 0, 0x51, 0, 0, 0, 0x24, 0, 0, 0, ITIME, CREATE}},
        {"v4_attribute_flag_set", Bytes{0, 0, 4, 0, 4, 0, 0, 0, 0x50, 0, 0, 0, 0x20, 0, 0, 0, ITIME, CREATE}, 0x22, false,
         {0, 0, 4, 0, 4, 0, 0, 0, 0x51, 0, 0, 0, 0x22, 0, 0, 0, ITIME, CREATE}},
        {"v5_flag_for_a_field_only_v3_has", Bytes{0, 0, 5, 0, 5, 0, 0, 0, 0x13, 0, 0, 0, 0x20, 0, 0, 0, CREATE}, 0x22, false,
         {0, 0, 5, 0, 5, 0, 0, 0, 0x13, 0, 0, 0, 0x22, 0, 0, 0, CREATE}},
        // A blob that stays in its version takes the attribute's valid flag all the same.
        {"v5_that_stays_v5_takes_the_attribute_flag", Bytes{0, 0, 5, 0, 5, 0, 0, 0, 0x12, 0, 0, 0, 0x20, 0, 0, 0, CREATE},
         0x22, false, {0, 0, 5, 0, 5, 0, 0, 0, 0x13, 0, 0, 0, 0x22, 0, 0, 0, CREATE}},
        {"v5_with_bytes_after_its_body_takes_the_attribute_flag",
         Bytes{0, 0, 5, 0, 5, 0, 0, 0, 0x10, 0, 0, 0, 0x20, 0, 0, 0, CREATE, 'x'}, 0x22, false,
         {0, 0, 5, 0, 5, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, CREATE, 'x'}},
        // A change time flagged valid has no field in version 4 or 5; as version 3 it would
        // say a change time of zero is the file's.
        {"v5_change_time_flag_stays_v5", Bytes{0, 0, 5, 0, 5, 0, 0, 0, 0x31, 0, 0, 0, 0x20, 0, 0, 0, CREATE}, 0x22, false,
         {0, 0, 5, 0, 5, 0, 0, 0, 0x31, 0, 0, 0, 0x22, 0, 0, 0, CREATE}},
        {"v4_change_time_flag_stays_v4", Bytes{0, 0, 4, 0, 4, 0, 0, 0, 0x31, 0, 0, 0, 0x20, 0, 0, 0, ZERO8, CREATE}, 0x22,
         false, {0, 0, 4, 0, 4, 0, 0, 0, 0x31, 0, 0, 0, 0x22, 0, 0, 0, ZERO8, CREATE}},
        // An itime is kept wherever its bits are, in the low half or the high half alone.
        {"v4_itime_in_its_low_half", Bytes{0, 0, 4, 0, 4, 0, 0, 0, 0x11, 0, 0, 0, 0x20, 0, 0, 0, 0x18, 0x27, 0x36, 0x45, ZERO4, CREATE},
         0x22, false, {0, 0, 4, 0, 4, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, 0x18, 0x27, 0x36, 0x45, ZERO4, CREATE}},
        {"v4_itime_in_its_high_half", Bytes{0, 0, 4, 0, 4, 0, 0, 0, 0x11, 0, 0, 0, 0x20, 0, 0, 0, ZERO4, 0x54, 0x63, 0x72, 0x01, CREATE},
         0x22, false, {0, 0, 4, 0, 4, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, ZERO4, 0x54, 0x63, 0x72, 0x01, CREATE}},
        {"v1_with_bytes_after_its_body",
         Bytes{'0', 'x', '2', '1', 0, 0, 1, 0, 1, 0, 0, 0, 0x21, 0, 0, 0, ZERO4, ZERO8, ZERO8, CREATE, CHANGE, 'x'}, 0x23, false,
         {'0', 'x', '2', '3', 0, 0, 1, 0, 1, 0, 0, 0, 0x23, 0, 0, 0, ZERO4, ZERO8, ZERO8, CREATE, CHANGE, 'x'}},
        // "0x1" becomes "0x03": version moves from 4 to 6, the body from 8 to 12.
        {"v2_string_grows", V2(0x01, {'n', 0}), 0x03, false,
         Concat({'0', 'x', '0', '3', 0, 0, 2, 0, 2, 0, 0, 0, 0x01, 0, 0, 0, 0x03, 0, 0, 0, V2_FIXED_TAIL}, {'n', 0})},
    };
}

class RewriteTest : public testing::TestWithParam<RewriteCase> {};

TEST_P(RewriteTest, KeepsEveryFieldButTheFourBits)
{
    const RewriteCase& c = GetParam();
    std::optional<DosInfo> stored;
    if (c.stored) {
        stored = Decode(*c.stored);
        ASSERT_TRUE(stored.has_value());
    }
    std::optional<Bytes> written = Encode(Rewrite(stored, c.word, c.isDirectory));
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Blobs, RewriteTest, testing::ValuesIn(RewriteCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The word itself: the four bits from the click, the rest from the blob, the directory bit
// from what the path is.
struct WordCase {
    const char* name;
    std::optional<AttributeWord> stored;
    AttributeWord word;
    bool isDirectory;
    AttributeWord expected;
};

void PrintTo(const WordCase& c, std::ostream* out) { *out << c.name; }

class RewriteWordTest : public testing::TestWithParam<WordCase> {};

TEST_P(RewriteWordTest, TakesTheFourBitsAlone)
{
    const WordCase& c = GetParam();
    std::optional<DosInfo> stored;
    if (c.stored)
        stored = DosInfo{.attrib = *c.stored, .version = 5};
    EXPECT_EQ(Rewrite(stored, c.word, c.isDirectory).attrib, c.expected);
}

constexpr AttributeWord SPARSE = 0x200, OFFLINE = 0x1000;
INSTANTIATE_TEST_SUITE_P(
    Words, RewriteWordTest,
    testing::Values(WordCase{"keeps_sparse", SPARSE | 0x22, FILE_ATTRIBUTE_READONLY, false, SPARSE | 0x01},
                    WordCase{"keeps_offline_the_word_lacks", OFFLINE | 0x20, 0x22, false, OFFLINE | 0x22},
                    WordCase{"other_bits_of_the_word_not_invented", 0x20, 0x20 | SPARSE, false, 0x20},
                    WordCase{"file_never_directory", 0x30, 0x10 | 0x02, false, 0x02},
                    WordCase{"directory_always_directory", 0x02, 0x06, true, 0x16},
                    WordCase{"normal_never_stored", 0x80, FILE_ATTRIBUTE_NORMAL, false, 0x0},
                    WordCase{"archive_cleared", 0x21, 0x01, false, 0x01}),
    [](const auto& info) { return std::string(info.param.name); });

// A blob whose word stays is handed back as it was, whatever its form, so nothing is written.
TEST(RewriteTest, SameWordLeavesTheBlobAsItWas)
{
    for (const Bytes& bytes : {Text("0x6"), Bytes{'0', 'x', '2', 0, 3, 0, 3, 0, 0x10, 0, 0, 0, 0x26, 0, 0, 0, ZERO4, ZERO8, ZERO8, ZERO8, ZERO8}, v5}) {
        std::optional<DosInfo> stored = Decode(bytes);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(Rewrite(stored, stored->attrib, false), *stored);
    }
}

// Samba cannot read a value past 256 bytes. A rewrite whose string would grow a blob past
// that leaves the string empty, which Samba and the kernel SMB server read as well (the
// word is in the body): a version 2 blob of 256 bytes whose "0x1" would become "0x03"
// keeps its size, its body moves nowhere, and it says the new word.
TEST(RewriteTest, StringGivesWayBeforeTheBlobOutgrowsSamba)
{
    const Bytes short2 = V2(0x01, {});
    const Bytes longest = V2(0x01, Concat(Bytes(256 - short2.size() - 1, 'n'), {0}));
    ASSERT_EQ(longest.size(), 256u);
    std::optional<DosInfo> stored = Decode(longest);
    ASSERT_TRUE(stored.has_value());
    std::optional<Bytes> written = Encode(Rewrite(stored, 0x03, false));
    ASSERT_TRUE(written.has_value());
    Bytes expected = longest;
    const Bytes head = {0, 0, 2, 0, 2, 0, 0, 0}; // "", version at 2, level at 4, body at 8
    std::copy(head.begin(), head.end(), expected.begin());
    expected[12] = 0x03;
    EXPECT_EQ(*written, expected);
    std::optional<DosInfo> reread = Decode(*written);
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(reread->attrib, 0x03u);
}

// The codec writes the string as it stands and refuses what Samba could not read back.
TEST(EncodeTest, RefusesAValueLongerThanSambaReads)
{
    const std::optional<Bytes> longest = Encode(DosInfo{0x22, 5, "", Bytes(248, 0)});
    ASSERT_TRUE(longest.has_value());
    EXPECT_EQ(longest->size(), 256u);
    EXPECT_FALSE(Encode(DosInfo{0x22, 5, "0x22", Bytes(248, 0)}).has_value()) << "the string is the caller's";
    EXPECT_FALSE(Encode(DosInfo{0x22, 5, "", Bytes(249, 0)}).has_value());
}

// Only when even the empty string leaves the value too long is nothing written.
TEST(RewriteTest, RefusesWhatNoFormFits)
{
    const std::optional<Bytes> fits = Encode(Rewrite(DosInfo{0x20, 5, "0x20", Bytes(248, 0)}, 0x22, false));
    ASSERT_TRUE(fits.has_value());
    EXPECT_EQ(fits->size(), 256u) << "the string gave way";
    EXPECT_FALSE(Encode(Rewrite(DosInfo{0x20, 5, "", Bytes(249, 0)}, 0x22, false)).has_value());
}

} // namespace
} // namespace morvane::dosattrib
