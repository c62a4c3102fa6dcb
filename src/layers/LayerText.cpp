// Text operations of a layer: a single text line in image 3, and free-standing text pictures
// with a grown shadow and a one-pixel outline.
#include <cstring>

#include "layers/Layer.h"

void CLayer::DrawTextLine(const char* text) {
  CSurface& image = surfaces[kLayerTextImage];
  if (!image.HasPixels()) return;
  style.SetText(text ? text : "");
  image.Fill(0);
  const int32_t textLength = int32_t(std::strlen(style.Text()));
  int px = 0;
  // Align values 0 and 2 both centre the line.
  if (style.align == AlignCentre || style.align == 2)
    px = (image.width - textLength * style.size / 2) / 2;
  int py = 0;
  DrawText(image, style, px, py, 0, kLayerTextLimit);
}

void CLayer::MakeTextImage(const CTextStyle& textStyle, int32_t sx, int32_t sy,
                           uint32_t shadowColour, bool outline, uint32_t outlineColour) {
  Reset(LayerTextImage);
  style = textStyle;
  const Rect extent = TextExtent(style);
  x = 0;
  y = 0;
  CSurface& text = surfaces[kLayerTextImage];
  if (!text.Create(extent.Width() + 6, extent.Height() + 6)) return;
  text.Fill(0);
  int px = 1, py = 1;
  DrawText(text, style, px, py, 0, kLayerTextLimit);
  text.SetVisible(true);
  text.alpha = 255;
  text.x = 0;
  text.y = 0;
  // Drawn in order 0, 1, 3: the text lies on its outline, which lies on its shadow.
  auto grown = [&](CSurface& out, uint32_t colour, int32_t ox, int32_t oy) {
    out.CopyFrom(&text);
    out.SetRGB(colour);
    out.DilateAlpha();
    out.x = ox;
    out.y = oy;
    out.SetVisible(true);
    out.alpha = 255;
  };
  if (sx != 0 || sy != 0) grown(surfaces[0], shadowColour, sx, sy);
  if (outline) grown(surfaces[1], outlineColour, 0, 0);
}
