// Save files from arbitrary bytes: the snapshot is parsed, and when it parses it is restored
// (state, layers and variables; the script position only names files, which are read from
// disk, so it is left out) into an engine object with its 50 layers.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "layers/Layer.h"
#include "platform/MessageBox.h"
#include "script/GameSystem.h"
#include "services/SaveLoad.h"

namespace {

// The engine object comes with its 50 layers.
struct SEngine {
  CGameSystem game;
  SEngine() { SetMessageBoxBackEnd([](const SMessageBoxRecord&) { return kIdCancel; }); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SEngine* engine = new SEngine;
  if (size > (1u << 22)) return 0;
  SSnapshotView view;
  if (!ParseSnapshot(data, uint32_t(size), view)) return 0;
  RestoreSnapshot(engine->game, data, uint32_t(size), false, true, true);
  ClearMessageBoxHistory();
  return 0;
}
