#include "app/Shell.h"

#include <memory>

#include "app/MovieBinding.h"
#include "app/ShellServices.h"
#include "app/SoundBinding.h"
#include "app/StateDump.h"
#include "app/TextEntryBinding.h"
#include "app/WindowProc.h"
#include "platform/Display.h"
#include "platform/Instance.h"
#include "platform/InputState.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/MouseCapture.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/WindowsVersion.h"
#include "layers/Layer.h"
#include "resources/Archive.h"
#include "resources/WriterLeftovers.h"
#include "script/EngineHooks.h"
#include "script/GameSystem.h"
#include "script/SystemMemory.h"
#include "services/Backlog.h"
#include "services/SaveLoad.h"
#include "services/SystemModes.h"
#include "sound/SoundSystem.h"
#include "syscheck/DirectX.h"

const char kMutexName[] = "__velmora__";
const char kWindowClass[] = "velmora";
const char kMainArchive[] = "scx.arc";
const char kStartScript[] = "scx\\init_system.scx";

bool exitConfirmOpen = false;
bool mouseBusy = false;
bool skipKeyHeld = false;

namespace {

CGameSystem* g_game = nullptr;
// The 50 layers of the engine object's slots 1..50, made with it and destroyed with it.
std::unique_ptr<CLayer> g_layers[CGameSystem::kLayerSlots];
CInputState g_input;
bool g_shutdownDeferred = false;

// "Window生成に失敗" (window creation failed)
const char kTextWindowFailed[] = "Window\x90\xb6\x90\xac\x82\xc9\x8e\xb8\x94\x73";

void InstallEngineHooks() {
  SEngineHooks& hooks = EngineHooks();
  hooks.endInputWait = [](CGameSystem& game) { ShellServices().endInputWait(game); };
  hooks.setTimerMessage = [](uint32_t message) {
    if (CMMTimer* timer = MainTimer()) timer->SetMessage(message);
  };
  // Before the window exists its handle is null: a message sent to it goes nowhere.
  hooks.sendToMainWindow = [](uint32_t id, uintptr_t wParam) {
    if (MainWindowExists()) SendMessage(id, wParam, 0);
  };
  hooks.createDisplay = [] {
    int width = 0, height = 0;
    bool full = false;
    if (const CSystemMemory* system = SystemMemory()) {
      ClientSizeFromSettings(system->GetInt("winx"), system->GetInt("winy"), width, height);
      full = system->GetInt("full") != 0;
    } else {
      ClientSizeFromSettings(0, 0, width, height);
    }
    CreateDisplay(width, height, full);
  };
  hooks.acceptDroppedFiles = [] { AcceptDroppedFiles(true); };
  hooks.registerScreenRegion = [](CGameSystem&) {
    ShellInput().SetRegion(1, SRegionRect{0, 0, 800, 600}, 1);
  };
  hooks.windowsVersionCode = [] { return static_cast<int32_t>(WindowsVersionCode()); };
  hooks.directXMajor = [] { return static_cast<int32_t>(DirectXMajor()); };
  hooks.tickCount = [] { return GetTickCount(); };
  hooks.localTime = [] {
    SDateTime now;
    GetLocalTime(now);
    SLocalTime t;
    t.year = now.year;
    t.month = now.month;
    t.day = now.day;
    t.hour = now.hour;
    t.minute = now.minute;
    return t;
  };
}

void ClientSizeOfSettings(int& width, int& height) {
  const CSystemMemory* system = SystemMemory();
  ClientSizeFromSettings(system ? system->GetInt("winx") : 0, system ? system->GetInt("winy") : 0,
                         width, height);
}

}  // namespace

CGameSystem* ShellGame() { return g_game; }
namespace {

// The input state belongs in the engine object; until it has its place there, the shell keeps it.
template <class TGame>
CInputState& InputOf(TGame* game) {
  if constexpr (requires { game->input; }) {
    if (game) return game->input;
  }
  return g_input;
}

}  // namespace

CInputState& ShellInput() { return InputOf(g_game); }

bool EnsureSingleInstance() {
  switch (AcquireInstanceLock(kMutexName)) {
    case InstanceFirst:
      return true;
    case InstanceOther:  // the other copy has been asked to show its window
    case InstanceFailed:
    default:
      return false;
  }
}

