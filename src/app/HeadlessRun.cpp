// The headless run: the same start-up and window procedure, driven by the directives of a drive
// file on the virtual clock.
#include <cstdio>
#include <memory>
#include <vector>

#include "app/Engine.h"
#include "app/Run.h"
#include "app/Shell.h"
#include "app/StateDump.h"
#include "app/WindowProc.h"
#include "graphics/Png.h"
#include "movie/MovieScreen.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Process.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/headless/AudioVirtualOutput.h"
#include "platform/headless/DriveFile.h"
#include "platform/headless/HeadlessDriver.h"
#include "script/GameSystem.h"

namespace {

struct SHeadlessRun {
  CEngine* engine = nullptr;
  const SShellOptions* options = nullptr;
  std::vector<SDirective> directives;
  size_t next = 0;
  long long ticks = 0;
  bool quit = false;
  int exitCode = 0;
  std::unique_ptr<CAudioVirtualOutput> audio;
};

SHeadlessRun* g_run = nullptr;

SDumpStatus Status(bool ended) {
  SDumpStatus s;
  s.ticks = g_run->ticks;
  s.closed = !MainWindowExists();
  s.ended = ended;
  s.exitCode = g_run->exitCode;
  return s;
}

void Dump(const std::string& path, bool ended) {
  if (path.empty()) return;
  if (!WriteStateDump(*g_run->engine, path, Status(ended))) {
    std::fprintf(stderr, "velmora: cannot write the state dump %s\n", path.c_str());
  }
}

void Finish(int exitCode) {
  g_run->exitCode = exitCode;
  Dump(g_run->options->dumpFile, true);
  if (g_run->audio) g_run->audio->CloseWaveFile();
}

// Handles every queued message; false once WM_QUIT was taken.
bool Drain() {
  SMessage m;
  while (!g_run->quit && PeekMessage(m)) {
    if (m.id == kWmQuit) {
      g_run->quit = true;
      g_run->exitCode = static_cast<int>(m.wParam);
      break;
    }
    WindowProc(m.id, m.wParam, m.lParam);
  }
  return !g_run->quit;
}

bool Running() { return !g_run->quit && MainWindowExists(); }

// One timer tick, handled completely. A pending tick that was not handled (a movie keeps it
// pending) does not stop the virtual clock from posting: the run always moves on.
void Tick() {
  AdvanceVirtualClock(CMMTimer::kPeriodMs);
  if (g_run->audio) g_run->audio->AdvanceTick();
  if (CMMTimer* timer = g_run->engine->timer.get()) timer->SetPending();
  ++g_run->ticks;
  PostMessage(kWmTimer, 0, 0);
  Drain();
}

void PostPointer(uint32_t id, int x, int y) { PostMessage(id, 0, MakePointLParam(x, y)); }

void Screenshot(const std::string& path) {
  CGameSystem* game = g_run->engine->Game();
  // While a movie plays, its picture is what the window shows.
  CSurface moviePicture;
  const CMoviePlayer* movie = g_run->engine->movie.get();
  const bool showingMovie = movie && MovieScreenPicture(*movie, moviePicture);
  const CSurface* picture = showingMovie ? &moviePicture : game ? &game->screen : nullptr;
  if (!picture || !WritePng(*picture, path.c_str(), false)) {
    std::fprintf(stderr, "velmora: cannot write the screenshot %s\n", path.c_str());
  }
}

// A move to the directive's point first, then the button's press and/or release there.
void PostButton(const SDirective& d, uint32_t pressId, uint32_t releaseId, bool press, bool release) {
  PostPointer(kWmMouseMove, d.x, d.y);
  if (press) PostPointer(pressId, d.x, d.y);
  if (release) PostPointer(releaseId, d.x, d.y);
}

void Execute(const SDirective& d) {
  switch (d.kind) {
    case DirectiveTick:
      for (int i = 0; i < d.count && Running() && g_run->ticks < g_run->options->maxTicks; ++i) {
        Tick();
      }
      return;
    case DirectiveMove:
      PostPointer(kWmMouseMove, d.x, d.y);
      break;
    case DirectiveDown:
      PostButton(d, kWmLButtonDown, kWmLButtonUp, true, false);
      break;
    case DirectiveUp:
      PostButton(d, kWmLButtonDown, kWmLButtonUp, false, true);
      break;
    case DirectiveClick:
      PostButton(d, kWmLButtonDown, kWmLButtonUp, true, true);
      break;
    case DirectiveRightDown:
      PostButton(d, kWmRButtonDown, kWmRButtonUp, true, false);
      break;
    case DirectiveRightUp:
      PostButton(d, kWmRButtonDown, kWmRButtonUp, false, true);
      break;
    case DirectiveRightClick:
      PostButton(d, kWmRButtonDown, kWmRButtonUp, true, true);
      break;
    case DirectiveWheel:
      for (int i = 0; i < d.count; ++i) PostMessage(kWmMouseWheel, MakeWheelWParam(d.wheelDelta), 0);
      break;
    case DirectiveKeyDown:
      PostMessage(kWmKeyDown, static_cast<uintptr_t>(d.key), 1);
      break;
    case DirectiveKeyUp:
      PostMessage(kWmKeyUp, static_cast<uintptr_t>(d.key), 1);
      break;
    case DirectiveKey:
      PostMessage(kWmKeyDown, static_cast<uintptr_t>(d.key), 1);
      PostMessage(kWmKeyUp, static_cast<uintptr_t>(d.key), 1);
      break;
    case DirectiveType:
      if (!DeliverTypedText(d.text)) {
        std::fprintf(stderr, "velmora: line %d: nothing has the keyboard focus for 'type'\n", d.line);
      }
      break;
    case DirectiveDrop:
      // Files are accepted only after a script switched drag and drop on.
      if (AcceptsDroppedFiles()) PostDroppedFiles({d.text});
      break;
    case DirectiveClose:
      PostMessage(kWmClose, 0, 0);
      break;
    case DirectiveAnswer:
      QueueMessageBoxAnswer(d.answer);
      break;
    case DirectiveScreenshot:
      Screenshot(d.text);
      break;
    case DirectiveDump:
      Dump(d.text, false);
      break;
  }
  Drain();
}

}  // namespace

