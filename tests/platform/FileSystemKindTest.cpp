// Which store a file system's statfs type picks. The SMB types have the top bit set,
// so they arrive sign-extended where f_type is a signed 64-bit field; a FUSE mount is
// NTFS only when it answers for the NTFS attribute.

#include "FileSystemKind.h"

#include <gtest/gtest.h>

#include <cstdint>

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

} // namespace
