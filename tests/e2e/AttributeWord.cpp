// Prints the attribute word of each path as the program's own file calls read it,
// one "0x%08x path" line each; the end-to-end test checks the disk with it.

#include "FileCalls.h"
#include "PathCalls.h"

#include <cstdio>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        std::printf("0x%08x %s\n", morvane::SystemFileCalls().GetAttributes(argv[i]), argv[i]);
    return 0;
}
