// The longest save file: the snapshot of a game whose every layer holds the most a layer record
// can hold is exactly that long and loads; a longer file is refused before it is read.
#include <sys/resource.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "SaveLoadFixture.h"
#include "graphics/Bitmap.h"
#include "resources/ByteOrder.h"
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

// A snapshot of a game whose every layer holds four small pictures without a file name, with the
// stored size of each set to w x h: a few kilobytes that ask for w x h pixels two hundred times.
std::vector<uint8_t> FillRequestingSnapshot(CGameSystem& game, uint32_t w, uint32_t h, int layers = kLayerCount) {
  for (int slot = 1; slot <= layers; ++slot)
    for (CSurface& surface : game.layers[slot]->surfaces) surface.Create(2, 2);
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> bytes = TakeSnapshot(game, &length);
  std::vector<uint8_t> file(bytes.get(), bytes.get() + length);
  SSnapshotView view;
  if (!ParseSnapshot(file.data(), length, view)) return {};
  for (int i = 0; i < layers; ++i) {
    uint32_t at = view.layerOffset[i];
    for (int k = 0; k < kLayerImageCount; ++k) {
      const uint32_t n = ReadLe32(file.data() + at);
      WriteLe32(file.data() + at + 4 + 8, w);
      WriteLe32(file.data() + at + 4 + 12, h);
      at += 4 + n;
    }
  }
  for (int slot = 1; slot <= layers; ++slot) game.layers[slot]->ClearImages();
  return file;
}

TEST_F(SaveFileLimitTest, ASmallSaveAskingForGigabytesOfPicturesIsDamagedBeforeAnythingChanges) {
  // 200 pictures of 16384 x 2048 would be 25 GiB.
  const std::vector<uint8_t> hostile = FillRequestingSnapshot(*game, 16384, 2048);
  ASSERT_FALSE(hostile.empty());
  ASSERT_LT(hostile.size(), 64u * 1024);
  WriteBytes("save12.dat", hostile);
  RunLines({"/SET 'kept' \"1\"", "/WAIT [1000]"});
  PatternPicture(3, 0, 40, 30, 7);
  const auto layersBefore = LayerRecords();
  const auto workBefore = WorkImage();

  const long before = MaxResidentKiB();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(LoadSlotFromFile(*game, 4, "save12.dat"));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_LT(MaxResidentKiB() - before, 16 * 1024);
  EXPECT_EQ(game->slots.Get(4), nullptr);
  EXPECT_TRUE(game->slots.Damaged(4));
  EXPECT_NE(said.find("the save file save12.dat is damaged (its layers ask for more pictures than a game shows)"),
            std::string::npos)
      << said;
  EXPECT_EQ(LayerRecords(), layersBefore);
  EXPECT_EQ(WorkImage(), workBefore);

  // Within the bound (64 Mi pixels; here four of 4096 x 4000 and the picture of layer 3) the
  // save is whole, and a full load brings it back.
  const std::vector<uint8_t> large = FillRequestingSnapshot(*game, 4096, 4000, 1);
  WriteBytes("save13.dat", large);
  ASSERT_TRUE(LoadSlotFromFile(*game, 5, "save13.dat"));
  uint32_t length = 0;
  const uint8_t* bytes = game->slots.Get(5, &length);
  ASSERT_TRUE(RestoreSnapshot(*game, bytes, length, false, true, false));
  EXPECT_EQ(game->layers[1]->surfaces[3].width, 4096);
  EXPECT_EQ(game->layers[3]->surfaces[0].width, 40);
}

// The pictures a record names by file count as well; they are known only once loaded, beside the
// running game, so a snapshot beyond the bound is refused with the game untouched.
TEST_F(SaveFileLimitTest, NamedPicturesPastTheBoundAreRefusedWithTheGameUntouched) {
  std::vector<uint8_t> file = FillRequestingSnapshot(*game, 4096, 4096, 1);
  // Layer 2's record: a picture of the game named by file.
  CLayer& named = Picture(2, 0, 10, 10);
  named.surfaces[0].SetFileName("bg\\small.bmp");
  CSurface small;
  ASSERT_TRUE(small.Create(10, 10));
  small.Fill(0xFF336699);
  uint32_t bitmapLength = 0;
  std::unique_ptr<uint8_t[]> bitmap = MakeBitmap(small, 1, &bitmapLength);
  ASSERT_TRUE(bitmap);
  std::filesystem::create_directories(dir + "/bg");
  WriteBytes("bg/small.bmp", std::vector<uint8_t>(bitmap.get(), bitmap.get() + bitmapLength));
  uint32_t recordLength = 0;
  std::unique_ptr<uint8_t[]> record = named.SaveRecord(&recordLength);
  SSnapshotView view;
  ASSERT_TRUE(ParseSnapshot(file.data(), uint32_t(file.size()), view));
  std::vector<uint8_t> rebuilt(file.begin(), file.begin() + view.layerOffset[1] - 4);
  uint8_t length[4];
  WriteLe32(length, recordLength);
  rebuilt.insert(rebuilt.end(), length, length + 4);
  rebuilt.insert(rebuilt.end(), record.get(), record.get() + recordLength);
  rebuilt.insert(rebuilt.end(), file.begin() + view.layerOffset[1] + view.layerLength[1], file.end());
  auto copy = std::make_unique<uint8_t[]>(rebuilt.size());
  std::memcpy(copy.get(), rebuilt.data(), rebuilt.size());
  ASSERT_TRUE(SetSlot(*game, 6, std::move(copy), uint32_t(rebuilt.size())));

  PatternPicture(5, 1, 20, 20, 3);
  const auto layersBefore = LayerRecords();
  const auto stateBefore = StateBlock();
  uint32_t slotLength = 0;
  const uint8_t* bytes = game->slots.Get(6, &slotLength);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(RestoreSnapshot(*game, bytes, slotLength, true, true, true));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("the saved game is damaged: its pictures come to more than 67108864 pixels"), std::string::npos)
      << said;
  EXPECT_EQ(LayerRecords(), layersBefore);
  EXPECT_EQ(StateBlock(), stateBefore);
}

}  // namespace
