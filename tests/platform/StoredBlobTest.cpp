// Blobs that Samba or another writer left on a real file, changed through the file calls:
// what the file reads as, whether the blob is written at all, and its bytes afterwards.
#include "FileCalls.h"
#include "StoreDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <sys/xattr.h>
#include <vector>

namespace morvane::test {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr AttributeWord H = FILE_ATTRIBUTE_HIDDEN;

// Little-endian fields with a distinct byte in every position, so a shifted field shows.
#define CREATE 0xF6, 0xE5, 0xD4, 0xC3, 0xB2, 0xA1, 0xD8, 0x01
#define ITIME 0x18, 0x27, 0x36, 0x45, 0x54, 0x63, 0x72, 0x01
#define WRITE 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F, 0x70, 0x01
#define CHANGE 0x9A, 0x8B, 0x7C, 0x6D, 0x5E, 0x4F, 0x30, 0x01
#define SIZE 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00
#define ALLOC 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00
#define ZERO4 0, 0, 0, 0
#define ZERO8 0, 0, 0, 0, 0, 0, 0, 0
// System, Archive and Sparse; and the same with Hidden.
#define W224 0x24, 0x02, 0, 0
#define W226 0x26, 0x02, 0, 0
// "0x224" and "0x226" with their NUL: 6 bytes, so version sits at 6 and the body at 12.
#define S224 '0', 'x', '2', '2', '4', 0
#define S226 '0', 'x', '2', '2', '6', 0

struct StoredCase {
    const char* name;
    Bytes stored;
    AttributeWord read; // INVALID_FILE_ATTRIBUTES: a blob that cannot be read
    Bytes afterHidden;  // the blob once Hidden is set; unused for a blob that cannot be read
};

void PrintTo(const StoredCase& c, std::ostream* out) { *out << c.name; }

Bytes Padded(Bytes bytes, std::size_t size)
{
    bytes.resize(size, 0);
    return bytes;
}

std::vector<StoredCase> StoredCases()
{
    const Bytes v5 = {0, 0, 5, 0, 5, 0, 0, 0, 0x11, 0, 0, 0, W224, CREATE};
    const AttributeWord unreadable = INVALID_FILE_ATTRIBUTES;
    return {
        // Forms Samba's reader refuses, or reads as no definite word.
        {"unknown_version", {0, 0, 6, 0, 6, 0, 0, 0, 0x11, 0, 0, 0, W224, CREATE}, unreadable, {}},
        {"v5_one_byte_short", Bytes(v5.begin(), v5.end() - 1), unreadable, {}},
        {"level_differs_from_version", {0, 0, 5, 0, 4, 0, 0, 0, 0x11, 0, 0, 0, W224, CREATE}, unreadable, {}},
        {"string_without_a_number", {'S', 'A', 0}, unreadable, {}},
        {"nul_alone", {0}, unreadable, {}},
        {"v2_name_not_utf8",
         {S224, 2, 0, 2, 0, 0, 0, 0x01, 0, 0, 0, W224, ZERO4, SIZE, ALLOC, CREATE, CHANGE, WRITE, 0xFF, 0},
         unreadable, {}},
        {"longer_than_samba_reads", Padded(v5, 257), unreadable, {}},

        // Forms Samba reads: every field they hold survives the click.
        {"v3_without_attribute_flag",
         {S224, 3, 0, 3, 0, 0, 0, 0x10, 0, 0, 0, W224, ZERO4, ZERO8, ZERO8, CREATE, ZERO8}, 0x224,
         {S226, 3, 0, 3, 0, 0, 0, 0x11, 0, 0, 0, W226, ZERO4, ZERO8, ZERO8, CREATE, ZERO8}},
        {"v3_with_every_field",
         {S224, 3, 0, 3, 0, 0, 0, 0x3F, 0, 0, 0, W224, 0x10, 0, 0, 0, SIZE, ALLOC, CREATE, CHANGE}, 0x224,
         {S226, 3, 0, 3, 0, 0, 0, 0x3F, 0, 0, 0, W226, 0x10, 0, 0, 0, SIZE, ALLOC, CREATE, CHANGE}},
        {"string_with_stray_bytes", {'0', 'x', '2', '2', '4', ' ', 'S', 'A'}, 0x224,
         {S226, 3, 0, 3, 0, 0, 0, 0x01, 0, 0, 0, W226, ZERO4, ZERO8, ZERO8, ZERO8, ZERO8}},
        {"v5_becomes_v3", v5, 0x224,
         {S226, 3, 0, 3, 0, 0, 0, 0x11, 0, 0, 0, W226, ZERO4, ZERO8, ZERO8, CREATE, ZERO8}},
        {"v5_with_bytes_after_its_body", {0, 0, 5, 0, 5, 0, 0, 0, 0x11, 0, 0, 0, W224, CREATE, 'x', 'y'}, 0x224,
         {0, 0, 5, 0, 5, 0, 0, 0, 0x11, 0, 0, 0, W226, CREATE, 'x', 'y'}},
        {"v4_keeps_its_itime", {0, 0, 4, 0, 4, 0, 0, 0, 0x51, 0, 0, 0, W224, ITIME, CREATE}, 0x224,
         {0, 0, 4, 0, 4, 0, 0, 0, 0x51, 0, 0, 0, W226, ITIME, CREATE}},
        {"v4_keeps_its_itime_without_its_flag", {0, 0, 4, 0, 4, 0, 0, 0, 0x11, 0, 0, 0, W224, ZERO4, 0x54, 0x63, 0x72, 0x01, CREATE},
         0x224, {0, 0, 4, 0, 4, 0, 0, 0, 0x11, 0, 0, 0, W226, ZERO4, 0x54, 0x63, 0x72, 0x01, CREATE}},
        {"v5_that_stays_v5_takes_the_attribute_flag", {0, 0, 5, 0, 5, 0, 0, 0, 0x10, 0, 0, 0, W224, CREATE, 'x'}, 0x224,
         {0, 0, 5, 0, 5, 0, 0, 0, 0x11, 0, 0, 0, W226, CREATE, 'x'}},
        {"v5_change_time_flag_stays_v5", {0, 0, 5, 0, 5, 0, 0, 0, 0x31, 0, 0, 0, W224, CREATE}, 0x224,
         {0, 0, 5, 0, 5, 0, 0, 0, 0x31, 0, 0, 0, W226, CREATE}},
        {"v4_change_time_flag_stays_v4", {0, 0, 4, 0, 4, 0, 0, 0, 0x31, 0, 0, 0, W224, ZERO8, CREATE}, 0x224,
         {0, 0, 4, 0, 4, 0, 0, 0, 0x31, 0, 0, 0, W226, ZERO8, CREATE}},
        {"v2_keeps_every_field",
         {S224, 2, 0, 2, 0, 0, 0, 0x01, 0, 0, 0, W224, 0x10, 0, 0, 0, SIZE, ALLOC, CREATE, CHANGE, WRITE, 'n', 0},
         0x224,
         {S226, 2, 0, 2, 0, 0, 0, 0x01, 0, 0, 0, W226, 0x10, 0, 0, 0, SIZE, ALLOC, CREATE, CHANGE, WRITE, 'n', 0}},
        {"v1_becomes_v3_with_its_fields_valid",
         {S224, 1, 0, 1, 0, 0, 0, W224, 0x10, 0, 0, 0, SIZE, ALLOC, CREATE, CHANGE}, 0x224,
         {S226, 3, 0, 3, 0, 0, 0, 0x3F, 0, 0, 0, W226, 0x10, 0, 0, 0, SIZE, ALLOC, CREATE, CHANGE}},
    };
}

class StoredBlob : public testing::TestWithParam<StoredCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        if (StoreOfDirectory(dir.Path()) != Store::Blob)
            GTEST_SKIP() << "no user.DOSATTRIB on the file system of " << dir.Path();
        if (!HoldsUserXattrs(dir.Path()))
            GTEST_SKIP() << "the file system of " << dir.Path() << " keeps no user xattrs";
    }

    StoreDir dir;
    FileCalls& calls = SystemFileCalls();
};

TEST_P(StoredBlob, ReadAndClickedKeepWhatItHolds)
{
    const StoredCase& c = GetParam();
    const std::string file = dir.File(c.name);
    ASSERT_EQ(setxattr(file.c_str(), "user.DOSATTRIB", c.stored.data(), c.stored.size(), 0), 0);
    ASSERT_EQ(RawDosAttrib(file), c.stored);

    EXPECT_EQ(calls.GetAttributes(file), c.read);
    if (c.read == INVALID_FILE_ATTRIBUTES) {
        EXPECT_FALSE(calls.ChangeAttributes(file, H, H)) << "a blob no one can read is not ours to replace";
        EXPECT_EQ(RawDosAttrib(file), c.stored);
        EXPECT_EQ(ModeOf(file), 0644);
        return;
    }
    ASSERT_TRUE(calls.ChangeAttributes(file, H, c.read & H));
    EXPECT_EQ(RawDosAttrib(file), c.stored) << "writing the word it already has leaves the blob as it was";
    ASSERT_TRUE(calls.ChangeAttributes(file, H, H));
    EXPECT_EQ(RawDosAttrib(file), c.afterHidden);
    EXPECT_EQ(calls.GetAttributes(file), c.read | H);
    EXPECT_EQ(ModeOf(file), 0644);
}

// A version 2 blob of 256 bytes, the most Samba reads, whose string "0x1" would become
// "0x03" and make it 260: the click is written with the string left empty, which keeps
// the blob at 256 bytes with its body where it was.
TEST_F(StoredBlob, ClickThatWouldOutgrowSambaLeavesTheStringEmpty)
{
    Bytes stored = {'0', 'x', '1', 0, 2, 0, 2, 0, 0x01, 0, 0, 0, 0x01, 0, 0, 0, ZERO4, SIZE, ALLOC, CREATE, CHANGE, WRITE};
    stored.resize(255, 'n');
    stored.push_back(0);
    const std::string file = dir.File("v2-of-256-bytes");
    ASSERT_EQ(setxattr(file.c_str(), "user.DOSATTRIB", stored.data(), stored.size(), 0), 0);
    EXPECT_EQ(calls.GetAttributes(file), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(calls.ChangeAttributes(file, H, H));
    Bytes expected = stored;
    const Bytes head = {0, 0, 2, 0, 2, 0, 0, 0};
    std::copy(head.begin(), head.end(), expected.begin());
    expected[12] = 0x03;
    EXPECT_EQ(RawDosAttrib(file), expected);
    EXPECT_EQ(calls.GetAttributes(file), FILE_ATTRIBUTE_READONLY | H);
    EXPECT_EQ(ModeOf(file), 0644);
}

INSTANTIATE_TEST_SUITE_P(Forms, StoredBlob, testing::ValuesIn(StoredCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvane::test
