#pragma once
// A movie file read through the program's file services (SMovieFiles), as FFmpeg's input: in the
// browser a game's large files stay on the server and are read in blocks, which FFmpeg's own file
// protocol cannot do; everywhere, only a file of the game can be read, never another protocol.

#include <cstdint>
#include <string>

#include "movie/MovieCodecs.h"

struct AVIOContext;

class CMovieFileInput {
 public:
  CMovieFileInput() = default;
  ~CMovieFileInput();
  CMovieFileInput(const CMovieFileInput&) = delete;
  CMovieFileInput& operator=(const CMovieFileInput&) = delete;

  // The input for FFmpeg, or null when the file cannot be opened.
  AVIOContext* Open(const SMovieFiles& files, const std::string& path);

 private:
  static int Read(void* self, uint8_t* buffer, int size);
  static int64_t Seek(void* self, int64_t offset, int whence);

  const SMovieFiles* files = nullptr;
  int fd = -1;
  uint64_t size = 0;
  uint64_t position = 0;
  AVIOContext* context = nullptr;
};
