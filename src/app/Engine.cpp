#include "app/Engine.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/Commands.h"
#include "app/DevHooks.h"
#include "app/PlayerScreenshot.h"
#include "app/Shell.h"
#include "app/StateDump.h"
#include "app/WindowProc.h"
#include "dev/DevTools.h"
#include "graphics/text/Glyphs.h"
#include "layers/Compose.h"
#include "movie/MoviePlayer.h"
#include "audio/AudioDevice.h"
#include "platform/Clock.h"
#include "platform/Instance.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Process.h"
#include "platform/ProcessStart.h"
#include "platform/QuitSignal.h"
#include "platform/Sjis.h"
#include "platform/Window.h"
#include "platform/WindowsVersion.h"
#include "resources/Archive.h"
#include "resources/FileLookup.h"
#include "resources/SaveFolder.h"
#include "resources/WriterLeftovers.h"
#include "script/SystemDataFile.h"
#include "script/Texts.h"
#include "syscheck/DirectX.h"

namespace {

// The one process-wide pointer: the engine the platform's callbacks reach. Atomic, so that a
// signal handler may read it.
std::atomic<CEngine*> g_running{nullptr};

// "Window生成に失敗" (window creation failed)
const char kTextWindowFailed[] = "Window\x90\xb6\x90\xac\x82\xc9\x8e\xb8\x94\x73";

SDateTime LocalTimeNow() {
  SDateTime now;
  GetLocalTime(now);
  return now;
}

}  // namespace

CEngine* RunningEngine() { return g_running; }

CEngine::CEngine() {
  RegisterEngineCommands(commands);
  g_running = this;
}

CEngine::~CEngine() {
  DestroyMovie();
  CEngine* self = this;
  g_running.compare_exchange_strong(self, nullptr);
}

void CEngine::RequestStop(EStopRequest reason) {
  int none = StopRequestNone;
  stopRequest.compare_exchange_strong(none, reason);
}

SEngineServices CEngine::MakeServices() {
  SEngineServices s;
  s.report = report;
  s.setTimerMessage = [this](uint32_t message) {
    if (timer) timer->SetMessage(message);
  };
  // Before the window exists its handle is null: a message sent to it goes nowhere.
  s.sendToMainWindow = [](uint32_t id, uintptr_t wParam) {
    if (MainWindowExists()) SendMessage(id, wParam, 0);
  };
  s.createDisplay = [this] { CreateDisplay(); };
  s.acceptDroppedFiles = [] { AcceptDroppedFiles(true); };
  s.screenMode = [this](int32_t n) {
    if (!display) return -1;
    const int full = ScreenModeCommand(*display, n);
    if (full >= 0 && playerScreenMode >= 0) playerScreenMode = display->fullScreen;
    return full;
  };
  s.startMovie = [this](const char* fileName) { StartMovie(fileName); };
  s.windowsVersionCode = [] { return static_cast<int32_t>(WindowsVersionCode()); };
  s.directXMajor = [] { return static_cast<int32_t>(DirectXMajor()); };
  s.tickCount = [] { return GetTickCount(); };
  s.localTime = LocalTimeNow;
  s.quitRequested = [this] { return QuitDuringRun(); };
  return s;
}

void CEngine::CreateDisplay() {
  int width = 0, height = 0;
  ClientSizeFromSettings(game->systemMemory.GetInt("winx"), game->systemMemory.GetInt("winy"), width, height);
  bool full = game->systemMemory.GetInt("full") != 0;
  // The player's choice for the run wins over the stored setting, which follows it.
  if (playerScreenMode >= 0) {
    full = playerScreenMode == 1;
    game->systemMemory.AssignInt("full", full ? 1 : 0);
  }
  display.reset();
  auto created = std::make_unique<CDisplay>();
  // A failed creation destroys the main window, which ends the program.
  if (!created->Create(width, height, full)) {
    SendMessage(kWmDestroy);
    DestroyMainWindow();
    return;
  }
  display = std::move(created);
}

bool BootGame(CGameSystem& g, bool sayMissing) {
  MountArchive(kMainArchive);  // without it every file is looked for on disk
  const bool found = FileExists(kStartScript);
  if (found || !sayMissing) {
    g.LoadMainScript(kStartScript);
  } else {
    // Nothing to play. The terminal line comes first: the box waits for the player.
    const std::string folder = CurrentDirectory();
    g.report->Warning("no game to start: %s is neither in %s nor on disk in %s", SjisToUtf8(kStartScript).c_str(),
                      kMainArchive, folder.c_str());
    std::string folderSjis;
    if (!TryUtf8ToSjis(folder, folderSjis)) folderSjis = folder;
    // "<script>" / "<archive> の中にも <folder> にもありません" (in neither ... nor ...)
    const std::string text = std::string(kStartScript) + "\n" + kMainArchive + Utf8ToSjis(" の中にも ") + folderSjis +
                             Utf8ToSjis(" にもありません");
    g.report->Box(text.c_str(), kTextLoadFailed, kMbIconInformation);
    g.scenario->StartWithoutScript();
  }
  // The main window does not exist yet.
  g.RunScript();
  return found;
}

