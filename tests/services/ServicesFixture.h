#pragma once
// An engine as the shell holds it, without a window: the engine object with its system memory,
// 50 layers, input state and backlog, and the engine's command table. Scripts are
// written (UTF-8 here, Shift-JIS on disk) into a scratch game directory, which is the current
// directory while a test runs.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "layers/Layer.h"
#include "script/InputState.h"
#include "script/GameSystem.h"
#include "script/Backlog.h"
#include "services/GameStep.h"
#include "TestEngine.h"

// The step's host of a test: no window; the interpreter runs and is counted.
class CCountingStepHost : public CStepHost {
 public:
  bool RunInterpreter(CGameSystem& game) override {
    game.RunScript();
    ++runs;
    return true;
  }
  int runs = 0;
};

class CServicesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes scx\<name> from UTF-8 lines, CR LF ended, as Shift-JIS.
  void Script(const std::string& name, std::initializer_list<const char*> lines);
  void WriteFile(const std::string& relative, const std::string& bytes);
  // Loads scx\<name> as the main script and runs it to its first wait.
  void Start(const std::string& name);
  // One timer tick as every front end delivers it; true when the interpreter ran.
  bool Tick();
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }
  // A player's left click / right click at a point (a move, a press, a release); true when the
  // interpreter ran.
  bool Click(int x = 400, int y = 300);
  bool RightClick(int x = 400, int y = 300);
  // Runs the interpreter as the window procedure does after a handler said so.
  void Run() { game->RunScript(); }

  void SetSystem(const char* name, int value);
  int SystemValue(const char* name) const;
  bool SystemFlag(int flag) const;
  int Var(const char* name) const { return game->workMemory.GetInt(name); }
  // The index of the current command of the current script frame.
  int CommandIndex() const { return game->scenario->CurrentFrame().command; }
  int CommandId() const { return game->Params().commandId; }
  // The layer of a slot, with a picture of w x h in image k (visible, opaque).
  CLayer& Picture(int slot, int k, int w, int h);

  std::string dir;
  std::string oldDir;
  CTestEngine engine;
  CGameSystem* const game = engine.game.get();
  CCountingStepHost host;
  CGameStep step{host};
  CInputState& input = game->input;
  CBacklog* backlog = nullptr;
};

std::string Sjis(const char* utf8);
std::string Utf8(const char* sjis);
