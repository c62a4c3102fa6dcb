/*
 * Reads a movie's sound through the codecs module's function table and owns the track handle. Open
 * closes any former track first, so a failed Open leaves nothing open and Read returns 0.
 */
#include "movie/MovieAudioDecoder.h"

#include "movie/MovieCodecs.h"

CMovieAudioDecoder::~CMovieAudioDecoder() { Close(); }

bool CMovieAudioDecoder::Open(const char* path) {
  Close();
  if (!path) return false;
  codecs = MovieCodecs();
  track = codecs ? codecs->openTrack(MovieFiles(), path) : nullptr;
  return track != nullptr;
}

void CMovieAudioDecoder::Close() {
  // A track exists only if codecs was set, so the table needs no check.
  if (track) codecs->closeTrack(track);
  track = nullptr;
}

int CMovieAudioDecoder::Read(int16_t* out, int frames) {
  if (!track || !out || frames <= 0) return 0;
  return codecs->readTrack(track, out, frames);
}
