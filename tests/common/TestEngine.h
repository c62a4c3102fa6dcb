#pragma once
// The engine object as unit tests use it: the command table of the engine's registration list
// and a game made with it (no window, timer or display; the services table is the test's).

#include <memory>
#include <utility>

#include "app/Commands.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"

class CTestEngine {
 public:
  explicit CTestEngine(SEngineServices services = {}) {
    RegisterEngineCommands(commands);
    game = std::make_unique<CGameSystem>(&commands, std::move(services));
  }

  CCommandTable commands;
  std::unique_ptr<CGameSystem> game;
};

// The command table of the engine's registration list, for tests that make their own games
// (filled once; a test that replaces a handler makes its own CTestEngine).
inline const CCommandTable* EngineCommands() {
  static const CCommandTable table = [] {
    CCommandTable t;
    RegisterEngineCommands(t);
    return t;
  }();
  return &table;
}
