#include "explore/TextFit.h"

#include <algorithm>

#include "graphics/TextStyle.h"
#include "layers/Layer.h"

bool TextOverflows(const CLayer& layer, std::string_view sjisText, SOverflow* out) {
  const CSurface* area = layer.Image(kLayerTextImage);
  if (!area || area->width <= 0 || area->height <= 0) return false;
  CTextStyle style = layer.style;
  style.SetText(sjisText);
  const Rect extent = TextExtent(style);
  const int32_t size = std::max<int32_t>(style.size, 1);
  int32_t lines = sjisText.empty() ? 0 : 1;
  for (size_t i = 0; i < sjisText.size(); i++)
    if (sjisText[i] == '\n' && i + 1 < sjisText.size()) lines++;
  out->layer = layer.id;
  // The text image lies one pixel up and left of the box SETTEXTAREA gave.
  out->area = SAreaRect{area->x + 1, area->y + 1, area->x + 1 + area->width, area->y + 1 + area->height};
  out->textWidth = extent.right - extent.left;
  out->textLines = lines;
  out->linesThatFit = (area->height + 2) / (size + 2);
  return out->textWidth > area->width || out->textLines > out->linesThatFit;
}
