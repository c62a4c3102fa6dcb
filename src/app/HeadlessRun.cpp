#include "app/HeadlessRun.h"

#include <cstdio>
#include <memory>

#include "app/DevHooks.h"
#include "app/Run.h"
#include "app/StartFolder.h"
#include "app/StateDump.h"
#include "app/StopSources.h"
#include "app/WindowProc.h"
#include "graphics/Png.h"
#include "movie/MovieScreen.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Process.h"
#include "platform/Sjis.h"
#include "platform/Speech.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/headless/AudioVirtualOutput.h"
#include "platform/headless/HeadlessDriver.h"
#include "script/GameSystem.h"
#include "script/Keywords.h"

namespace {

const char* const kStopNames[] = {"end", "directives", "ticks", "commands", "runtime", "timeout", "signal"};

// The stops that cut the run short from outside the script's own course: exit status 2.
bool IsOutside(CHeadlessRun::EStop why) { return why >= CHeadlessRun::StopCommands; }

void PostPointer(uint32_t id, int x, int y) { PostMessage(id, 0, MakePointLParam(x, y)); }

}  // namespace

CHeadlessRun::CHeadlessRun(const SShellOptions& runOptions, CReport& report) : options(runOptions) {
  engine.report = &report;
}

CHeadlessRun::~CHeadlessRun() = default;

int CHeadlessRun::Run() {
  if (!LoadDirectives() || !EnableDevTools(engine, options)) return 2;
  SPlatformOptions platform;
  platform.startTime = options.startTime;
  StartPlatform(kHeadlessDriver, platform);
  if (options.speak) SetSpeaking(true);  // recorded in the dump; headless has no speech service
  audio = std::make_unique<CAudioVirtualOutput>();
  if (!options.audioOut.empty() && !audio->OpenWaveFile(options.audioOut)) {
    engine.report->Warning("cannot write the audio output %s: %s", options.audioOut.c_str(),
                           audio->WaveFileProblem().c_str());
    return 2;
  }
  engine.maxCommands = options.maxCommands;
  engine.maxRunSeconds = RunTimeBound();
  {
    // From here until the end is written, a signal or the timeout stops the run in order.
    CEngineStopSignals signals;
    std::unique_ptr<CStopTimer> timeout;
    if (options.timeoutSeconds > 0) timeout = std::make_unique<CStopTimer>(engine, options.timeoutSeconds);
    // A fatal script error ends the process from inside the engine: the dump is written first.
    SetExitHandler([this](int& code) {
      Finish(StopEnd, code);
      code = exitCode;  // 2 when an output could not be written
    });
    // Headless runs skip the single-instance lock.
    if (engine.StartUp()) {
      Loop();
    } else {
      EStop why = StopEnd;
      const bool stopped = OutsideStop(why);
      Finish(why, stopped ? 2 : 0);
    }
    SetExitHandler(nullptr);
  }
  // A run that ended with its directives or a bound leaves the window standing: its services
  // (the sound threads, the timer) are stopped all the same, so that nothing still posts
  // messages while the process ends. The engine itself is left as it stood: ending a test run
  // is not the player quitting, so the system data file is not written.
  if (MainWindowExists()) engine.StopServices();
  return exitCode;
}

double CHeadlessRun::RunTimeBound() const {
  return options.maxRunSeconds < 0 ? kDefaultMaxRunSeconds : options.maxRunSeconds;
}

bool CHeadlessRun::LoadDirectives() {
  if (options.driveFile.empty()) return true;
  std::string error;
  if (!LoadDriveFile(options.driveFile, directives, error)) {
    engine.report->Warning("%s", error.c_str());
    return false;
  }
  // Like the paths of the command line, those of the drive file are the player's, not the game's.
  for (SDirective& d : directives) {
    if (d.kind == DirectiveScreenshot || d.kind == DirectiveDump || d.kind == DirectiveDrop ||
        d.kind == DirectiveWindowShot) {
      d.text = FromStartFolder(d.text, options.startDir);
    }
  }
  return true;
}

void CHeadlessRun::Loop() {
  const bool driven = !options.driveFile.empty();
  EStop why = StopEnd;
  for (;;) {
    if (!Drain() || !Running()) break;
    if (OutsideStop(why)) break;
    if (ticks >= options.maxTicks) {
      why = StopTicks;
      break;
    }
    if (driven) {
      if (next >= directives.size()) {
        why = StopDirectives;
        break;
      }
      Execute(directives[next++]);
    } else {
      Tick();
    }
  }
  Finish(why, IsOutside(why) ? 2 : quit ? exitCode : 0);
}

bool CHeadlessRun::OutsideStop(EStop& why) const {
  switch (engine.StopRequest()) {
    case CEngine::StopRequestTimeout:
      why = StopTimeout;
      return true;
    case CEngine::StopRequestSignal:
      why = StopSignal;
      return true;
    case CEngine::StopRequestNone:
      break;
  }
  const CGameSystem* game = engine.Game();
  if (game && game->StoppedByCommandBound()) {
    why = StopCommands;
    return true;
  }
  if (game && game->StoppedByRunTimeBound()) {
    why = StopRunTime;
    return true;
  }
  return false;
}

bool CHeadlessRun::OutsideStopDue() const {
  EStop ignored;
  return OutsideStop(ignored);
}

