#include "explore/TextFit.h"

#include <algorithm>

#include "graphics/TextStyle.h"
#include "layers/Layer.h"

bool TextOverflows(const CLayer& layer, std::string_view sjisText, SOverflow* out) {
  const CSurface* area = layer.Image(kLayerTextImage);
  if (!area || area->width <= 0 || area->height <= 0) return false;
  // Line by line: a line feed is never drawn, so it widens no line (0x0A is no trail byte).
  CTextStyle style = layer.style;
  const int32_t size = std::max<int32_t>(style.size, 1);
  int32_t width = 0, lines = 0;
  for (size_t start = 0; start < sjisText.size();) {
    size_t end = sjisText.find('\n', start);
    if (end == std::string_view::npos) end = sjisText.size();
    style.SetText(sjisText.substr(start, end - start));
    const Rect extent = TextExtent(style);
    width = std::max(width, extent.right - extent.left);
    lines++;
    start = end + 1;
  }
  out->layer = layer.id;
  // The text image lies one pixel up and left of the box SETTEXTAREA gave.
  out->area = SAreaRect{area->x + 1, area->y + 1, area->x + 1 + area->width, area->y + 1 + area->height};
  out->textWidth = width;
  out->textLines = lines;
  out->linesThatFit = (area->height + 2) / (size + 2);
  return out->textWidth > area->width || out->textLines > out->linesThatFit;
}
