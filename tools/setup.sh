#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and tests need and this machine lacks.
# The needs are listed per area in tools/deps/*.txt (one Debian package a line);
# an area that needs more than packages (a foreign architecture, say) adds
# tools/deps/<area>.sh, which runs first. Usage: setup.sh [AREA...] (default: all).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
areas=("$@")
if [ ${#areas[@]} -eq 0 ]; then
    for f in "$here"/deps/*.txt; do areas+=("$(basename "$f" .txt)"); done
fi

for area in "${areas[@]}"; do
    [ -f "$here/deps/$area.sh" ] && bash "$here/deps/$area.sh"
done

wanted=()
for area in "${areas[@]}"; do
    [ -f "$here/deps/$area.txt" ] || continue
    while read -r pkg _; do
        [ -n "$pkg" ] && [ "${pkg#\#}" = "$pkg" ] && wanted+=("$pkg")
    done < "$here/deps/$area.txt"
done

missing=()
for pkg in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$pkg")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