void CHeadlessRun::Finish(EStop why, int code) {
  // The exit handler of a fatal error and the end of the loop never both write.
  if (finished) return;
  finished = true;
  exitCode = code;
  stopName = kStopNames[why];
  if (IsOutside(why)) ReportStop(why);
  // An output that was asked for and is not whole fails the run.
  if (!Dump(options.dumpFile, true)) exitCode = 2;
  if (audio && !options.audioOut.empty() && !audio->CloseWaveFile()) {
    engine.report->Warning("the audio output %s was cut short after %.2f s: %s", options.audioOut.c_str(),
                           audio->WaveFileSeconds(), audio->WaveFileProblem().c_str());
    exitCode = 2;
  }
}

void CHeadlessRun::ReportStop(EStop why) const {
  std::string reason;
  switch (why) {
    case StopCommands:
      reason = std::to_string(options.maxCommands) + " commands ran without a wait (--max-commands)";
      break;
    case StopRunTime: {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%g", RunTimeBound());
      reason = std::string("the script ran ") + seconds + " s without a wait (--max-run-time)";
      break;
    }
    case StopTimeout:
      reason = "the time of --timeout is over";
      break;
    default:
      reason = "stopped by a signal";
      break;
  }
  engine.report->Warning("%s: %s", ScriptPlace().c_str(), reason.c_str());
}

// "FILE:LINE: COMMAND" of the command where the script stands.
std::string CHeadlessRun::ScriptPlace() const {
  const CGameSystem* game = engine.Game();
  if (!game || game->scenario->FrameIndex() < 0) return "no script";
  const CScenario& scenario = *game->scenario;
  const ScriptFrame& frame = scenario.CurrentFrame();
  std::string place = SjisToUtf8(frame.fileName);
  if (frame.command < 0) return place + ": before its first command";
  place += ":" + std::to_string(scenario.LineOfOffset(frame.position));
  const char* name = CommandName(scenario.params.commandId);
  return place + ": " + (name ? name : "?");
}

// Handles every queued message; false once WM_QUIT was taken. A stop from outside leaves the
// rest queued.
bool CHeadlessRun::Drain() {
  SMessage m;
  while (!quit && !OutsideStopDue() && PeekMessage(m)) {
    if (m.id == kWmQuit) {
      quit = true;
      exitCode = static_cast<int>(m.wParam);
      break;
    }
    WindowProc(m.id, m.wParam, m.lParam);
  }
  return !quit;
}

bool CHeadlessRun::Running() const { return !quit && MainWindowExists(); }

// One timer tick, handled completely. A pending tick that was not handled (a movie keeps it
// pending) does not stop the virtual clock from posting: the run always moves on.
void CHeadlessRun::Tick() {
  AdvanceVirtualClock(CMMTimer::kPeriodMs);
  if (audio) audio->AdvanceTick();
  if (CMMTimer* timer = engine.timer.get()) timer->SetPending();
  ++ticks;
  PostMessage(kWmTimer, 0, 0);
  Drain();
}

void CHeadlessRun::Screenshot(const std::string& path) {
  CGameSystem* game = engine.Game();
  // While a movie plays, its picture is what the window shows.
  CSurface moviePicture;
  const CMoviePlayer* movie = engine.movie.get();
  const bool showingMovie = movie && MovieScreenPicture(*movie, moviePicture);
  const CSurface* picture = showingMovie ? &moviePicture : game ? &game->screen : nullptr;
  std::string why;
  if (!picture || !WritePng(*picture, path.c_str(), false, &why)) {
    engine.report->Warning("cannot write the screenshot %s%s%s", path.c_str(), why.empty() ? "" : ": ", why.c_str());
  }
}

bool CHeadlessRun::Dump(const std::string& path, bool ended) {
  if (path.empty()) return true;
  SDumpStatus status;
  status.ticks = ticks;
  status.closed = !MainWindowExists();
  status.ended = ended;
  status.exitCode = exitCode;
  status.stop = ended ? stopName : nullptr;
  std::string why;
  if (!WriteStateDump(engine, path, status, &why)) {
    engine.report->Warning("cannot write the state dump %s: %s", path.c_str(), why.c_str());
    return false;
  }
  return true;
}

// A move to the directive's point first, then the button's press and/or release there.
void CHeadlessRun::PostButton(const SDirective& d, uint32_t pressId, uint32_t releaseId, bool press,
                              bool release) {
  PostPointer(kWmMouseMove, d.x, d.y);
  if (press) PostPointer(pressId, d.x, d.y);
  if (release) PostPointer(releaseId, d.x, d.y);
}

void CHeadlessRun::Execute(const SDirective& d) {
  switch (d.kind) {
    case DirectiveTick:
      for (int i = 0; i < d.count && Running() && ticks < options.maxTicks && !OutsideStopDue(); ++i) {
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
        engine.report->Warning("line %d: nothing has the keyboard focus for 'type'", d.line);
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
    case DirectiveWindowShot:
      if (!WriteWindowPicture(engine, d.text)) engine.report->Warning("cannot write the screenshot %s", d.text.c_str());
      break;
  }
  Drain();
}

int RunHeadless(const SShellOptions& options, CReport& report) {
  CHeadlessRun run(options, report);
  return run.Run();
}
