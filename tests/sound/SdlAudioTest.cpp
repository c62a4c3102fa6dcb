// The window build's audio output on SDL2's dummy driver: the callback pulls the mix in real
// time, so a playing buffer's cursor moves without anyone advancing it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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
