// The explorer's driver. Its engine is a CGameSystem with the engine's command table and the
// explorer's services: no window, the virtual clock, movies over at once, message boxes answered
// by their defaults and recorded. It plays from the start script, clicks every message wait
// away at once and branches at every choice: the state at the choice (the snapshot, the system
// memory, the text register, the sound channels) is kept and each option is taken from it in
// turn. States already seen end a branch, so a story that loops back ends.
#include "app/ExploreRun.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "app/Commands.h"
#include "app/Engine.h"
#include "app/ExploreOptions.h"
#include "app/ExploreState.h"
#include "app/Shell.h"
#include "explore/ExploreRecorder.h"
#include "explore/TextFit.h"
#include "layers/Layer.h"
#include "layers/MessageWindow.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Process.h"
#include "platform/Report.h"
#include "platform/Sjis.h"
#include "platform/Timer.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/AudioVirtualOutput.h"
#include "platform/headless/HeadlessDriver.h"
#include "resources/Archive.h"
#include "resources/FileLookup.h"
#include "script/Backlog.h"
#include "script/CommandIds.h"
#include "script/CommandInfo.h"
#include "script/CommandsTextEntry.h"
#include "script/GameScripts.h"
#include "script/GameSystem.h"
#include "script/StringMap.h"
#include "services/GameStep.h"
#include "services/SystemModes.h"

namespace {

constexpr int kTickMs = int(CMMTimer::kPeriodMs);

// Thrown out of the interpreter when a branch has to stop where it stands.
struct SBranchStop {
  EProblemKind kind;
  std::string message;
};

// What the explorer keeps beside each state: its place in the set of states seen.
constexpr int64_t kSeenStateBytes = 48;

// Where the branch being played stands.
struct SBranch {
  ChoicePath path;
  int64_t ticks = 0;
  int64_t quietTicks = 0;  // since the last message line
  SScene scene;
  std::string option;      // the option just taken, until the scene changes
};

// The whole state at a choice, and where its branch stood. It counts itself in the memory the
// explorer keeps while it lives.
struct SKeptState {
  explicit SKeptState(int64_t& keptBytes) : kept(keptBytes) {}
  ~SKeptState() { kept -= bytes; }
  SKeptState(const SKeptState&) = delete;
  SKeptState& operator=(const SKeptState&) = delete;

  void Count() {
    bytes = int64_t(sizeof(SKeptState) + game.Bytes());
    for (const std::string& option : branch.path) bytes += int64_t(sizeof(std::string) + option.capacity());
    bytes += int64_t(branch.scene.file.capacity() + branch.scene.label.capacity() + branch.option.capacity());
    kept += bytes;
  }

  SKeptGame game;
  SBranch branch;
  uint64_t key = 0;
  int64_t& kept;
  int64_t bytes = 0;
};

struct SPending {
  std::shared_ptr<const SKeptState> state;
  SExploreOption option;
};

int64_t PendingBytes(const SPending& pending) {
  return int64_t(sizeof(SPending) + pending.option.text.capacity());
}

// A save the explorer makes is written nowhere, and it starts no other program.
int CommandNothing(CGameSystem&) { return kWaitRun; }

class CExplorer : public CStepHost {
 public:
  CExplorer(const SExploreOptions& explore, SExploreReport& out);
  ~CExplorer() override;
  void Explore();

  // The game step's interpreter: the explorer's own bounds around it.
  bool RunInterpreter(CGameSystem&) override {
    Run();
    return true;
  }

 private:
  SEngineServices Services();
  void CommandStarting(CGameSystem& g);
  void MessageLine(CGameSystem& g);
  void SoundFile(const SCommandInfo& info, const CommandParams& p);
  const SScene& CurrentScene();
  std::string FileName(const char* sjis) const;

  // Runs fn with the interpreter's stops caught; false when the branch ended there.
  bool Step(const std::function<void()>& fn);
  void Run();
  void ThrowOnFatalError();
  void Tick();
  bool Click(int x, int y);  // inside Step; true when the interpreter ran
  void RecordBoxes();