void CEngine::CreateGame() {
  // Saves killed before their temporary file replaced them leave it in the game folder.
  RemoveWriterLeftoversIn(".");
  if (!SaveFolder().empty()) RemoveWriterLeftoversIn(SaveFolder());
  ClearMounts();
  game = std::make_unique<CGameSystem>(&commands, MakeServices());
  game->bounds.maxCommands = maxCommands;
  game->bounds.maxRunSeconds = maxRunSeconds;
  game->bounds.stopRequest = &stopRequest;
  AttachDevTools(*this);
  startScriptFound = BootGame(*game, true);
  EndOnFatalError();
}

void StartGameServices(CGameSystem& g) {
  g.backlog = std::make_unique<CBacklog>();
  // The backlog's three layers: 9 MESWIN, 10 NAMEWIN, 12 WAITICON.
  g.backlog->Attach(&g);
  g.backlog->LoadMaleSpeakers(kMaleSpeakersFile);  // speakers.txt of the game; none without it
  g.systemMemory.Assign("auto", "0");  // auto-read off
  g.systemMemory.ClearFlag(90);        // skip off
  g.textEntry = std::make_unique<CTextEntry>();
  g.textEntry->Create();
  g.nameDialog = std::make_unique<CNameDialog>();
  // The slots start empty with the services.
  g.slots.Clear();
}

void CEngine::StartServices() {
  StartGameServices(*game);
  timer = std::make_unique<CMMTimer>();
  timer->Setup(CMMTimer::kResolutionMs);
  // The start script is still between its two runs until WM_USER continues it: like any run
  // of commands it gets no tick meanwhile, or a tick arriving before WM_USER (showing the window
  // can take longer than 40 ms) would end its first wait and WM_USER would then skip the next
  // one. The run that WM_USER starts sets the message to WM_TIMER when it returns.
  timer->SetMessage(0);
  timer->Start(CMMTimer::kPeriodMs);
  SetTypedTextSink([](const std::string& utf8) {
    CEngine* engine = RunningEngine();
    return engine && engine->TypeIntoFocus(utf8);
  });
}

void CEngine::StopServices() {
  UnmountAll();
  if (timer) {
    timer->Stop();
    timer.reset();
  }
  if (game) {
    CGameSystem& g = *game;
    g.soundCommands.Attach(nullptr);
    g.sound.reset();
  }
  display.reset();
  if (game) {
    CGameSystem& g = *game;
    g.backlog.reset();
    g.mouseCapture.ReleaseIfCaptured();
  }
  DestroyMovie();
  if (game) {
    CGameSystem& g = *game;
    g.entryOverlay.Forget();
    lastEntryState = EntryState();
    SetTypedTextSink(nullptr);
    g.nameDialog.reset();
    g.textEntry.reset();
    g.slots.Clear();
  }
}

void CEngine::DestroyGame() {
  if (!game) return;
  WriteSystemData(*game);
  game.reset();
}

bool CEngine::StartUp() {
  CreateGame();
  // Registering the class cannot fail here; creating the window can.
  int width = 0, height = 0;
  ClientSizeFromSettings(game->systemMemory.GetInt("winx"), game->systemMemory.GetInt("winy"), width, height);
  SetWindowProcedure(WindowProc);
  if (!CreateMainWindow(width, height, kWindowClass)) {
    report->Box(kTextWindowFailed, "error", kMbOk);
    return false;
  }
  // A display created by the start script before the window existed takes effect now.
  if (display && display->fullScreen) display->SetFullScreenMode();
  if (!CheckDirectX(*report)) return false;
  // Without any font the game goes on with no text: the player is told once why.
  CheckFonts(*report);
  // COM has no counterpart here.
  StartServices();
  ShowMainWindow();
  PostMessage(kWmUser, 0, 0);
  return true;
}

void CEngine::RunInterpreter() {
  if (!game || game->IsRunning()) return;
  closesDuringRun = 0;
  game->RunScript();
  EndOnFatalError();
  if (shutdownDeferred || (watchQuitDuringRun && QuitSignalled())) {
    shutdownDeferred = false;
    ShutDownAndDestroyWindow();
  }
}

void CEngine::EndOnFatalError() {
  // The box has been shown; the engine ends as it always did on an unknown command or label.
  if (!game || !game->scenario->FatalError()) return;
  FlushSystemData(*game);  // the settings stored before the error are kept
  ExitProcess(0);
}

bool CEngine::QuitDuringRun() {
  if (!watchQuitDuringRun) return false;
  if (QuitSignalled() || shutdownDeferred) return true;
  // The window's events are only read by the message loop: read them here too, and take the
  // close requests out of the queue. The first asks the quit question; a second while the same
  // run goes on ends the engine without asking.
  PumpWindowEvents();
  const int closes = TakeMessages(kWmClose);
  if (closes == 0) return false;
  closesDuringRun += closes;
  if (closesDuringRun >= 2) {
    report->Warning("closed again while a script was running; ending");
    shutdownDeferred = true;
    return true;
  }
  WindowProc(kWmClose, 0, 0);  // the quit question; OK defers the shutdown to the run's end
  return shutdownDeferred || QuitSignalled();
}

