#pragma once
// The movie decoders behind a small table of functions, so that the program reaches FFmpeg
// without linking it: the table comes from the module velmora-movie, loaded when the first
// movie plays (a build with VELMORA_LINKED_CODECS links it in instead).

#include <cstdint>

constexpr uint32_t kMovieCodecsVersion = 2;

// The program's file services, through which the module reads a movie: only a file of the game
// is read (never another of FFmpeg's protocols), also one that stays on a server until read.
struct SMovieFiles {
  // A handle (negative when the file cannot be opened) and the file's size.
  int (*open)(const char* path, uint64_t* size);
  // Up to length bytes from offset; the number read, 0 at the end or on an error.
  uint32_t (*readAt)(int file, uint8_t* buffer, uint32_t length, uint64_t offset);
  void (*close)(int file);
};

struct SMovieCodecs {
  uint32_t version;  // kMovieCodecsVersion of the build that made the module
  // The picture: a decoder of the file's best video stream scaled to width x height; null when
  // the file has none that can be decoded.
  void* (*openVideo)(const SMovieFiles* files, const char* path, int width, int height);
  void (*closeVideo)(void* video);
  // Back to the first frame; false (the decoder closed) when the file cannot be opened again.
  bool (*rewindVideo)(void* video);
  bool (*videoOpen)(void* video);
  // The next frame as bottom-up 0xAARRGGBB pixels with its start and length in milliseconds;
  // false at the end or on a decoding error.
  bool (*nextFrame)(void* video, uint32_t* pixels, int64_t* startMs, int64_t* lengthMs);
  // The sound track: a decoder of the file's best audio stream to 44100 Hz 16-bit stereo; null
  // when the file has none that can be decoded.
  void* (*openTrack)(const SMovieFiles* files, const char* path);
  void (*closeTrack)(void* track);
  // Up to frames interleaved stereo frames; the number written.
  int (*readTrack)(void* track, int16_t* out, int frames);
};

// The program's file services for the module.
const SMovieFiles* MovieFiles();

// The table, loaded at the first call; null (the reason said once on stderr) when the module
// cannot be loaded.
const SMovieCodecs* MovieCodecs();

// The module's entry.
extern "C" const SMovieCodecs* VelmoraMovieCodecs(void);
