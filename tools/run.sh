#!/usr/bin/env bash
# Installs what is missing, builds the default configuration and starts the tool.
# Without a display it starts the tool in a virtual X server instead, saves a
# screenshot after a couple of seconds and says where.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh core platform ui
cmake --preset default >/dev/null
cmake --build --preset default --target Morvane
program=build/default/ui/morvane

if [ -n "${DISPLAY:-}" ]; then
    exec "$program"
fi

shot=$PWD/build/default/morvane-screenshot.png
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1" & app=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name Morvane | head -1)
    sleep 2
    import -window "$window" "$2"
    kill "$app"; wait "$app" 2>/dev/null || true
' run "$program" "$shot"
echo "No display: ran Morvane in a virtual X server; screenshot saved to $shot"
