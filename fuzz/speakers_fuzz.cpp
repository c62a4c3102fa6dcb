// speakers.txt from arbitrary bytes: at most five names, each within its field and found again
// by IsMale.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "script/MaleSpeakers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMaleSpeakers speakers;
  speakers.Parse(reinterpret_cast<const char*>(data), size);
  if (speakers.Count() < 0 || speakers.Count() > CMaleSpeakers::kMaxSpeakers) std::abort();
  for (int i = 0; i < speakers.Count(); ++i) {
    const char* name = speakers.Name(i);
    const size_t length = strnlen(name, CMaleSpeakers::kNameSize);
    if (length == 0 || length >= CMaleSpeakers::kNameSize) std::abort();
    if (!speakers.IsMale(name)) std::abort();
  }
  return 0;
}
