# Cross-builds the 32-bit Windows program with Debian's mingw-w64 and runs what it builds
# under Wine. MORVANE_MINGW_THREADS picks the compiler's thread model:
# - win32 (g++-mingw-w64-i686-win32), the shipped program: its runtime calls nothing but
#   Windows XP's own functions;
# - posix (g++-mingw-w64-i686-posix), for the tests: GoogleTest needs std::mutex, which
#   GCC 12 has only there, and its winpthread brings Vista's GetTickCount64 and calls
#   that stop and rewrite threads, which a single-threaded window program has no use for.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(MORVANE_MINGW_THREADS win32 CACHE STRING "Thread model of the mingw-w64 compiler: win32 or posix")
set_property(CACHE MORVANE_MINGW_THREADS PROPERTY STRINGS win32 posix)
set(MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_PREFIX}-gcc-${MORVANE_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${MINGW_PREFIX}-g++-${MORVANE_MINGW_THREADS})
# The compiler checks run this file again in projects of their own: the same model there.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MORVANE_MINGW_THREADS)
set(CMAKE_RC_COMPILER ${MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe that needs nothing beside Windows itself: no libgcc/libstdc++/winpthread DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests added as add_test(NAME x COMMAND x) run through this: Wine in a prefix of this
# build folder's own (made at configure time, see tests/windows); see wine-run.sh.
# Wine and wine32 come with tools/deps/windows.txt; without them stop here.
find_program(MORVANE_WINE NAMES wine REQUIRED)
set(MORVANE_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
set(CMAKE_CROSSCOMPILING_EMULATOR /bin/sh ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${MORVANE_WINEPREFIX})