void CEngine::ShutDownAndDestroyWindow() {
  // The player confirmed an exit asked for by a command: the engine is destroyed only once
  // the interpreter that executed the command has returned.
  if (game && game->IsRunning()) {
    shutdownDeferred = true;
    return;
  }
  lastEngineState = ::EngineStateJson(game.get());
  StopServices();
  DestroyGame();
  if (MainWindowExists()) {
    SendMessage(kWmDestroy);
    DestroyMainWindow();
  }
}

void CEngine::ComposeScreen(CGameSystem& g) {
  if (g.entryOverlay.Compose(&g.screen, g.layers, g.maskWipe && g.maskWipe->IsActive(), g.textEntry.get(),
                             g.nameDialog.get()))
    unpresented.Union(g.screen.dirty);
}

void CEngine::UpdateScreen() {
  if (!game) return;
  CGameSystem& g = *game;
  ComposeScreen(g);
  // The author's overlay brought up to date: when it changed, the whole picture is due.
  if (DevAfterCompose(*this)) unpresented = g.screen.Bounds();
  if (unpresented.IsEmpty()) return;
  g.screen.dirty = unpresented;
  unpresented = Rect();
  Present(g.screen);
}

void CEngine::PresentIfDue() {
  // The window's skip mark over the picture (never in it) follows skip after every event.
  if (game) ShowSkipMark(game->IsSkipping());
  if (!step.PresentDue()) return;
  step.Presented();
  UpdateScreen();
}

bool CEngine::RunInterpreter(CGameSystem&) {
  RunInterpreter();
  return game != nullptr;
}

void CEngine::SaveScreenshot() { SavePlayerScreenshot(*this); }

void CEngine::PaintScreen() {
  if (!game) return;
  unpresented = Rect();
  Present(game->screen, true);
}

bool CEngine::MoviePlaying() const { return movie && movie->playing; }

bool CEngine::MovieShowsPicture() const { return movie && movie->ShowsPicture(); }

void CEngine::StartMovie(const char* fileName) {
  DestroyMovie();  // a second MOVIE replaces the first without resuming the script
  movie = std::make_unique<CMoviePlayer>();
  // A file without playable video is started all the same: it shows nothing and waits for the
  // player's key or click like any movie.
  movie->Open(fileName);
  movie->SetNotify(MsgMovieEvent);
  // The sound track plays on the sound system's device; without one the movie is silent.
  CSoundSystem* sound = game ? game->sound.get() : nullptr;
  if (sound && sound->IsAvailable()) movie->SetSoundDevice(GetAudioDevice());
  movie->Start();
}

void CEngine::DestroyMovie() {
  if (!movie) return;
  std::unique_ptr<CMoviePlayer> player = std::move(movie);
  player->Close();
}

void CEngine::EndMovie() {
  if (!movie) return;
  DestroyMovie();
  // The movie covered the whole window: the game screen comes back in full.
  PaintScreen();
}

bool CEngine::MovieEvents() { return movie && !movie->HandleEvents(); }

void CEngine::MovieTick() {
  if (movie) movie->Advance(static_cast<int>(CMMTimer::kPeriodMs));
}

void CEngine::ToggleFullScreen() {
  if (display) {
    display->ToggleScreenMode();
  } else {
    SetMainWindowFullScreen(!MainWindowFullScreen());
  }
  const bool full = display ? display->fullScreen != 0 : MainWindowFullScreen();
  playerScreenMode = full ? 1 : 0;
  if (game) game->systemMemory.AssignInt("full", full ? 1 : 0);
  PaintScreen();
}

int CEngine::RunMessageLoop() {
  bool signalTaken = false;
  for (;;) {
    // SIGINT and SIGTERM: the shutdown of a confirmed quit, without the question.
    if (QuitSignalled() && !signalTaken) {
      signalTaken = true;
      report->Notice("ending on a signal");
      if (!game && !MainWindowExists()) return 0;
      if (MoviePlaying()) EndMovie();
      ShutDownAndDestroyWindow();
      continue;
    }
    PumpWindowEvents();
    SMessage m;
    if (PeekMessage(m)) {
      if (m.id == kWmQuit) return static_cast<int>(m.wParam);
      WindowProc(m.id, m.wParam, m.lParam);
      continue;
    }
    // Idle: sleep until the window system has an event or the timer posts (at most 100 ms).
    WaitForWindowEvents(100);
  }
}

std::string CEngine::EngineStateJson() const {
  return game || lastEngineState.empty() ? ::EngineStateJson(game.get()) : lastEngineState;
}

SEntryDumpState CEngine::EntryState() const {
  if (!game || !game->textEntry) return lastEntryState;
  SEntryDumpState s;
  s.shown = game->textEntry->Shown();
  s.text = game->textEntry->Text();
  if (game->nameDialog) {
    s.dialogOpen = game->nameDialog->IsOpen();
    s.dialogText = game->nameDialog->Text();
  }
  return s;
}
