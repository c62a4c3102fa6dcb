// The longest save file: the snapshot of a game whose every layer holds the most a layer record
// can hold is exactly that long and loads; a longer file is refused before it is read.
#include <sys/resource.h>
#include <unistd.h>

#include <fcntl.h>

#include <string>

#include "SaveLoadFixture.h"
#include "services/SaveFileLimit.h"

namespace {

class SaveFileLimitTest : public CSaveLoadTest {
 protected:
  // Four images named with the longest name a record keeps and the longest text a layer gets.
  void FillEveryLayer() {
    const std::string name(254, 'n');
    const std::string text(kMaxLayerTextLength, 't');
    for (int slot = 1; slot <= kLayerCount; ++slot) {
      CLayer& layer = *game->layers[slot];
      for (CSurface& surface : layer.surfaces) {
        ASSERT_TRUE(surface.Create(2, 2));
        surface.SetFileName(name.c_str());
      }
      layer.style.SetText(text.c_str());
    }
  }
};

long MaxResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST_F(SaveFileLimitTest, TheFullestSnapshotIsExactlyTheLongestSaveAndOneByteMoreIsRefused) {
  FillEveryLayer();
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> bytes = TakeSnapshot(*game, &length);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(length, kMaxSaveFileLength);

  std::vector<uint8_t> file(bytes.get(), bytes.get() + length);
  WriteBytes("save11.dat", file);
  EXPECT_TRUE(LoadSlotFromFile(*game, 3, "save11.dat"));
  // Bytes after the input state are accepted, but not past the longest save.
  file.push_back(0);
  WriteBytes("save11.dat", file);
  EXPECT_FALSE(LoadSlotFromFile(*game, 3, "save11.dat"));
  EXPECT_EQ(game->slots.Get(3), nullptr);
}

TEST_F(SaveFileLimitTest, AHugeSparseSaveIsRefusedWithoutBeingRead) {
  // A real snapshot at the front, so only its length is wrong.
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> bytes = TakeSnapshot(*game, &length);
  ASSERT_TRUE(bytes);
  WriteBytes("save11.dat", std::vector<uint8_t>(bytes.get(), bytes.get() + length));
  ASSERT_TRUE(LoadSlotFromFile(*game, 2, "save11.dat"));
  ASSERT_EQ(truncate("save11.dat", off_t(1) << 30), 0);

  const long before = MaxResidentKiB();
  EXPECT_FALSE(LoadSlotFromFile(*game, 2, "save11.dat"));
  EXPECT_EQ(game->slots.Get(2), nullptr);
  // Reading it would have taken the whole gigabyte into memory.
  EXPECT_LT(MaxResidentKiB() - before, 16 * 1024);
}

}  // namespace
