/*
 * Gives save and load tests a game with a fixed clock and turns parts of its state into byte
 * vectors. A test takes the bytes, changes or restores the game, takes them again and compares
 * with plain equality. The vectors are copies filled by the engine's own writers, so later changes
 * to the game don't reach them.
 */
#include "SaveLoadFixture.h"

#include <fstream>
#include <iterator>

#include "TestEngine.h"
#include "script/SystemMemory.h"

void CSaveLoadTest::SetUp() {
  CServicesTest::SetUp();
  // A snapshot writes the date into its state block, so a running clock could make two captures
  // differ. This time reads there as "2026/ 3/ 7 09:05".
  game->services.localTime = [] {
    SDateTime t;
    t.year = 2026;
    t.month = 3;
    t.day = 7;
    t.hour = 9;
    t.minute = 5;
    return t;
  };
}

void CSaveLoadTest::TearDown() { CServicesTest::TearDown(); }

void CSaveLoadTest::RunLines(std::initializer_list<const char*> lines) {
  Script("main.scx", lines);
  Start("main.scx");
}

std::vector<uint8_t> CSaveLoadTest::Slot(int n) const {
  uint32_t length = 0;
  const uint8_t* bytes = game->slots.Get(n, &length);
  // An empty slot gives an empty vector.
  return bytes ? std::vector<uint8_t>(bytes, bytes + length) : std::vector<uint8_t>();
}

std::vector<uint8_t> CSaveLoadTest::ReadBytes(const std::string& path) const {
  std::ifstream in(dir + "/" + path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CSaveLoadTest::WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) const {
  std::ofstream out(dir + "/" + path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::vector<uint8_t>> CSaveLoadTest::LayerRecords() const {
  std::vector<std::vector<uint8_t>> out;
  // Layers count from 1, so layer i lands at index i - 1.
  for (int i = 1; i <= kLayerCount; ++i) {
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> record = game->layers[i]->SaveRecord(&length);
    out.emplace_back(record.get(), record.get() + length);
  }
  return out;
}

std::vector<uint8_t> CSaveLoadTest::InputImage() const {
  std::vector<uint8_t> out(CInputState::kImageSize);
  input.WriteImage(out.data());
  return out;
}

std::vector<uint8_t> CSaveLoadTest::WorkImage() const {
  std::vector<uint8_t> out(CWorkMemory::kImageSize);
  game->workMemory.SaveImage(out.data());
  return out;
}

std::vector<uint8_t> CSaveLoadTest::StateBlock() const {
  std::vector<uint8_t> out(CGameSystem::kStateBlockSize);
  game->SaveStateBlock(out.data());
  return out;
}

void CSaveLoadTest::PatternPicture(int slot, int k, int w, int h, uint32_t seed) {
  CLayer& layer = Picture(slot, k, w, h);
  CSurface& image = layer.surfaces[k];
  for (int y = 0; y < h; ++y) {
    uint32_t* row = image.PixelRow(0, y, w);
    // The top byte stays 0xFF whatever the seed; with seed 0, x = 1 and y = 2 add 33, giving
    // 0xFF000021.
    for (int x = 0; x < w; ++x) row[x] = 0xFF000000u | ((seed * 2654435761u + uint32_t(x * 7 + y * 13)) & 0xFFFFFF);
  }
}

// A field with no zero byte is taken whole, without reading past size.
std::string FieldString(const uint8_t* field, size_t size) {
  size_t n = 0;
  while (n < size && field[n]) ++n;
  return std::string(reinterpret_cast<const char*>(field), n);
}
