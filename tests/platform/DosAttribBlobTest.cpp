// The byte forms of `user.DOSATTRIB`, written out by hand from the layout: what each
// writer puts on disk, and what we must write for all readers to agree.
#include "DosAttribBlob.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvane::dosattrib {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A creation time with a distinct byte in every position, so a shifted field shows.
constexpr std::uint64_t kCreate = 0x01D8A1B2C3D4E5F6;
#define CREATE_LE 0xF6, 0xE5, 0xD4, 0xC3, 0xB2, 0xA1, 0xD8, 0x01
#define ZERO8 0, 0, 0, 0, 0, 0, 0, 0

struct DecodeCase {
    const char* name;
    Bytes bytes;
    std::optional<DosInfo> expected;
};

std::vector<DecodeCase> DecodeCases()
{
    return {
        {"wine_string_without_nul", {'0', 'x', '6'}, DosInfo{0x6, std::nullopt}},
        {"wine_string_with_nul", {'0', 'x', '2', '2', 0}, DosInfo{0x22, std::nullopt}},
        {"string_upper_case_hex", {'0', 'x', '2', 'A', 0}, DosInfo{0x2a, std::nullopt}},
        // Samba <= 4.10: "0x22", version 3, the 56-byte form.
        {"samba_v3",
         {'0', 'x', '2', '2', 0, 0, 3, 0, 3, 0, 0, 0,
          0x11, 0, 0, 0, 0x22, 0, 0, 0, 0, 0, 0, 0, ZERO8, ZERO8, CREATE_LE, ZERO8},
         DosInfo{0x22, kCreate}},
        // A 3-character string puts version at 4 and the body at 8: alignment counts.
        {"v3_short_string_body_wins",
         {'0', 'x', '2', 0, 3, 0, 3, 0,
          0x01, 0, 0, 0, 0x26, 0, 0, 0, 0, 0, 0, 0, ZERO8, ZERO8, CREATE_LE, ZERO8},
         DosInfo{0x26, std::nullopt}}, // create_time not flagged valid
        {"v3_without_attrib_flag",
         {'0', 'x', '2', 0, 3, 0, 3, 0,
          0x10, 0, 0, 0, 0x26, 0, 0, 0, 0, 0, 0, 0, ZERO8, ZERO8, CREATE_LE, ZERO8},
         std::nullopt},
        // Samba 4.11-4.16: empty string, version 4 with itime before create_time.
        {"samba_v4",
         {0, 0, 4, 0, 4, 0, 0, 0, 0x51, 0, 0, 0, 0x02, 0x02, 0, 0, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
          CREATE_LE},
         DosInfo{0x202, kCreate}},
        // Samba >= 4.17: the 24-byte version 5.
        {"samba_v5",
         {0, 0, 5, 0, 5, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, CREATE_LE},
         DosInfo{0x22, kCreate}},
        {"v5_zero_create_time", {0, 0, 5, 0, 5, 0, 0, 0, 0x11, 0, 0, 0, 0x07, 0, 0, 0, ZERO8},
         DosInfo{0x7, std::nullopt}},
        {"v1",
         {'0', 'x', '2', '1', 0, 0, 1, 0, 1, 0, 0, 0,
          0x21, 0, 0, 0, 0, 0, 0, 0, ZERO8, ZERO8, CREATE_LE, ZERO8},
         DosInfo{0x21, kCreate}},
        {"v2_body_wins",
         {'0', 'x', '1', 0, 2, 0, 2, 0,
          0x01, 0, 0, 0, 0x04, 0, 0, 0, 0, 0, 0, 0, ZERO8, ZERO8, ZERO8, ZERO8, ZERO8, 0},
         DosInfo{0x4, std::nullopt}},
        {"empty", {}, std::nullopt},
        {"text", {'h', 'e', 'l', 'l', 'o'}, std::nullopt},
        {"prefix_only", {'0', 'x', 0}, std::nullopt},
        {"bad_digits", {'0', 'x', '2', 'z', 0}, std::nullopt},
        {"unknown_version", {0, 0, 6, 0, 6, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, CREATE_LE}, std::nullopt},
        {"level_differs", {0, 0, 5, 0, 4, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, CREATE_LE}, std::nullopt},
        {"v5_truncated", {0, 0, 5, 0, 5, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, 0xF6, 0xE5}, std::nullopt},
        {"v3_truncated",
         {'0', 'x', '2', '2', 0, 0, 3, 0, 3, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, 0, 0, 0, 0, ZERO8},
         std::nullopt},
        {"version_cut_short", {'0', 'x', '2', 0, 3}, std::nullopt},
    };
}

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, ReadsWhatTheWriterMeant)
{
    const DecodeCase& c = GetParam();
    std::optional<DosInfo> got = Decode(c.bytes);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
        EXPECT_EQ(got->attrib, c.expected->attrib);
        EXPECT_EQ(got->createTime, c.expected->createTime);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, DecodeTest, testing::ValuesIn(DecodeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct EncodeCase {
    const char* name;
    DosInfo info;
    Bytes expected;
};

std::vector<EncodeCase> EncodeCases()
{
    return {
        {"two_digit_word_with_create_time", {0x22, kCreate},
         {'0', 'x', '2', '2', 0, 0, 3, 0, 3, 0, 0, 0,
          0x11, 0, 0, 0, 0x22, 0, 0, 0, 0, 0, 0, 0, ZERO8, ZERO8, CREATE_LE, ZERO8}},
        // One digit is widened to two, which keeps the body where every reader looks.
        {"one_digit_word_widened", {0x2, std::nullopt},
         {'0', 'x', '0', '2', 0, 0, 3, 0, 3, 0, 0, 0,
          0x01, 0, 0, 0, 0x02, 0, 0, 0, 0, 0, 0, 0, ZERO8, ZERO8, ZERO8, ZERO8}},
        {"zero_word", {0x0, std::nullopt},
         {'0', 'x', '0', '0', 0, 0, 3, 0, 3, 0, 0, 0,
          0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ZERO8, ZERO8, ZERO8, ZERO8}},
        // Three digits: the string with its NUL takes 6 bytes, so version sits at 6, body at 12.
        {"three_digit_word", {0x226, std::nullopt},
         {'0', 'x', '2', '2', '6', 0, 3, 0, 3, 0, 0, 0,
          0x01, 0, 0, 0, 0x26, 0x02, 0, 0, 0, 0, 0, 0, ZERO8, ZERO8, ZERO8, ZERO8}},
        // Four digits: the string ends at 7, one pad byte, body at 12 after two more.
        {"four_digit_word", {0x2026, kCreate},
         {'0', 'x', '2', '0', '2', '6', 0, 0, 3, 0, 3, 0,
          0x11, 0, 0, 0, 0x26, 0x20, 0, 0, 0, 0, 0, 0, ZERO8, ZERO8, CREATE_LE, ZERO8}},
    };
}

class EncodeTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, WritesTheVersion3Layout)
{
    const EncodeCase& c = GetParam();
    EXPECT_EQ(Encode(c.info), c.expected);
    std::optional<DosInfo> back = Decode(c.expected);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.info);
}