  void Boot();
  void PlayBranch();
  bool PlayWait();  // false: the branch ended
  void Branch(const std::vector<SExploreOption>& options);
  void Restore(const SKeptState& kept);
  void Take(const SExploreOption& option);
  bool AnswerNameDialog();

  // The bounds: true (and said in the report) once the states or the memory kept reach theirs.
  bool BoundReached();
  bool Stopped() const { return report.stateLimitReached || report.memoryLimitReached; }
  int64_t KeptBytes() const { return keptBytes + report.statesExplored * kSeenStateBytes; }
  // Breadth first turns to the newest branches once the bounds cannot hold what is still open.
  bool BoundNears() const;
  bool NewestFirst() const { return options.depthFirst || deepened; }
  void ReportCut();

  void Ending(const char* how);
  void Problem(EProblemKind kind, const std::string& message);
  void ClosePassage();
  void Progress();

  const SExploreOptions& options;
  SExploreReport& report;
  CExploreRecorder recorder;
  std::map<std::string, std::string> scriptNames;  // key → the catalogue's name
  CCommandTable commands;
  std::unique_ptr<CAudioVirtualOutput> audio;
  std::unique_ptr<CGameSystem> game;
  CGameStep step{*this};  // ticks and clicks enter the game as a player's do
  int64_t keptBytes = 0;  // the kept states and the pending options (before them: they count down in it)
  // Breadth first: played in the order they were found, the shortest paths first. Depth first:
  // the newest first, so a branch is played to its end before its neighbours.
  std::deque<SPending> pending;
  std::vector<SMessageBoxRecord> boxes;  // shown since the last step
  SBranch branch;
  uint32_t clockMs = 0;
  int64_t commandsThisRun = 0;
  std::chrono::steady_clock::time_point runStart;  // of the interpreter's current run
  bool exitRequested = false;
  uint64_t lastKey = 0;
  bool ranSinceKey = true;
  bool deepened = false;  // breadth first, turned to the newest branches as a bound neared
  struct {
    bool valid = false;
    std::string file, label;  // the script's own names (Shift-JIS)
    SScene scene;             // and the scene they name
  } sceneCache;
  std::chrono::steady_clock::time_point lastProgress;
};

CExplorer::CExplorer(const SExploreOptions& explore, SExploreReport& out)
    : options(explore), report(out), recorder(out), lastProgress(std::chrono::steady_clock::now()) {
  for (const std::string& name : report.catalogue.scripts) scriptNames[CGameScripts::Key(name)] = name;
  RegisterEngineCommands(commands);
  for (int32_t id = 0; id < kCommandIdCount; id++)
    if (FindCommandInfo(id)->explore == kExploreSkipped) commands.Replace(id, CommandNothing);
  SPlatformOptions platform;
  platform.startTime = options.startTime;
  StartPlatform(kHeadlessDriver, platform);
  SetMessageBoxBackEnd([this](const SMessageBoxRecord& box) {
    boxes.push_back(box);
    return DefaultAnswer(box.style);
  });
  // A fatal script error ends the branch, not the process.
  SetExitHandler([](int) { throw SBranchStop{EProblemKind::FatalError, ""}; });
  audio = std::make_unique<CAudioVirtualOutput>();
}

CExplorer::~CExplorer() {
  if (game) {
    game->soundCommands.Attach(nullptr);
    game->sound.reset();
    game.reset();
  }
  audio.reset();
  UnmountAll();
  SetExitHandler(nullptr);
  SetMessageBoxBackEnd({});
  ClearMessages();
}

SEngineServices CExplorer::Services() {
  SEngineServices s;
  s.screenMode = [](int32_t) { return -1; };
  s.startMovie = [](const char*) {};  // the movie is over at once
  s.directXMajor = [] { return int32_t(9); };
  s.tickCount = [this] { return clockMs; };
  s.localTime = [this] { return options.startTime; };
  s.commandStarting = [this](CGameSystem& g) { CommandStarting(g); };
  return s;
}

std::string CExplorer::FileName(const char* sjis) const {
  const std::string utf8 = SjisToUtf8(sjis);
  auto it = scriptNames.find(CGameScripts::Key(utf8));
  return it == scriptNames.end() ? utf8 : it->second;
}

// The script file and the label last passed in it (the label before the current command). Every
// command asks: the names are converted only when the file or the label is another.
const SScene& CExplorer::CurrentScene() {
  const CScenario& s = *game->scenario;
  const ScriptFrame& frame = s.CurrentFrame();
  int32_t best = -1;
  const LabelEntry* last = nullptr;
  for (int i = 0; i < CScenario::kLabelCount; i++) {
    const LabelEntry& label = s.Label(i);
    if (label.command < 0 || label.command > frame.command || label.command <= best) continue;
    best = label.command;
    last = &label;
  }
  const std::string_view file(frame.fileName, strnlen(frame.fileName, sizeof frame.fileName));
  const std::string_view label =
      last ? std::string_view(last->name, strnlen(last->name, sizeof last->name)) : std::string_view();
  if (!sceneCache.valid || file != sceneCache.file || label != sceneCache.label) {
    sceneCache.file = file;
    sceneCache.label = label;
    sceneCache.scene.file = FileName(sceneCache.file.c_str());
    sceneCache.scene.label = SjisToUtf8(sceneCache.label);
    sceneCache.valid = true;
  }
  return sceneCache.scene;
}

void CExplorer::CommandStarting(CGameSystem& g) {
  if (++commandsThisRun > options.commandsWithoutWait)
    throw SBranchStop{EProblemKind::Watchdog,
                      std::to_string(options.commandsWithoutWait) + " commands ran without a wait (a script loop)"};
  // Slow commands (a jump through a megabyte-long line) never reach the count: time bounds too.
  const auto now = std::chrono::steady_clock::now();
  if (commandsThisRun == 1) runStart = now;
  if (options.secondsWithoutWait > 0 &&
      std::chrono::duration<double>(now - runStart).count() >= options.secondsWithoutWait) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", options.secondsWithoutWait);
    throw SBranchStop{EProblemKind::Watchdog,
                      std::string("the script ran ") + seconds + " s without a wait (a slow script loop)"};
  }
  // The explorer never writes the game's system data file: the name READSYSDAT gave is
  // forgotten before the next command could write it.
  g.systemDataName[0] = 0;
  const SScene& scene = CurrentScene();
  if (!(scene == branch.scene)) {
    recorder.Passage(branch.scene, scene, branch.option);
    branch.option.clear();
    branch.scene = scene;
  }
  const SCommandInfo* info = FindCommandInfo(g.Params().commandId);
  if (!info) return;
  if (info->explore == kExploreEnds) exitRequested = true;
  if (info->explore == kExploreLine) MessageLine(g);
  SoundFile(*info, g.Params());
}

