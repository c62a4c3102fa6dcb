// Drive-file parser: no input reads out of bounds, hangs or yields a directive outside its ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/DriveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<SDirective> directives;
  std::string error;
  if (ParseDriveText(text, directives, error)) {
    for (const SDirective& d : directives) {
      if (d.x < -32768 || d.x > 32767 || d.y < -32768 || d.y > 32767 || d.count < 0) std::abort();
      if ((d.kind == DirectiveKey || d.kind == DirectiveKeyDown || d.kind == DirectiveKeyUp) &&
          (d.key < 1 || d.key > 255)) {
        std::abort();
      }
    }
  } else if (error.empty()) {
    std::abort();  // a refusal always names its line
  }
  return 0;
}
