# What makes the same sources build the same bytes wherever they are checked out, and
# (on Linux) the hardening a Debian package is expected to carry.

# The build's one time: SOURCE_DATE_EPOCH from the environment when it is set, else the
# date of the latest entry in the package's changelog, else the time of the last commit.
# Whatever the build or cpack would stamp with the clock gets this instead.
set(MORVANE_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(NOT MORVANE_SOURCE_DATE_EPOCH)
    find_program(MORVANE_PARSECHANGELOG dpkg-parsechangelog)
    if(MORVANE_PARSECHANGELOG)
        execute_process(COMMAND ${MORVANE_PARSECHANGELOG} -l ${PROJECT_SOURCE_DIR}/res/linux/changelog -S Timestamp
                        OUTPUT_VARIABLE MORVANE_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
endif()
if(NOT MORVANE_SOURCE_DATE_EPOCH)
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                        OUTPUT_VARIABLE MORVANE_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
endif()
if(MORVANE_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    # Qt's resource compiler stamps each file it packs with its modification time, which
    # a checkout sets to the moment it was made: every custom command (rcc among them)
    # runs with the build's time instead.
    set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM "env SOURCE_DATE_EPOCH=${MORVANE_SOURCE_DATE_EPOCH}")
else()
    message(WARNING "No SOURCE_DATE_EPOCH, changelog date or commit time: the build will stamp today's date")
    set(MORVANE_SOURCE_DATE_EPOCH "")
endif()

# No build path in the objects: the sources' folder is ".", the build folder "build"
# (listed last, it wins for a build folder inside the sources). A use of __DATE__ or
# __TIME__ is a warning.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build
                    -Wdate-time)

# Debian's hardening (dpkg-buildflags with hardening=+all): a strong stack protector,
# checked string and memory calls where the optimiser can see sizes, format strings
# checked, a read-only relocation table bound at start-up, and a position-independent
# program. Windows builds keep mingw's defaults, which need none of libssp.
if(NOT WIN32)
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                        $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()

# Installed folders are rwxr-xr-x whatever the umask of the one who installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