// The file a sound command starts, looked up as the sound commands look it up: they play
// nothing, and say nothing, when it is not there.
void CExplorer::SoundFile(const SCommandInfo& info, const CommandParams& p) {
  if (info.string == kFileChannelSound) {
    if (p.string[0] && !FileExists(p.string)) Problem(EProblemKind::MissingSound, SjisToUtf8(p.string));
    return;
  }
  int channel = -1;
  switch (info.bracket) {
    case kFileChannelNumbered: channel = p.target1; break;
    case kFileMusicNumbered: channel = kChannelMusic; break;
    case kFileEffectNumbered: channel = kChannelEffects; break;
    default: return;
  }
  if (channel < 0 || channel >= kSoundChannels || p.number < 0) return;
  const std::string name = CSoundCommands::NumberedFileName(channel, p.number);
  if (!name.empty() && FileExists(name.c_str())) return;
  char music[64];
  std::snprintf(music, sizeof music, "bgm\\m%02d.wav, bgm\\m%02d.ogg", int(p.number), int(p.number));
  Problem(EProblemKind::MissingSound, name.empty() ? std::string(music) : SjisToUtf8(name));
}

void CExplorer::MessageLine(CGameSystem& g) {
  const ScriptFrame& frame = g.scenario->CurrentFrame();
  const int32_t line = report.catalogue.Find(SjisToUtf8(frame.fileName), frame.command);
  branch.quietTicks = 0;
  if (line < 0) return;
  recorder.LineReached(line);
  const CommandParams& p = g.Params();
  if (p.string[0] && !FileExists(ExpandPathMacros(g.maps.aliases, p.string).c_str())) recorder.MissingVoice(line, branch.path);
  const CLayer* layer = g.backlog && g.backlog->window.messageLayer ? g.backlog->window.messageLayer
                                                                    : g.layers[kLayerMesWin];
  SOverflow overflow;
  if (layer && recorder.ShouldCheckFit(line) && TextOverflows(*layer, p.body, &overflow)) {
    overflow.catalogueLine = line;
    recorder.Overflow(overflow);
  }
}

