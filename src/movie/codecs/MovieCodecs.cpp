// The table of the module velmora-movie: its picture and sound track decoders.
#include "movie/MovieCodecs.h"

#include <new>

#include "movie/codecs/TrackDecoder.h"
#include "movie/codecs/VideoDecoder.h"

namespace {

void* OpenVideo(const SMovieFiles* files, const char* path, int width, int height) {
  // A failed allocation gives null, the same answer as a file that cannot be opened, so the caller
  // has one case to check.
  auto* video = new (std::nothrow) CVideoDecoder;
  if (video && !video->Open(files, path, width, height)) {
    delete video;
    return nullptr;
  }
  return video;
}

void CloseVideo(void* video) { delete static_cast<CVideoDecoder*>(video); }
bool RewindVideo(void* video) { return static_cast<CVideoDecoder*>(video)->Rewind(); }
bool VideoOpen(void* video) { return static_cast<CVideoDecoder*>(video)->IsOpen(); }

// Both time pointers are dereferenced before the decoder runs, so they must be valid even when no
// frame comes back.
bool NextFrame(void* video, uint32_t* pixels, int64_t* startMs, int64_t* lengthMs) {
  return static_cast<CVideoDecoder*>(video)->NextFrame(pixels, *startMs, *lengthMs);
}

void* OpenTrack(const SMovieFiles* files, const char* path) {
  auto* track = new (std::nothrow) CTrackDecoder;
  if (track && !track->Open(files, path)) {
    delete track;
    return nullptr;
  }
  return track;
}

void CloseTrack(void* track) { delete static_cast<CTrackDecoder*>(track); }
int ReadTrack(void* track, int16_t* out, int frames) { return static_cast<CTrackDecoder*>(track)->Read(out, frames); }

// The entries are matched by position. CloseVideo and CloseTrack have the same signature, as do
// RewindVideo and VideoOpen, so swapping them would still compile.
const SMovieCodecs kCodecs = {kMovieCodecsVersion, OpenVideo, CloseVideo, RewindVideo, VideoOpen,
                              NextFrame,           OpenTrack, CloseTrack, ReadTrack};

}  // namespace

// C linkage keeps the exported name unmangled; the table is static, so the caller must not free
// it.
extern "C" __attribute__((visibility("default"))) const SMovieCodecs* VelmoraMovieCodecs(void) { return &kCodecs; }
