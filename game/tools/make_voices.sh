#!/usr/bin/env bash
# Speaks the voices of voices.txt with espeak-ng and writes them as the voice channel expects them:
# Ogg Vorbis, 44100 Hz, 16-bit, mono, named voice/NNNNN.ogg.
#   make_voices.sh VOICES_TXT OUTDIR
set -euo pipefail
list=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

speak() {
  local number=$1 who=$2 words=$3
  local voice=(-v ja -p 38 -s 145)
  [ "$who" = f ] && voice=(-v ja+f3 -p 72 -s 155)
  espeak-ng "${voice[@]}" -w "$work/$number.raw.wav" "$words" 2>/dev/null
  sox -q "$work/$number.raw.wav" -r 44100 -c 1 -b 16 "$work/$number.wav" pad 0.05 0.15 norm -3
  oggenc -Q -q 3 -o "$out/$number.ogg.tmp" "$work/$number.wav"
  mv "$out/$number.ogg.tmp" "$out/$number.ogg"
}

pids=()
while read -r number who words; do
  case "$number" in ''|'#'*) continue ;; esac
  speak "$number" "$who" "$words" &
  pids+=($!)
  if [ ${#pids[@]} -ge 4 ]; then
    wait "${pids[0]}"
    pids=("${pids[@]:1}")
  fi
done < "$list"
for p in "${pids[@]}"; do wait "$p"; done
