#pragma once
// Test clips: a colour test pattern, with or without a tone, written by the ffmpeg tool when it
// is installed.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

inline bool HaveFfmpegTool() {
  return std::system("ffmpeg -hide_banner -version >/dev/null 2>&1") == 0;
}

// `frames` frames of 160 x 120 at 25 frames a second (40 ms each).
inline bool MakeClip(const std::string& path, int frames) {
  const std::string command =
      "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=25 -frames:v " +
      std::to_string(frames) + " -c:v mpeg4 -pix_fmt yuv420p '" + path + "' </dev/null";
  return std::system(command.c_str()) == 0;
}

// The test pattern with a sine tone of `hertz` sampled at `rate` as its sound (AAC), cut to
// the video.
inline bool MakeToneClip(const std::string& path, int frames, int hertz, int rate = 44100) {
  const std::string command =
      "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i "
      "sine=frequency=" + std::to_string(hertz) + ":sample_rate=" + std::to_string(rate) +
      " -frames:v " + std::to_string(frames) +
      " -shortest -c:v mpeg4 -pix_fmt yuv420p -c:a aac '" + path + "' </dev/null";
  return std::system(command.c_str()) == 0;
}

// A still picture: red above, blue below, split at half the height.
inline bool MakeRedOverBlueClip(const std::string& path, int frames) {
  const std::string command =
      "ffmpeg -hide_banner -loglevel error -y -f lavfi -i "
      "'color=c=red:s=160x120:r=25,drawbox=x=0:y=60:w=160:h=60:color=blue:t=fill' -frames:v " +
      std::to_string(frames) + " -c:v mpeg4 -q:v 2 -pix_fmt yuv420p '" + path + "' </dev/null";
  return std::system(command.c_str()) == 0;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
