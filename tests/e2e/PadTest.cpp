// A game pad in the window build: SDL's virtual game controller (SDL_JoystickAttachVirtual) in
// the same process as the engine, under a virtual X server. The D-pad moves the focus between the
// options of a choice and A takes the focused one; the right stick moves the pointer and A then
// clicks where it is; a trigger holds skip while it is held.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "Fixture.h"
#include "WindowHarness.h"
#include "app/Engine.h"
#include "app/PlatformDrivers.h"
#include "app/WindowProc.h"
#include "platform/MessageQueue.h"
#include "platform/Platform.h"
#include "platform/ProcessStart.h"

namespace {

// The engine's message loop for a while, as the window build runs it.
void Play(int ms) {
  const auto until = std::chrono::steady_clock::now() + Scaled(ms);
  while (std::chrono::steady_clock::now() < until) {
    PumpWindowEvents();
    SMessage m;
    while (PeekMessage(m)) {
      if (m.id == kWmQuit) return;
      WindowProc(m.id, m.wParam, m.lParam);
    }
    WaitMessage(5);
  }
}

void Press(SDL_Joystick* pad, SDL_GameControllerButton button) {
  SDL_JoystickSetVirtualButton(pad, button, SDL_PRESSED);
  Play(120);
  SDL_JoystickSetVirtualButton(pad, button, SDL_RELEASED);
  Play(200);
}

}  // namespace

TEST(GamePad, TheDPadAndAChooseTheStickPointsATriggerSkips) {
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  CFixtureGame game;
  game.Script("scx/init_system.scx",
              {"/WAIT", "/CREATEBUTTON <SEL_1> {0,0,560,48} (120,0)", "右の道",
               "/CREATEBUTTON <SEL_2> {0,0,560,48} (120,0)", "左の道", "/CREATEBUTTON <SEL_3> {0,0,560,48} (120,0)",
               "帰る", "/QUESTION [3]", "/SET 'chosen' \"$answer\"", "#AGAIN", "/KEYWAIT", "/SET 'px' \"$x\"",
               "/JUMP @AGAIN"});
  CVirtualDisplay x;
  ASSERT_TRUE(x.Start(game.dir + "/xvfb.log"));
  setenv("DISPLAY", x.display.c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("XDG_CONFIG_HOME", (game.dir + "/config").c_str(), 1);
  // The pad is read whether or not the window has the keyboard (nobody clicks it first here).
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  const std::string before = CurrentDirectory();
  ASSERT_TRUE(ChangeDirectory(game.dir));
  const SPlatformDriver* driver = FindPlatformDriver("sdl");
  ASSERT_NE(driver, nullptr);
  ASSERT_TRUE(StartPlatform(*driver, SPlatformOptions()));
  {
    CEngine engine;
    ASSERT_TRUE(engine.StartUp());
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    // A virtual axis starts in its middle; a trigger at rest is at the bottom of its range.
    constexpr Sint16 kTriggerAtRest = -32768;
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, kTriggerAtRest);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerAtRest);
    Play(1500);  // the window shows, the options fade in, the pad is found
    CGameSystem* g = engine.Game();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->waitKind, 4) << "no choice waits";

    Press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    Press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    Press(pad, SDL_CONTROLLER_BUTTON_A);
    Play(300);
    EXPECT_STREQ(g->workMemory.GetValue("chosen"), "1") << "the second option was not taken";

    // The right stick carries the pointer to the right; A clicks where it has gone.
    SetCursorPosition(100, 300);
    Play(200);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 30000);
    Play(400);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 0);
    Play(100);
    Press(pad, SDL_CONTROLLER_BUTTON_A);
    const char* px = g->workMemory.GetValue("px");
    ASSERT_NE(px, nullptr) << "A did not click";
    EXPECT_GT(std::atoi(px), 200) << "the stick did not move the pointer";

    // A trigger held down is skip; let go, skip ends.
    EXPECT_FALSE(g->IsSkipping());
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Play(200);
    EXPECT_TRUE(g->IsSkipping());
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerAtRest);
    Play(200);
    EXPECT_FALSE(g->IsSkipping());

    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    engine.ShutDownAndDestroyWindow();
  }
  StopPlatform();
  ChangeDirectory(before);
}
