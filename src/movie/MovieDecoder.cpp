/*
 * Forwards video decoding to the codecs module and owns the decoder handle, which Open replaces
 * and Close gives back.
 */
#include "movie/MovieDecoder.h"

#include "movie/MovieCodecs.h"

CMovieDecoder::~CMovieDecoder() { Close(); }

bool CMovieDecoder::Open(const char* path, int width, int height) {
  Close();
  if (!path || width <= 0 || height <= 0) return false;
  codecs = MovieCodecs();
  video = codecs ? codecs->openVideo(MovieFiles(), path, width, height) : nullptr;
  return video != nullptr;
}

void CMovieDecoder::Close() {
  if (video) codecs->closeVideo(video);
  video = nullptr;
}

// The handle alone is not enough: a failed rewind closes the decoder inside the module while video
// stays set, so the module is asked too.
bool CMovieDecoder::IsOpen() const { return video && codecs->videoOpen(video); }

bool CMovieDecoder::Rewind() { return video && codecs->rewindVideo(video); }

bool CMovieDecoder::NextFrame(uint32_t* pixels, int64_t& startMs, int64_t& lengthMs) {
  return video && pixels && codecs->nextFrame(video, pixels, &startMs, &lengthMs);
}
