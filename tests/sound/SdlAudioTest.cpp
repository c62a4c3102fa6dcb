// The window build's audio output on SDL2's dummy driver: the callback pulls the mix in real
// time, so a playing buffer's cursor moves without anyone advancing it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/sdl/SdlAudio.h"

TEST(SdlAudio, CallbackPullsTheMixAndMovesTheCursor) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  CSdlAudio audio;
  ASSERT_TRUE(audio.Open());
  EXPECT_EQ(GetAudioDevice(), &audio.Device());
  auto buffer = audio.Device().CreateBuffer(44100, 1, 16, 88200);
  ASSERT_TRUE(buffer);
  buffer->Play(true);
  uint32_t cursor = 0;
  for (int i = 0; i < 200 && cursor == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    buffer->GetCurrentPosition(&cursor);
  }
  EXPECT_GT(cursor, 0u);
  buffer.reset();
  audio.Close();
  EXPECT_EQ(GetAudioDevice(), nullptr);
}

// An output that cannot open (SDL's file driver aimed into a folder that is not there) leaves no
// device; SDL's audio is closed behind it, and the next open works.
TEST(SdlAudio, AFailedOpenIsClosedAndTheNextOpenWorks) {
  char folder[] = "/tmp/velmora-sdl-audio-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string missing = std::string(folder) + "/not-there/out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", missing.c_str(), 1);
  {
    CSdlAudio audio;
    EXPECT_FALSE(audio.Open());
    EXPECT_FALSE(audio.IsOpen());
    EXPECT_EQ(GetAudioDevice(), nullptr);
  }
  FinishAudioClose();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  unsetenv("SDL_DISKAUDIOFILE");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  CSdlAudio audio;
  ASSERT_TRUE(audio.Open());
  EXPECT_EQ(GetAudioDevice(), &audio.Device());
  audio.Close();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  rmdir(folder);
}
