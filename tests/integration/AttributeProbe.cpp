// The file calls from the command line, so the integration scripts can compare
// what our code reads and writes with what Samba, mtools and the guest kernel see.
//   attribute_probe get PATH         prints the attribute word (0x..), exit 1 if unreadable
//   attribute_probe set PATH WORD    stores WORD (any C integer form), exit 1 if refused
//   attribute_probe fat-ioctl PATH   exit 0 if the kernel answers the FAT attribute
//                                    ioctl there, 3 if it lacks it (prints why)
//   attribute_probe then PATH COMMAND BITS
//                                    in one process: reads PATH, runs COMMAND with the
//                                    shell (a remount, say), then sets BITS on PATH and
//                                    prints both words read; exit 1 if a step fails
#include "FileCalls.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr unsigned long kFatGetAttributes = 0x80047210; // _IOR('r', 0x10, __u32)

int Usage()
{
    std::fputs("usage: attribute_probe get PATH | set PATH WORD | fat-ioctl PATH | then PATH COMMAND BITS\n", stderr);
    return 2;
}

int Get(const char* path)
{
    const auto word = morvane::SystemFileCalls().GetAttributes(path);
    if (word == morvane::INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "attribute_probe: cannot read the attributes of %s\n", path);
        return 1;
    }
    std::printf("0x%x\n", word);
    return 0;
}

int Set(const char* path, const char* text)
{
    char* end = nullptr;
    const unsigned long word = std::strtoul(text, &end, 0);
    if (end == text || *end != '\0')
        return Usage();
    if (!morvane::SystemFileCalls().ChangeAttributes(path, morvane::EVERY_ATTRIBUTE, static_cast<morvane::AttributeWord>(word))) {
        std::fprintf(stderr, "attribute_probe: cannot set the attributes of %s\n", path);
        return 1;
    }
    return 0;
}

// Tells a kernel without the ioctl for this file system (ENOTTY) from one that has it.
int FatIoctl(const char* path)
{
    const int fd = open(path, O_RDONLY);
    if (fd < 0) {
        std::fprintf(stderr, "attribute_probe: cannot open %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    unsigned int word = 0;
    const int result = ioctl(fd, kFatGetAttributes, &word);
    const int error = errno;
    close(fd);
    if (result == 0) {
        std::printf("0x%x\n", word);
        return 0;
    }
    std::printf("no FAT attribute ioctl here: %s\n", std::strerror(error));
    return error == ENOTTY ? 3 : 1;
}

// One process, so that whatever the file calls learned before the command is still theirs
// after it.
int Then(const char* path, const char* command, const char* text)
{
    char* end = nullptr;
    const unsigned long bits = std::strtoul(text, &end, 0);
    if (end == text || *end != '\0')
        return Usage();
    morvane::FileCalls& calls = morvane::SystemFileCalls();
    const auto before = calls.GetAttributes(path);
    std::printf("before 0x%x\n", before);
    std::fflush(stdout);
    if (before == morvane::INVALID_FILE_ATTRIBUTES || std::system(command) != 0) {
        std::fprintf(stderr, "attribute_probe: the read or the command failed\n");
        return 1;
    }
    const auto mask = static_cast<morvane::AttributeWord>(bits);
    if (!calls.ChangeAttributes(path, mask, mask)) {
        std::fprintf(stderr, "attribute_probe: cannot set 0x%lx on %s\n", bits, path);
        return 1;
    }
    std::printf("after 0x%x\n", calls.GetAttributes(path));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string_view verb = argv[1];
    if (verb == "get" && argc == 3)
        return Get(argv[2]);
    if (verb == "set" && argc == 4)
        return Set(argv[2], argv[3]);
    if (verb == "then" && argc == 5)
        return Then(argv[2], argv[3], argv[4]);
    if (verb == "fat-ioctl" && argc == 3)
        return FatIoctl(argv[2]);
    return Usage();
}
