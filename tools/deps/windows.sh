#!/usr/bin/env bash
# wine32 (the 32-bit Wine the Windows build's tests run in) lives in the i386 architecture.
set -euo pipefail
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    apt-get update -qq
fi
