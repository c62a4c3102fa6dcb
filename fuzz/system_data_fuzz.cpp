// The system data file image from arbitrary bytes (a shorter input is the front of an image
// whose rest is zero, as the file of a fresh game has): the image is used like the engine uses
// it, and saving it again and loading that gives the very same image.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "script/SystemMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2 * CSystemMemory::kImageSize) return 0;
  std::vector<uint8_t> image(data, data + size);
  if (image.size() < CSystemMemory::kImageSize) image.resize(CSystemMemory::kImageSize, 0);
  CSystemMemory memory;
  if (!memory.LoadImage(image.data(), image.size())) std::abort();
  // Lookups and stores walk the loaded names and values, as the settings screens do.
  const char* names[] = {"speed", "auto", "alpha", "bgm", "", "\x82\xA0"};
  for (const char* name : names) {
    (void)memory.GetInt(name);
    memory.Assign(name, "12");
  }
  for (int32_t flag = -1; flag < 32770; flag += 4093) {
    memory.SetFlag(flag);
    (void)memory.TestFlag(flag);
  }
  std::vector<uint8_t> first(CSystemMemory::kImageSize);
  memory.SaveImage(first.data());
  CSystemMemory again;
  if (!again.LoadImage(first.data(), first.size())) std::abort();  // our own image always loads
  std::vector<uint8_t> second(CSystemMemory::kImageSize);
  again.SaveImage(second.data());
  if (first != second) std::abort();
  return 0;
}