void CExplorer::Run() {
  commandsThisRun = 0;
  ranSinceKey = true;
  game->RunScript();
  ThrowOnFatalError();
}

// An unknown command or label ends the branch, not the process.
void CExplorer::ThrowOnFatalError() {
  if (!game->scenario->FatalError()) return;
  game->scenario->ClearFatalError();
  throw SBranchStop{EProblemKind::FatalError, ""};
}

void CExplorer::RecordBoxes() {
  for (const SMessageBoxRecord& box : boxes) {
    std::string text = SjisToUtf8(box.caption);
    text += (text.empty() ? "" : ": ") + SjisToUtf8(box.text);
    Problem(EProblemKind::MessageBox, text);
  }
  boxes.clear();
}

bool CExplorer::Step(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const SBranchStop& stop) {
    SBranchStop problem = stop;
    // A fatal error shows its box first: the box says what it was.
    if (problem.kind == EProblemKind::FatalError && !boxes.empty()) {
      const SMessageBoxRecord box = boxes.back();
      boxes.pop_back();
      problem.message = SjisToUtf8(box.caption) + ": " + SjisToUtf8(box.text);
    }
    RecordBoxes();
    Problem(problem.kind, problem.message);
    return false;
  }
  RecordBoxes();
  return true;
}

void CExplorer::Tick() {
  clockMs += kTickMs;
  ++branch.ticks;
  ++branch.quietTicks;
  step.DeliverTick(*game, kTickMs);
}

// The pointer moved there, pressed and released, as a player's click.
bool CExplorer::Click(int x, int y) {
  const bool before = ranSinceKey;
  ranSinceKey = false;
  step.Click(*game, x, y);
  const bool ran = ranSinceKey;
  ranSinceKey = before || ran;
  return ran;
}

void CExplorer::Boot() {
  ClearMounts();
  game = std::make_unique<CGameSystem>(&commands, Services());
  game->keepDamagedFiles = false;  // the game's files are only read
  branch = SBranch{};
  branch.scene.file = FileName(kStartScript);
  if (!Step([&] {
        BootGame(*game);  // before the window exists
        ThrowOnFatalError();
        StartGameServices(*game);
        Run();  // the window is shown
      }))
    return;
  PlayBranch();
}

void CExplorer::Explore() {
  Boot();
  while (!pending.empty() && !Stopped()) {
    if (!NewestFirst() && BoundNears()) {
      deepened = true;
      report.deepenedAt = report.statesExplored;
    }
    SPending next = std::move(NewestFirst() ? pending.back() : pending.front());
    if (NewestFirst())
      pending.pop_back();
    else
      pending.pop_front();
    keptBytes -= PendingBytes(next);
    Restore(*next.state);
    Take(next.option);
  }
  ReportCut();
}