void CreateEngine() {
  // Saves killed before their temporary file replaced them leave it in the game folder.
  RemoveWriterLeftoversIn(".");
  CreateSystemMemory();
  // The system data file name starts empty: nothing is written until a script names one.
  ClearSystemDataName();
  InstallSystemDataWriter();
  ClearMounts();
  InstallEngineHooks();
  InstallSoundBinding();
  g_input.Reset();
  g_game = new CGameSystem;
  for (int slot = 1; slot < CGameSystem::kLayerSlots; ++slot) {
    g_layers[slot] = std::make_unique<CLayer>(slot);
    g_game->layers[slot] = g_layers[slot].get();
  }
  SetModesInput(&ShellInput());
  MountArchive(kMainArchive);  // without it every file is looked for on disk
  g_game->LoadMainScript(kStartScript);
  // The main window does not exist yet.
  g_game->RunScript();
}

void StartServices() {
  CBacklog* backlog = new CBacklog;
  SetMainBacklog(backlog);
  SetMainMouseCapture(new CMouseCapture);
  // The backlog's three layers: 9 MESWIN, 10 NAMEWIN, 12 WAITICON.
  backlog->Attach(g_game);
  backlog->LoadMaleSpeakers(kMaleSpeakersFile);  // speakers.txt of the game; none without it
  CMMTimer* timer = new CMMTimer;
  timer->Setup(CMMTimer::kResolutionMs);
  // The start script is still between its two runs until WM_USER continues it: like any run
  // of commands it gets no tick meanwhile, or a tick arriving before WM_USER (showing the window
  // can take longer than 40 ms) would end its first wait and WM_USER would then skip the next
  // one. The run that WM_USER starts sets the message to WM_TIMER when it returns.
  timer->SetMessage(0);
  timer->Start(CMMTimer::kPeriodMs);
  SetMainTimer(timer);
  if (CSystemMemory* system = SystemMemory()) {
    system->Assign("auto", "0");  // auto-read off
    system->ClearFlag(90);        // skip off
  }
  CreateTextEntry();
  CreateSnapshotSlots();
}

void StopServices() {
  UnmountAll();
  if (CMMTimer* timer = MainTimer()) {
    SetMainTimer(nullptr);
    timer->Stop();
    delete timer;
  }
  DestroySoundSystem();
  DestroyDisplay();
  if (CBacklog* backlog = MainBacklog()) {
    SetMainBacklog(nullptr);
    delete backlog;
  }
  if (CMouseCapture* capture = MainMouseCapture()) {
    SetMainMouseCapture(nullptr);
    capture->ReleaseIfCaptured();
    delete capture;
  }
  DestroyMoviePlayer();
  DestroyTextEntry();
  DestroySnapshotSlots();
}

void DestroyEngine() {
  WriteSystemData();
  DestroySystemMemory();
  SetModesInput(nullptr);
  delete g_game;
  g_game = nullptr;
  for (std::unique_ptr<CLayer>& layer : g_layers) layer.reset();
}

bool StartUp() {
  CreateEngine();
  // Registering the class cannot fail here; creating the window can.
  int width = 0, height = 0;
  ClientSizeOfSettings(width, height);
  SetWindowProcedure(WindowProc);
  if (!CreateMainWindow(width, height, kWindowClass)) {
    ShowMessageBox(kTextWindowFailed, "error", kMbOk);
    return false;
  }
  // A display created by the start script before the window existed takes effect now.
  if (CDisplay* display = MainDisplay()) {
    if (display->fullScreen) display->SetFullScreenMode();
  }
  if (!CheckDirectX()) return false;
  // COM has no counterpart here.
  StartServices();
  ShowMainWindow();
  PostMessage(kWmUser, 0, 0);
  return true;
}

void RunInterpreter() {
  CGameSystem* game = g_game;
  if (!game || game->IsRunning()) return;
  game->RunScript();
  if (g_shutdownDeferred) {
    g_shutdownDeferred = false;
    ShutDownAndDestroyWindow();
  }
}

void ShutDownAndDestroyWindow() {
  // The player confirmed an exit asked for by a command: the engine is destroyed only once
  // the interpreter that executed the command has returned.
  if (g_game && g_game->IsRunning()) {
    g_shutdownDeferred = true;
    return;
  }
  KeepEngineStateForDump();
  StopServices();
  DestroyEngine();
  if (MainWindowExists()) {
    SendMessage(kWmDestroy);
    DestroyMainWindow();
  }
}

int RunMessageLoop() {
  for (;;) {
    PumpWindowEvents();
    SMessage m;
    if (PeekMessage(m)) {
      if (m.id == kWmQuit) return static_cast<int>(m.wParam);
      WindowProc(m.id, m.wParam, m.lParam);
      continue;
    }
    // Idle: wait up to 10 ms, waking early when the timer posts.
    WaitMessage(10);
  }
}
