#pragma once
// Helpers of the layer tests: layers with solid pictures, a full set of 50 layers with a
// screen, and a scratch game folder with pictures made by ImageMagick.

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/Surface.h"
#include "layers/Layer.h"

// Gives image k of layer a w x h picture of one colour, visible, at the given opacity.
void GivePicture(CLayer& layer, int k, int32_t w, int32_t h, uint32_t colour, uint8_t alpha = 255);

// Top-down pixel (x, y) of a surface.
uint32_t PixelAt(const CSurface& s, int x, int y);

// The 50 layers with their screen, as the engine holds them.
struct SScene {
  SScene();
  CSurface screen;
  std::unique_ptr<CLayer> owned[kLayerCount + 1];
  CLayer* layers[kLayerCount + 1] = {};
  CLayer& operator[](int i) { return *layers[i]; }
};

// A folder under the build tree holding bg\black.bmp, bg\white.bmp and a few pictures made
// with ImageMagick; the current directory moves there while a test runs.
class CGameFolder {
 public:
  CGameFolder();
  ~CGameFolder();
  const std::string& Path() const { return path; }
  // Runs an ImageMagick command in the folder; true on success.
  bool Magick(const std::string& arguments);

 private:
  std::string path;
  std::string previous;
};
