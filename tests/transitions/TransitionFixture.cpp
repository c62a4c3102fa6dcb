/*
 * Builds real BMP files byte by byte and sets up layers and a screen in memory, so the tests can
 * run the loaders and transitions without any game data. The picture and mask writers share one
 * header builder and differ in pixel size, palette and row order. CGameFolder puts such files in a
 * scratch folder and makes it the current directory of the process, so relative names resolve
 * there until it is destroyed. Folders that overlap in time must end in reverse order, because
 * each restores the directory it found.
 */
#include "TransitionFixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Little-endian, as BMP requires on any host. The vector must already reach past at + 1, since
// nothing is grown or checked.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Returns the whole file with zeroed palette and pixels for the caller to fill. The pixels start
// at 54 + paletteSize: 14 bytes of file header, 40 of info header, then the palette.
std::vector<uint8_t> BitmapHeader(int32_t w, int32_t h, int bits, uint32_t paletteSize, size_t dataSize) {
  const uint32_t offset = 54 + paletteSize;
  std::vector<uint8_t> b(offset + dataSize, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, uint32_t(b.size()));
  Put32(b, 10, offset);
  Put32(b, 14, 40);
  Put32(b, 18, uint32_t(w));
  // The cast keeps the bits of a negative height, which is how BMP marks rows stored from the top
  // down.
  Put32(b, 22, uint32_t(h));
  Put16(b, 26, 1);
  Put16(b, 28, uint32_t(bits));
  Put32(b, 34, uint32_t(dataSize));
  return b;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  return bool(out);
}

}  // namespace

bool WritePictureFile(const std::string& path, int32_t w, int32_t h,
                      const std::function<uint32_t(int32_t x, int32_t y)>& colour) {
  // BMP rows are padded to a multiple of 4 bytes: 10 pixels take 30 bytes and are stored in 32.
  // The height must be positive here, unlike in WriteMaskFile.
  const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
  std::vector<uint8_t> b = BitmapHeader(w, h, 24, 0, stride * size_t(h));
  for (int32_t row = 0; row < h; ++row)
    for (int32_t col = 0; col < w; ++col) {
      // Rows are stored from the bottom up, so file row 0 asks for the colour of the lowest line,
      // h - 1.
      const uint32_t rgb = colour(col, h - 1 - row);
      uint8_t* p = &b[54 + size_t(row) * stride + size_t(col) * 3];
      // A 24-bit pixel is stored as blue, green, red.
      p[0] = uint8_t(rgb);
      p[1] = uint8_t(rgb >> 8);
      p[2] = uint8_t(rgb >> 16);
    }
  return WriteBytes(path, b);
}

bool WriteMaskFile(const std::string& path, int32_t w, int32_t h,
                   const std::function<uint8_t(int32_t x, int32_t y)>& value) {
  const size_t stride = (size_t(w) + 3) & ~size_t(3);
  const int32_t rows = h < 0 ? -h : h;
  // The header gets the signed height, while the data size needs the plain row count.
  std::vector<uint8_t> b = BitmapHeader(w, h, 8, 1024, stride * size_t(rows));
  // A grey ramp makes each palette entry equal to its index, so a mask value reads the same as
  // index or as colour. The fourth byte of an entry stays 0.
  for (int i = 0; i < 256; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = uint8_t(i);
  for (int32_t row = 0; row < rows; ++row) {
    const int32_t y = h < 0 ? row : rows - 1 - row;
    for (int32_t col = 0; col < w; ++col) b[54 + 1024 + size_t(row) * stride + size_t(col)] = value(col, y);
  }
  return WriteBytes(path, b);
}

void GivePicture(CLayer& layer, int k, int32_t w, int32_t h, uint32_t colour, uint8_t alpha) {
  CSurface& s = layer.surfaces[k];
  s.Create(w, h);
  s.Fill(colour);
  s.SetVisible(true);
  s.alpha = alpha;
}

uint32_t PixelAt(const CSurface& s, int x, int y) {
  // PixelRow points at the pixel itself, or is null when the place is outside.
  const uint32_t* p = s.PixelRow(x, y);
  return p ? *p : 0xDEADBEEF;
}

// The final call that returns false is not counted, although the layer did receive it. A result
// equal to limit means the layer may still be busy.
int TicksWhileBusy(CLayer& layer, int limit) {
  int n = 0;
  while (n < limit && layer.Tick()) ++n;
  return n;
}

SScene::SScene() {
  screen.Create(800, 600);
  screen.alpha = 255;
  screen.SetAlphaChannel(false);
  screen.Fill(0xFF000000);
  // Layers are numbered from 1. Entry 0 stays null, so stage[0] must not be used. owned frees the
  // layers, and layers only points at them.
  for (int i = 1; i <= kLayerCount; ++i) {
    owned[i] = std::make_unique<CLayer>(i);
    layers[i] = owned[i].get();
  }
}

CGameFolder::CGameFolder() {
  // Must be read before the directory changes below, as the destructor returns to it.
  previous = std::filesystem::current_path().string();
  static int serial = 0;
  // The process id separates test programs running side by side, the serial separates folders
  // within one. The base must be absolute, because path is still used for writing after the
  // current directory has moved into it.
  path = std::string(VELMORA_BINARY_DIR) + "/tests/transitions/game-" + std::to_string(getpid()) +
         "-" + std::to_string(++serial);
  // Process ids come round again, so a folder left by an aborted run may have this name.
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path + "/bg");
  std::filesystem::create_directories(path + "/chr");
  std::filesystem::create_directories(path + "/obj");
  std::filesystem::current_path(path);
  WritePicture("bg/black.bmp", 800, 600, 0x000000);
  WritePicture("bg/white.bmp", 800, 600, 0xFFFFFF);
}

CGameFolder::~CGameFolder() {
  // Leaves the folder before deleting it, so the process is not left in a directory that is gone.
  std::filesystem::current_path(previous);
  std::error_code ignored;
  // The overload with an error code does not throw on a file system error, which matters in a
  // destructor.
  std::filesystem::remove_all(path, ignored);
}

void CGameFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) {
  WriteBytes(path + "/" + name, bytes);
}

void CGameFolder::WritePicture(const std::string& name, int32_t w, int32_t h, uint32_t rgb) {
  WritePictureFile(path + "/" + name, w, h, [rgb](int32_t, int32_t) { return rgb; });
}

void CGameFolder::WriteMask(const std::string& name, int32_t w, int32_t h, uint8_t value) {
  WriteMaskFile(path + "/" + name, w, h, [value](int32_t, int32_t) { return value; });
}

void CGameFolder::WriteMaskSet(char letter, int count, uint8_t value, int32_t w, int32_t h) {
  for (int i = 0; i < count; ++i) {
    char name[32];
    // Letter A with count 2 gives obj/mask_A00.bmp and obj/mask_A01.bmp.
    std::snprintf(name, sizeof(name), "obj/mask_%c%02d.bmp", letter, i);
    WriteMask(name, w, h, value);
  }
}