// The branches still open when a bound stopped the exploration, by the scene of their choice,
// each with the shortest path that leads to one of them.
void CExplorer::ReportCut() {
  if (!Stopped()) return;
  std::map<SScene, size_t> at;
  for (const SPending& open : pending) {
    const SBranch& where = open.state->branch;
    auto [it, added] = at.emplace(where.scene, report.cut.size());
    if (added) report.cut.push_back(SCutBranches{where.scene, 0, {}});
    SCutBranches& cut = report.cut[it->second];
    if (cut.branches++ == 0 || where.path.size() + 1 < cut.path.size()) {
      cut.path = where.path;
      cut.path.push_back(open.option.text);
    }
  }
}

void CExplorer::Restore(const SKeptState& kept) {
  RestoreGame(*game, kept.game);
  branch = kept.branch;
  lastKey = kept.key;
  ranSinceKey = false;
  exitRequested = false;
  boxes.clear();
}

void CExplorer::Take(const SExploreOption& option) {
  branch.path.push_back(option.text);
  branch.option = option.text;
  if (Step([&] { Click(option.x, option.y); }))
    PlayBranch();
  else
    ClosePassage();
}

void CExplorer::Branch(const std::vector<SExploreOption>& choices) {
  auto kept = std::make_shared<SKeptState>(keptBytes);
  KeepGame(*game, &kept->game);
  kept->branch = branch;
  kept->key = lastKey;
  kept->Count();
  // Depth first takes the last one pushed first: the options go in backwards, so that they are
  // still taken in the order they are offered.
  for (size_t i = 0; i < choices.size(); i++) {
    const SExploreOption& option = choices[NewestFirst() ? choices.size() - 1 - i : i];
    pending.push_back(SPending{kept, option});
    keptBytes += PendingBytes(pending.back());
  }
}

bool CExplorer::AnswerNameDialog() {
  CNameDialog& dialog = *game->nameDialog;
  if (options.nameGiven) {
    for (size_t n = dialog.Text().size() + 1; n-- > 0 && !dialog.Text().empty();) dialog.KeyDown(kVkBack);
    dialog.TypeText(options.name);
  }
  if (dialog.KeyDown(kVkReturn) == NameKeyDone) {
    CompleteNameEntry(*game);
    Run();
  }
  return !dialog.IsOpen();
}

void CExplorer::PlayBranch() {
  while (!Stopped() && PlayWait()) {
  }
  ClosePassage();
}

bool CExplorer::BoundReached() {
  if (options.maxStates > 0 && report.statesExplored >= options.maxStates) report.stateLimitReached = true;
  if (!report.stateLimitReached && options.maxMemoryMb > 0 && KeptBytes() >= options.maxMemoryMb * 1024 * 1024)
    report.memoryLimitReached = true;
  return Stopped();
}

// The bound of states nears when the branches still open outnumber the states left (each of
// them is one state at least), the bound of memory at three quarters of it. Played the newest
// first, the open branches take little more memory, and the deepest paths reach their endings
// before a bound stops the exploration.
bool CExplorer::BoundNears() const {
  if (options.maxStates > 0 && report.statesExplored + int64_t(pending.size()) >= options.maxStates) return true;
  return options.maxMemoryMb > 0 && KeptBytes() * 4 >= options.maxMemoryMb * 1024 * 1024 * 3;
}

