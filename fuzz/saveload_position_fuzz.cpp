// Save files from arbitrary bytes restored with their script position: the frames name script
// files of a small game directory (or files that are missing or no scripts), which are
// reopened and positioned, on top of the state, layers and variables.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "layers/Layer.h"
#include "platform/MessageBox.h"
#include "script/GameSystem.h"
#include "services/SaveLoad.h"

namespace {

struct SEngine {
  CGameSystem game;  // with its 50 layers
  SEngine() {
    char pattern[] = "/tmp/velmora-position-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
    std::filesystem::create_directories("scx");
    std::ofstream("scx/init_system.scx", std::ios::binary) << "/WAIT\r\n#A\r\n/CALL \"scx\\b.scx\" @B\r\n/END\r\n";
    std::ofstream("scx/b.scx", std::ios::binary) << "#B\r\n/SET 'x' [1]\r\n/RETURN\r\n#C\r\n/WAIT [10]\r\n";
    std::ofstream("scx/empty.scx", std::ios::binary);
    std::ofstream("notes.txt", std::ios::binary) << "no script at all \x82\xA0\r\n";
    SetMessageBoxBackEnd([](const SMessageBoxRecord&) { return kIdCancel; });
    game.LoadMainScript("scx\\init_system.scx");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SEngine* engine = new SEngine;
  if (size > (1u << 22)) return 0;
  SSnapshotView view;
  if (!ParseSnapshot(data, uint32_t(size), view)) return 0;
  RestoreSnapshot(engine->game, data, uint32_t(size), true, true, true);
  // Where the restored position stands must be a position the engine can save again.
  uint32_t length = 0;
  if (!engine->game.scenario->SavePosition(&length) || length != CScenario::kPositionRecordSize) std::abort();
  ClearMessageBoxHistory();
  return 0;
}
