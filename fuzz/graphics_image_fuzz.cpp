// Decodes arbitrary bytes as a picture, into a new surface and into an existing one, at the
// plain and at a zoomed size chosen by the first input byte.
#include <cstddef>
#include <cstdint>

#include "graphics/ImageLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t zooms[] = {100, 50, 1, 99, 150, 0, -20, 255};
  const int32_t zoom = zooms[data[0] % 8];
  const uint8_t* bytes = data + 1;
  const size_t length = size - 1;
  CSurface fresh;
  if (DecodeImage(fresh, bytes, length, zoom)) {
    volatile uint32_t sink = fresh.Pixels()[fresh.PixelCount() - 1];
    (void)sink;
  }
  CSurface existing;
  existing.Create(13, 7);
  existing.Fill(0x12345678);
  DecodeImage(existing, bytes, length, zoom);
  return 0;
}