// One move of the branch: a wait answered or a tick. False when the branch is over.
bool CExplorer::PlayWait() {
  ClearMessages();  // nothing handles them: EXIT's close is seen as the command runs
  CGameSystem& g = *game;
  if (exitRequested) {
    Ending("EXIT");
    return false;
  }
  if (g.waitKind == kWaitScriptEnd) {
    Ending("END");
    return false;
  }
  if (g.waitKind == kWaitNone) {
    Problem(EProblemKind::Watchdog, "the script runs out of commands without END or EXIT (a dead end)");
    return false;
  }
  if (g.nameDialog && g.nameDialog->IsOpen()) {
    bool answered = false;
    if (!Step([&] { answered = AnswerNameDialog(); })) return false;
    if (!answered) Problem(EProblemKind::Watchdog, "the name dialog does not take the text");
    return answered;
  }
  if (g.waitKind == kWaitMovie) return Step([&] { Run(); });  // the movie is skipped
  const bool choice = g.waitKind == kWaitChoice && g.waitingForInput;
  const bool input = (g.waitKind == kWaitMessage || g.waitKind == kWaitClickOrTime) && g.waitingForInput;
  if (choice || input) {
    const std::vector<SExploreOption> offered = choice ? ChoiceOptions(g) : ButtonOptions(g);
    const uint64_t key = GameStateKey(g, offered);
    const bool newWait = ranSinceKey || key != lastKey;
    if (newWait) {
      lastKey = key;
      ranSinceKey = false;
      if (BoundReached()) return false;
      if (!recorder.FirstVisit(key)) return false;  // played before
      Progress();
      if (g.textEntry && g.textEntry->Shown() && options.nameGiven) {
        std::string sjis;
        if (TryUtf8ToSjis(options.name, sjis)) g.textEntry->SetText(sjis.c_str());
      }
      if (!offered.empty()) {
        ClosePassage();
        Branch(offered);
        return false;
      }
      if (choice) {
        Problem(EProblemKind::Watchdog, "a choice waits with no option to take");
        return false;
      }
      if (g.textEntry && g.textEntry->Focused()) {
        return Step([&] {
          ReportEntryReturn(*game);
          Run();
        });
      }
    }
    if (input) {
      bool ran = false;
      int x = 0, y = 0;
      FreePoint(g, x, y);
      // A click on a line still being printed completes it; the next one ends the wait.
      if (!Step([&] { ran = Click(x, y) || Click(x, y); })) return false;
      if (ran) return true;
    }
  }
  if (!Step([&] { Tick(); })) return false;
  if (branch.quietTicks >= options.quietTicks) {
    Problem(EProblemKind::Watchdog, std::to_string(options.quietTicks) + " ticks without a new line");
    return false;
  }
  return true;
}

void CExplorer::ClosePassage() {
  // An option that led on within its scene still shows on the picture.
  if (!branch.option.empty()) recorder.Passage(branch.scene, branch.scene, branch.option);
  branch.option.clear();
}

void CExplorer::Ending(const char* how) {
  ClosePassage();
  recorder.Ending(branch.scene, how, branch.path, branch.ticks);
}

void CExplorer::Problem(EProblemKind kind, const std::string& text) {
  // One line: a box's text may break where the box did.
  std::string message;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') c = ' ';
    if (c == ' ' && !message.empty() && message.back() == ' ') continue;
    message += c;
  }
  int32_t line = 0;
  if (game && game->scenario) {
    const ScriptFrame& frame = game->scenario->CurrentFrame();
    if (frame.command >= 0 && frame.length > 0) line = game->scenario->LineOfOffset(frame.position);
  }
  recorder.Problem(kind, message, branch.scene, line, branch.path, branch.option);
}

void CExplorer::Progress() {
  if (!options.progress) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastProgress < std::chrono::seconds(1)) return;
  lastProgress = now;
  options.progress->Notice("exploring: %lld states, %zu branches open, %zu of %zu lines reached",
                           static_cast<long long>(report.statesExplored), pending.size(), recorder.LinesReached(),
                           report.catalogue.lines.size());
}

}  // namespace

void ExploreGame(const char* gameDir, const SExploreOptions& options, SExploreReport* report) {
  CGameFolderScope folder(gameDir);
  report->maxStates = options.maxStates;
  report->maxMemoryMb = options.maxMemoryMb;
  if (!folder.Entered()) return;
  CheckGameArchives([&](const std::string& archive, const std::string& message) {
    report->problems.push_back(SProblem{EProblemKind::DamagedArchive, message, SScene{archive, ""}, 0, {}, ""});
  });
  CExplorer explorer(options, *report);
  explorer.Explore();
}
