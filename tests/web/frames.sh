#!/usr/bin/env bash
# The whole demo captured by the browser build's program under Node.js gives the same
# screens and sound, frame by frame, as the native build's capture of the same content.
# Usage: frames.sh NATIVE-VEYRUN NODE VEYRUN-NODE-JS DATA-DIR
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: frames.sh NATIVE-VEYRUN NODE VEYRUN-NODE-JS DATA-DIR" >&2; exit 2; }
native=$1 node=$2 program=$3 data=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/web-frames.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$native" --data "$data" --hashes "$work/native.txt" --quiet >/dev/null
# Emscripten's loader of this version takes Node's own fetch for a browser's: off with it.
"$node" --no-experimental-fetch "$program" --data "$data" --hashes "$work/web.txt" \
  --quiet >/dev/null

# Lines: pump call, screen hash, sound hash.
join -a1 -a2 -e - -o 0,1.2,2.2,1.3,2.3 "$work/native.txt" "$work/web.txt" | awk '
  { frames++; screens += ($2 == $3); sounds += ($4 == $5)
    if ($2 != $3 && shown++ < 5) print "frame " $1 ": screen " $2 " native, " $3 " in the browser build" }
  END { printf "%d frames: %d screens and %d sounds identical\n", frames, screens, sounds
        exit !(frames > 0 && screens == frames && sounds == frames) }'
