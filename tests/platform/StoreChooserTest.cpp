// Which store a file system's statfs type picks. The SMB types have the top bit set,
// so they arrive sign-extended where f_type is a signed 64-bit field; a FUSE mount is
// NTFS only when it answers for the NTFS attribute. And what the chooser remembers per
// mount: definite answers only, so a refused question is asked again, and a change
// believes nothing its own entry's file system type does not confirm.

#include "StoreChooser.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace morvane;

namespace {

struct KindCase {
    const char* name;
    long fsType;
    bool answersNtfsAttrib;
    AttributeStore expected;
};

// f_type as a kernel that sign-extends the 32-bit magic would report it.
long SignExtended(std::uint32_t magic) { return static_cast<long>(static_cast<std::int32_t>(magic)); }

class StoreChoice : public testing::TestWithParam<KindCase> {};

TEST_P(StoreChoice, FollowsTheFileSystemType)
{
    const KindCase& c = GetParam();
    EXPECT_EQ(StoreForFileSystem(c.fsType, c.answersNtfsAttrib), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Types, StoreChoice, testing::Values(
    KindCase{"Vfat", 0x4d44, false, AttributeStore::FatEntry},
    KindCase{"Exfat", 0x2011BAB0, false, AttributeStore::FatEntry},
    KindCase{"Ntfs3", 0x7366746e, false, AttributeStore::NtfsXattr},
    KindCase{"Ntfs3gOverFuse", 0x65735546, true, AttributeStore::Ntfs3gXattr},
    KindCase{"OtherFuse", 0x65735546, false, AttributeStore::SambaBlob},
    KindCase{"Cifs", static_cast<long>(0xFF534D42u), false, AttributeStore::CifsXattr},
    KindCase{"CifsSignExtended", SignExtended(0xFF534D42u), false, AttributeStore::CifsXattr},
    KindCase{"Smb2", static_cast<long>(0xFE534D42u), false, AttributeStore::CifsXattr},
    KindCase{"Smb2SignExtended", SignExtended(0xFE534D42u), false, AttributeStore::CifsXattr},
    KindCase{"Ext4", 0xEF53, false, AttributeStore::SambaBlob},
    KindCase{"Tmpfs", 0x01021994, false, AttributeStore::SambaBlob},
    KindCase{"NtfsAnswerOnANonFuseType", 0xEF53, true, AttributeStore::SambaBlob}),
    [](const auto& info) { return info.param.name; });

// One entry's turn at the chooser, for a look or for a change: what the fake system
// answers to each question, and the store that must come back.
constexpr int NOT_ASKED = -1; // the question must not be put at all
constexpr int ANSWERS = 0;    // statfs succeeds / the NTFS attribute is there

constexpr long FUSE = 0x65735546, EXT4 = 0xEF53, VFAT = 0x4d44;

struct Step {
    dev_t device;
    int statfs; // NOT_ASKED, ANSWERS with `fsType`, or the errno it fails with
    long fsType;
    int probe; // NOT_ASKED, ANSWERS, or the errno the getxattr fails with
    std::optional<AttributeStore> expected;
    MountId mount = {};
    bool change = false; // a change, which confirms what is remembered
};

struct ChooserCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const ChooserCase& c, std::ostream* out) { *out << c.name; }

class Remembering : public testing::TestWithParam<ChooserCase> {};

TEST_P(Remembering, OnlyDefiniteAnswersAreKept)
{
    const Step* now = nullptr;
    bool statfsAsked = false, probeAsked = false;
    // Each answer leaves errno at EACCES, as a log line on its way back might: the chooser
    // must go by the value alone.
    FileSystemQueries queries{
        [&](int, long& fsType) {
            statfsAsked = true;
            errno = EACCES;
            if (now->statfs == ANSWERS) {
                fsType = now->fsType;
                return 0;
            }
            return -(now->statfs == NOT_ASKED ? EIO : now->statfs);
        },
        [&](int) -> ssize_t {
            probeAsked = true;
            errno = EACCES;
            if (now->probe == ANSWERS)
                return 4;
            return static_cast<ssize_t>(-(now->probe == NOT_ASKED ? EIO : now->probe));
        },
    };
    StoreChooser chooser(queries);
    const auto& steps = GetParam().steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("path " + std::to_string(i + 1));
        now = &steps[i];
        statfsAsked = probeAsked = false;
        struct stat st {};
        st.st_dev = now->device;
        EXPECT_EQ(now->change ? chooser.Confirmed(3, st, now->mount) : chooser.For(3, st, now->mount), now->expected);
        EXPECT_EQ(statfsAsked, now->statfs != NOT_ASKED);
        EXPECT_EQ(probeAsked, now->probe != NOT_ASKED);
    }
}

