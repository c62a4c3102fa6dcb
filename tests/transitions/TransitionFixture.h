#pragma once
// Helpers of the transition tests: solid pictures on layers, a set of 50 layers with a screen,
// and a scratch game folder that the tests write their pictures and masks into.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Surface.h"
#include "layers/Layer.h"

// Gives image k of the layer a w x h picture of one colour, visible, at the given opacity.
void GivePicture(CLayer& layer, int k, int32_t w, int32_t h, uint32_t colour, uint8_t alpha = 255);
// Top-down pixel (x, y); 0xDEADBEEF outside.
uint32_t PixelAt(const CSurface& s, int x, int y);
// Ticks the layer until it is no longer busy (at most limit ticks); the number of busy ticks.
int TicksWhileBusy(CLayer& layer, int limit = 100000);

struct SScene {
  SScene();
  CSurface screen;
  std::unique_ptr<CLayer> owned[kLayerCount + 1];
  CLayer* layers[kLayerCount + 1] = {};
  CLayer& operator[](int i) { return *layers[i]; }
};

// Writes a 24-bit picture (colour 0xRRGGBB of each top-down pixel) or an 8-bit mask file.
bool WritePictureFile(const std::string& path, int32_t w, int32_t h,
                      const std::function<uint32_t(int32_t x, int32_t y)>& colour);
bool WriteMaskFile(const std::string& path, int32_t w, int32_t h,
                   const std::function<uint8_t(int32_t x, int32_t y)>& value);

// A folder under the build tree that becomes the current directory while it lives.
class CGameFolder {
 public:
  CGameFolder();
  ~CGameFolder();
  const std::string& Path() const { return path; }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes);
  // A 24-bit picture of one colour (0xRRGGBB).
  void WritePicture(const std::string& name, int32_t w, int32_t h, uint32_t rgb);
  // An 8-bit mask of one value; height negative for a top-down file.
  void WriteMask(const std::string& name, int32_t w, int32_t h, uint8_t value);
  // "obj/mask_<letter><nn>.bmp" for numbers 0 to count - 1, of one value each.
  void WriteMaskSet(char letter, int count, uint8_t value, int32_t w = 800, int32_t h = 600);

 private:
  std::string path;
  std::string previous;
};
