#!/usr/bin/env bash
# Makes the opening movie of the sample game from the generator's pictures and sound: six seconds at
# 25 frames a second, 800 x 600; the evening town slowly drawing nearer, a cross-fade to the starry hill
# drawing back, a fade to black; MPEG-4 video and AAC sound in an MP4 file.
#   make_movie.sh STAGING_DIR OUTPUT_FILE
set -euo pipefail
stage=$1
out=$2
mkdir -p "$(dirname "$out")"
near="scale=eval=frame:w='trunc(800*(1+0.04*t/3.5)/2)*2':h=-2,crop=800:600,setsar=1"
far="scale=eval=frame:w='trunc(840*(1-0.04*t/3.5)/2)*2':h=-2,crop=800:600,setsar=1"
ffmpeg -hide_banner -loglevel error -nostdin -y \
  -loop 1 -framerate 25 -t 3.5 -i "$stage/bg/title.bmp" \
  -loop 1 -framerate 25 -t 3.5 -i "$stage/bg/hill.bmp" \
  -i "$stage/movie/opening.wav" \
  -filter_complex "[0:v]$near,fade=t=in:st=0:d=1[a];[1:v]$far[b];[a][b]xfade=transition=fade:duration=1:offset=2.5,fade=t=out:st=5:d=1,format=yuv420p[v]" \
  -map "[v]" -map 2:a -c:v mpeg4 -q:v 4 -c:a aac -b:a 96k -t 6 -shortest -f mp4 "$out.tmp"
mv "$out.tmp" "$out"
