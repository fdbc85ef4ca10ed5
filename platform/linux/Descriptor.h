#pragma once
// A file descriptor that closes itself: the one owner of every descriptor the Linux file
// calls open, so that no early return leaks one.

#include <unistd.h>

namespace morvane {

class Descriptor {
public:
    Descriptor() = default;
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    bool Ok() const { return fd_ >= 0; }
    // Closes what is held, and holds `fd` instead.
    void Reset(int fd = -1)
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

} // namespace morvane