int RunHeadless(const SShellOptions& options) {
  CEngine engine;
  SHeadlessRun run;
  run.engine = &engine;
  run.options = &options;
  g_run = &run;
  if (!options.driveFile.empty()) {
    std::string error;
    if (!LoadDriveFile(options.driveFile, run.directives, error)) {
      std::fprintf(stderr, "velmora: %s\n", error.c_str());
      return 2;
    }
  }
  SPlatformOptions platform;
  platform.startTime = options.startTime;
  StartPlatform(kHeadlessDriver, platform);
  run.audio = std::make_unique<CAudioVirtualOutput>();
  if (!options.audioOut.empty() && !run.audio->OpenWaveFile(options.audioOut)) {
    std::fprintf(stderr, "velmora: cannot write the audio output %s\n", options.audioOut.c_str());
    return 2;
  }
  // A fatal script error ends the process from inside the engine: the dump is written first.
  SetExitHandler([](int code) { Finish(code); });

  // Headless runs skip the single-instance lock.
  if (!engine.StartUp()) {
    Finish(0);
    return 0;
  }
  const bool driven = !options.driveFile.empty();
  for (;;) {
    if (!Drain() || !Running()) break;
    if (run.ticks >= options.maxTicks) break;
    if (driven) {
      if (run.next >= run.directives.size()) break;
      Execute(run.directives[run.next++]);
    } else {
      Tick();
    }
  }
  SetExitHandler(nullptr);
  Finish(run.quit ? run.exitCode : 0);
  // A run that ended with its directives or its tick limit leaves the window standing: its
  // services (the sound threads, the timer) are stopped all the same, so that nothing still
  // posts messages while the process ends. The engine itself is left as it stood: ending a
  // test run is not the player quitting, so the system data file is not written.
  if (MainWindowExists()) engine.StopServices();
  g_run = nullptr;
  return run.exitCode;
}
