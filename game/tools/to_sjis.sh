#!/usr/bin/env bash
# Converts a UTF-8 text file of the game to Shift-JIS (code page 932) with CR LF line ends,
# as the engine's scripts and settings files are written.
#   to_sjis.sh IN OUT
set -euo pipefail
in=$1
out=$2
mkdir -p "$(dirname "$out")"
iconv -f UTF-8 -t CP932 "$in" | LC_ALL=C sed 's/\r*$/\r/' > "$out.tmp"
mv "$out.tmp" "$out"