using enum AttributeStore;
constexpr std::optional<AttributeStore> UNTOLD = std::nullopt;
constexpr bool LOOK = false, CHANGE = true;
constexpr MountId UNIQUE_10{10, true}, UNIQUE_11{11, true}, REUSED_7{7, false};

INSTANTIATE_TEST_SUITE_P(Devices, Remembering, testing::Values(
    ChooserCase{"RefusedProbeIsAskedAgain", {
        {1, ANSWERS, FUSE, EACCES, UNTOLD},
        {1, ANSWERS, FUSE, ANSWERS, Ntfs3gXattr},
        {1, NOT_ASKED, 0, NOT_ASKED, Ntfs3gXattr}}},
    ChooserCase{"RefusedProbeThenNoNtfsAttribute", {
        {1, ANSWERS, FUSE, EPERM, UNTOLD},
        {1, ANSWERS, FUSE, ENODATA, SambaBlob},
        {1, NOT_ASKED, 0, NOT_ASKED, SambaBlob}}},
    ChooserCase{"ProbeFailingTwiceStaysUntold", {
        {1, ANSWERS, FUSE, EIO, UNTOLD},
        {1, ANSWERS, FUSE, EACCES, UNTOLD}}},
    ChooserCase{"UnsupportedAttributeIsAnAnswer", {
        {1, ANSWERS, FUSE, EOPNOTSUPP, SambaBlob},
        {1, NOT_ASKED, 0, NOT_ASKED, SambaBlob}}},
    ChooserCase{"RefusedStatfsIsAskedAgain", {
        {1, EACCES, 0, NOT_ASKED, UNTOLD},
        {1, ANSWERS, VFAT, NOT_ASKED, FatEntry},
        {1, NOT_ASKED, 0, NOT_ASKED, FatEntry}}},
    ChooserCase{"OtherFileSystemsAreNeverProbed", {
        {1, ANSWERS, EXT4, NOT_ASKED, SambaBlob}}},
    ChooserCase{"EachDeviceIsAskedOnce", {
        {1, ANSWERS, VFAT, NOT_ASKED, FatEntry},
        {2, ANSWERS, FUSE, ANSWERS, Ntfs3gXattr},
        {1, NOT_ASKED, 0, NOT_ASKED, FatEntry},
        {2, NOT_ASKED, 0, NOT_ASKED, Ntfs3gXattr}}},
    ChooserCase{"RefusalOnOneDeviceLeavesAnotherAlone", {
        {1, ANSWERS, FUSE, ANSWERS, Ntfs3gXattr},
        {2, ANSWERS, FUSE, EACCES, UNTOLD},
        {1, NOT_ASKED, 0, NOT_ASKED, Ntfs3gXattr},
        {2, ANSWERS, FUSE, ENODATA, SambaBlob}}},
    // ntfs-3g reports its block device's number, which an ext4 mount of the same stick or
    // loop device had before it: the mount tells them apart.
    ChooserCase{"RemountUnderTheSameDeviceIsAskedAgain", {
        {1, ANSWERS, EXT4, NOT_ASKED, SambaBlob, UNIQUE_10},
        {1, ANSWERS, FUSE, ANSWERS, Ntfs3gXattr, UNIQUE_11},
        {1, NOT_ASKED, 0, NOT_ASKED, SambaBlob, UNIQUE_10},
        {1, NOT_ASKED, 0, NOT_ASKED, Ntfs3gXattr, UNIQUE_11}}},
    ChooserCase{"UniqueAndReusedIdsAreNotOneMount", {
        {1, ANSWERS, VFAT, NOT_ASKED, FatEntry, MountId{10, false}},
        {1, ANSWERS, EXT4, NOT_ASKED, SambaBlob, UNIQUE_10}}},
    // A reused mount id, or none at all, can hide a remount from a look; a change asks its
    // own entry's file system before it writes, and forgets a store that disagrees.
    ChooserCase{"ChangeForgetsAStoreItsEntryDisagreesWith", {
        {1, ANSWERS, EXT4, NOT_ASKED, SambaBlob, REUSED_7},
        {1, ANSWERS, FUSE, ANSWERS, Ntfs3gXattr, REUSED_7, CHANGE},
        {1, NOT_ASKED, 0, NOT_ASKED, Ntfs3gXattr, REUSED_7}}},
    ChooserCase{"ChangeWithoutAnyMountIdIsConfirmedToo", {
        {1, ANSWERS, FUSE, ANSWERS, Ntfs3gXattr},
        {1, ANSWERS, VFAT, NOT_ASKED, FatEntry, {}, CHANGE},
        {1, NOT_ASKED, 0, NOT_ASKED, FatEntry}}},
    ChooserCase{"ChangeOnAnAgreeingMountAsksStatfsAlone", {
        {1, ANSWERS, EXT4, NOT_ASKED, SambaBlob, UNIQUE_10},
        {1, ANSWERS, EXT4, NOT_ASKED, SambaBlob, UNIQUE_10, CHANGE}}},
    // Two FUSE file systems share a type; only the probe tells ntfs-3g from another.
    ChooserCase{"ChangeOnFuseProbesAgain", {
        {1, ANSWERS, FUSE, ANSWERS, Ntfs3gXattr, REUSED_7},
        {1, ANSWERS, FUSE, ENODATA, SambaBlob, REUSED_7, CHANGE},
        {1, NOT_ASKED, 0, NOT_ASKED, SambaBlob, REUSED_7}}},
    ChooserCase{"ChangeWhoseStatfsIsRefusedIsRefused", {
        {1, ANSWERS, EXT4, NOT_ASKED, SambaBlob, UNIQUE_10},
        {1, EACCES, 0, NOT_ASKED, UNTOLD, UNIQUE_10, CHANGE}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The batch look's threads each learn with a chooser of their own; what one learns is
// taken in by another, which then asks nothing of that device. A device none could tell
// is still asked about.
TEST(StoreChooserLearning, TakesInWhatAnotherFound)
{
    int asked = 0;
    FileSystemQueries answering{
        [&](int, long& fsType) {
            ++asked;
            fsType = FUSE;
            return 0;
        },
        [&](int) -> ssize_t {
            ++asked;
            return 4;
        },
    };
    FileSystemQueries refusing{
        [&](int, long&) {
            ++asked;
            return -EACCES;
        },
        [&](int) -> ssize_t {
            ++asked;
            return -EACCES;
        },
    };
    struct stat one {}, two {};
    one.st_dev = 1;
    two.st_dev = 2;
    StoreChooser found(answering), untold(refusing), learner(refusing);
    ASSERT_EQ(found.For(3, one, UNIQUE_10), Ntfs3gXattr);
    ASSERT_EQ(untold.For(4, two, UNIQUE_11), UNTOLD);
    learner.Learn(found);
    learner.Learn(untold);
    asked = 0;
    EXPECT_EQ(learner.For(5, one, UNIQUE_10), Ntfs3gXattr);
    EXPECT_EQ(asked, 0) << "a device another chooser told was asked about again";
    EXPECT_EQ(learner.For(6, two, UNIQUE_11), UNTOLD);
    EXPECT_EQ(asked, 1) << "a device no chooser could tell is asked about";
}

} // namespace
