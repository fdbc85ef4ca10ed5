// Read-only against the mode bits, and the word a path reads as from its blob and mode.
#include "ModeRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvane {
namespace {

struct WritableCase {
    const char* name;
    mode_t mode, expected;
};

class WritableModeTest : public testing::TestWithParam<WritableCase> {};

// Whatever group and others may read, only the owner gets write back.
TEST_P(WritableModeTest, GrantsTheOwnerWriteAlone)
{
    const WritableCase& c = GetParam();
    EXPECT_EQ(WritableMode(c.mode), c.expected) << std::oct << "mode " << c.mode;
}

INSTANTIATE_TEST_SUITE_P(Modes, WritableModeTest,
                         testing::Values(WritableCase{"world_readable", 0444, 0644},
                                         WritableCase{"owner_only", 0400, 0600},
                                         WritableCase{"group_readable", 0440, 0640},
                                         WritableCase{"executable_kept", 0555, 0755},
                                         WritableCase{"setuid_kept", 04555, 04755},
                                         WritableCase{"unreadable_owner_writes_and_stays_unreadable", 0000, 0200},
                                         WritableCase{"setgid_and_sticky_kept", 03444, 03644}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadOnlyModeTest, ClearsEveryWriteBitAndNothingElse)
{
    EXPECT_EQ(ReadOnlyMode(0666), 0444u);
    EXPECT_EQ(ReadOnlyMode(04755), 04555u);
    EXPECT_EQ(ReadOnlyMode(0620), 0400u);
}

struct WordCase {
    const char* name;
    std::optional<dosattrib::DosInfo> stored;
    mode_t mode;
    AttributeWord expected;
};

class WordFromBlobAndModeTest : public testing::TestWithParam<WordCase> {};

TEST_P(WordFromBlobAndModeTest, Reads)
{
    const WordCase& c = GetParam();
    EXPECT_EQ(WordFromBlobAndMode(c.stored, c.mode), c.expected);
}

using dosattrib::DosInfo;
INSTANTIATE_TEST_SUITE_P(
    Paths, WordFromBlobAndModeTest,
    testing::Values(WordCase{"file_without_blob", std::nullopt, S_IFREG | 0644, 0x20},
                    WordCase{"unwritable_file_without_blob", std::nullopt, S_IFREG | 0444, 0x21},
                    WordCase{"file_writable_by_group_only", std::nullopt, S_IFREG | 0464, 0x20},
                    WordCase{"directory_without_blob", std::nullopt, S_IFDIR | 0755, 0x10},
                    WordCase{"unwritable_directory_is_not_read_only", std::nullopt, S_IFDIR | 0555, 0x10},
                    WordCase{"cleared_archive_stays_cleared", DosInfo{0x02, {}}, S_IFREG | 0644, 0x02},
                    WordCase{"blob_read_only_on_writable_file", DosInfo{0x21, {}}, S_IFREG | 0644, 0x21},
                    WordCase{"directory_bit_dropped_on_file", DosInfo{0x12, {}}, S_IFREG | 0644, 0x02},
                    WordCase{"normal_dropped", DosInfo{0x80, {}}, S_IFREG | 0644, 0x00},
                    WordCase{"directory_read_only_from_blob", DosInfo{0x03, {}}, S_IFDIR | 0755, 0x13},
                    WordCase{"sparse_kept", DosInfo{0x202, {}}, S_IFREG | 0444, 0x203},
                    WordCase{"fifo_reads_as_bare_file", std::nullopt, S_IFIFO | 0644, 0x20}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvane
