#pragma once
// The movie player: plays one movie file over the game screen. It stands where a media graph
// with its own video window would: the video is decoded here, scaled into a frame that covers
// the client area with 4 extra rows above and below (top -4, height 608), and presented
// through the platform window. Its clock is the engine timer: every Advance moves the video
// on by the given milliseconds, so a movie runs the same way in every build. When the video
// is over, the player queues its completion and posts the notification message it was given.
// Given an audio device, it plays the movie's sound track as well, in step with the video.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ScreenSize.h"

class CAudioDevice;
class CMovieDecoder;
class CMovieSound;

class CMoviePlayer {
 public:
  CMoviePlayer();
  ~CMoviePlayer();
  CMoviePlayer(const CMoviePlayer&) = delete;
  CMoviePlayer& operator=(const CMoviePlayer&) = delete;

  // Opens an engine file name (mapped onto the disk); false when it has no playable video.
  bool Open(const char* fileName);
  // The message posted when playback is over; 0 for none.
  void SetNotify(uint32_t message);
  // The device the sound track plays on from the next Start; null (the default) is silence.
  void SetSoundDevice(CAudioDevice* device) { soundDevice = device; }
  // Starts from the beginning and shows the first frame. Without a playable video (a missing
  // file, one that does not decode) it plays all the same, shows nothing and never ends by
  // itself: the owner ends it on the player's key or click.
  void Start();
  // Moves the video on by `ms` milliseconds, presenting the frame then due.
  void Advance(int ms);
  // Takes the queued events: false when the movie is over, true when nothing ended it.
  bool HandleEvents();
  // Stops, drops the notification and frees the decoder.
  void Close();

  // Placement of the picture in the owner's client area.
  int left = 0;
  int top = -4;
  int width = kScreenWidth;
  int height = 608;
  uint32_t notifyMessage = 0;
  bool playing = false;

  // What has been shown (tests and dumps).
  int framesDecoded = 0;
  int framesPresented = 0;
  int64_t positionMs = 0;
  const std::vector<uint32_t>& Frame() const { return frame; }
  bool SoundPlaying() const;
  // False for a file without playable video: nothing covers the game screen.
  bool ShowsPicture() const { return showing; }

 private:
  void Complete();
  bool DecodeAhead();
  void Present();

  std::unique_ptr<CMovieDecoder> decoder;
  std::unique_ptr<CMovieSound> sound;
  CAudioDevice* soundDevice = nullptr;  // not owned
  std::string path;                     // on the disk, for the sound track
  std::vector<uint32_t> frame;    // width x height, bottom-up: what is on screen
  std::vector<uint32_t> pending;  // the next frame, decoded ahead
  bool havePending = false;
  int64_t pendingStartMs = 0;
  int64_t endMs = 0;              // where the last decoded frame ends
  bool completeQueued = false;
  bool completed = false;
  bool showing = false;           // the video decoded: the movie runs and ends by itself
};
