// Arbitrary text as a bracket expression, in a work memory with a few variables and flags.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/MessageBox.h"
#include "script/WorkMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool setup = [] {
    SetMessageBoxBackEnd([](const SMessageBoxRecord&) { return int(kIdOk); });
    return true;
  }();
  (void)setup;
  ClearMessageBoxHistory();
  CWorkMemory memory;
  memory.Assign("a", "5");
  memory.Assign("b", "-7");
  memory.SetFlag(100);
  const std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated copy
  memory.Evaluate(text.c_str());
  return 0;
}
