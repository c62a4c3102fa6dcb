// Any bytes as a style record, then as text laid out and drawn into a small surface.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "graphics/Surface.h"
#include "graphics/TextStyle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CTextStyle style;
  uint32_t consumed = 0;
  if (style.LoadRecord(data, uint32_t(size), &consumed)) {
    if (consumed > size) std::abort();
    // A record read back must write out the same way again.
    uint32_t length = 0;
    auto record = style.SaveRecord(&length);
    CTextStyle again;
    if (!again.LoadRecord(record.get(), length) || std::strcmp(again.Text(), style.Text()) != 0 ||
        again.HasText() != style.HasText() || again.RecordLength() != length) {
      std::abort();
    }
  }
  if (size < 6) return 0;
  CTextStyle drawn;
  drawn.size = uint8_t(data[0] % 48);
  drawn.bold = data[1] & 1;
  drawn.italic = data[1] & 2;
  int first = data[2] % 8;
  int limit = data[3] % 64;
  int x = int(int8_t(data[4])), y = int(int8_t(data[5]));
  std::string_view text(reinterpret_cast<const char*>(data + 6), size - 6);
  drawn.SetText(text);
  CSurface surface;
  surface.Create(64, 32);
  surface.Fill(0);
  int startX = x, startY = y;
  int reached = DrawText(surface, drawn, x, y, first, limit);
  int dx = 0, dy = 0;
  LayoutChar(*drawn.text, drawn.size, reached, dx, dy);
  if (x != startX + dx || y != startY + dy || reached > limit) std::abort();
  TextExtent(drawn);
  return 0;
}
