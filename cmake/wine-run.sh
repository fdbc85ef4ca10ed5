#!/bin/sh
# Runs a Windows program of this build under Wine: wine-run.sh PREFIX PROGRAM [ARGS...]
# The prefix is the build folder's own; Wine is quiet and skips its Mono and Gecko
# installers. A wineserver that Wine starts by itself, and the session's system
# programs it starts with it, keep the caller's output pipes open until they exit,
# which holds up every test that reads them; so a new session is started here with
# no inherited output. It serves the programs that follow and ends by itself a few
# seconds after the last of them.
export WINEPREFIX="$1"
shift
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine turns Windows names into Unix ones through the locale's character set: in a plain
# C locale a name outside ASCII cannot be made at all.
export LC_ALL=C.UTF-8
if wineserver -p3 </dev/null >/dev/null 2>&1; then # fails when one is running already
    wine wineboot </dev/null >/dev/null 2>&1
fi
exec wine "$@"
