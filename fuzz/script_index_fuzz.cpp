// Arbitrary bytes as a script: index them, parse every command in full and by name, and jump
// to every label. An unknown command or label ends the process in the engine; here the exit
// handler turns that into an exception so the run goes on.

#include <cstddef>
#include <cstdint>

#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "script/Scenario.h"
#include "script/WorkMemory.h"

namespace {

struct SExit {};

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  SetMessageBoxBackEnd([](const SMessageBoxRecord&) { return int(kIdOk); });
  SetExitHandler([](int) { throw SExit{}; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  ClearMessageBoxHistory();
  static CScenario scenario;
  CWorkMemory memory;
  memory.Assign("v", "BG");
  memory.Assign("name", "\x82\xA0");
  scenario.workMemory = &memory;
  scenario.SetScriptText("fuzz.scx", data, size);
  const int32_t count = scenario.CurrentFrame().commandCount;
  for (int32_t i = 0; i < count; i++) {
    for (bool full : {true, false}) {
      try {
        scenario.ParseCommand(scenario.CommandOffset(i), full);
      } catch (const SExit&) {
      }
    }
  }
  for (int i = 0; i < CScenario::kLabelCount; i++) {
    if (scenario.Label(i).command < 0) continue;
    try {
      scenario.CallLabel(scenario.Label(i).name);
      scenario.SkipToElse();
      scenario.SkipToEndif();
      scenario.ReturnFromLabel();
    } catch (const SExit&) {
    }
  }
  uint32_t length = 0;
  scenario.SavePosition(&length);
  return 0;
}