INSTANTIATE_TEST_SUITE_P(Words, EncodeTest, testing::ValuesIn(EncodeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct RewriteCase {
    const char* name;
    std::optional<DosInfo> stored;
    AttributeWord word;
    bool isDirectory;
    DosInfo expected;
};

std::vector<RewriteCase> RewriteCases()
{
    constexpr AttributeWord SPARSE = 0x200, OFFLINE = 0x1000;
    return {
        {"no_blob_file", std::nullopt, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, false, {0x22, std::nullopt}},
        {"no_blob_directory", std::nullopt, FILE_ATTRIBUTE_SYSTEM, true, {0x14, std::nullopt}},
        {"keeps_sparse_and_create_time", DosInfo{SPARSE | 0x22, kCreate}, FILE_ATTRIBUTE_READONLY, false,
         {SPARSE | 0x01, kCreate}},
        {"keeps_offline_even_when_word_lacks_it", DosInfo{OFFLINE | 0x20, std::nullopt}, 0x20 | 0x02, false,
         {OFFLINE | 0x22, std::nullopt}},
        {"other_bits_of_the_word_not_invented", DosInfo{0x20, std::nullopt}, 0x20 | SPARSE, false, {0x20, std::nullopt}},
        {"file_never_directory", DosInfo{0x30, kCreate}, 0x10 | 0x02, false, {0x02, kCreate}},
        {"directory_always_directory", DosInfo{0x02, std::nullopt}, 0x06, true, {0x16, std::nullopt}},
        {"normal_never_stored", DosInfo{0x80, std::nullopt}, FILE_ATTRIBUTE_NORMAL, false, {0x0, std::nullopt}},
        {"archive_cleared", DosInfo{0x21, std::nullopt}, 0x01, false, {0x01, std::nullopt}},
    };
}

class RewriteTest : public testing::TestWithParam<RewriteCase> {};

TEST_P(RewriteTest, ChangesOnlyTheFourBits)
{
    const RewriteCase& c = GetParam();
    DosInfo got = Rewrite(c.stored, c.word, c.isDirectory);
    EXPECT_EQ(got.attrib, c.expected.attrib);
    EXPECT_EQ(got.createTime, c.expected.createTime);
}

INSTANTIATE_TEST_SUITE_P(Blobs, RewriteTest, testing::ValuesIn(RewriteCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A Samba 4.17 blob rewritten through us: version 3 out, its creation date, valid flag and
// Sparse bit still there, Hidden turned into Read-only.
TEST(RewriteBytes, Version5BlobBecomesVersion3KeepingWhatItHeld)
{
    const Bytes v5 = {0, 0, 5, 0, 5, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0x02, 0, 0, CREATE_LE};
    const Bytes v3 = {'0', 'x', '2', '2', '1', 0, 3, 0, 3, 0, 0, 0,
                      0x11, 0, 0, 0, 0x21, 0x02, 0, 0, 0, 0, 0, 0, ZERO8, ZERO8, CREATE_LE, ZERO8};
    EXPECT_EQ(Encode(Rewrite(Decode(v5), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, false)), v3);
}

} // namespace
} // namespace morvane::dosattrib
