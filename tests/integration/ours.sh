#!/bin/sh
# Our side of a cross-check, run on the host or inside the guest (busybox sh):
# reads a plan of lines "read NAME" and "apply NAME WANTED" and prints one
# result line per step, for the host to compare with what the other program saw.
#   read NAME          -> "READ NAME WORD" (WORD is "unreadable" when the read fails)
#   apply NAME WANTED  -> sets the four editable bits of NAME to WANTED, keeping the
#                         rest of the word read, as the tool does; "APPLY NAME ok|failed"
# Usage: ours.sh PROBE ROOT PLAN
probe=$1
root=$2
plan=$3
editable=$((0x27))
while read -r verb name wanted; do
    case $verb in
    read)
        word=$("$probe" get "$root/$name") || word=unreadable
        echo "READ $name $word"
        ;;
    apply)
        if word=$("$probe" get "$root/$name") &&
            "$probe" set "$root/$name" $(((word & ~editable) | wanted)); then
            echo "APPLY $name ok"
        else
            echo "APPLY $name failed"
        fi
        ;;
    esac
done <"$plan"
