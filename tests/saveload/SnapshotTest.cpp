// Snapshots in memory: their layout, round trips of layers, pictures, variables and the input
// state, partial restores, and refusal of bytes that are not a whole snapshot.
#include <cstring>

#include "SaveLoadFixture.h"
#include "graphics/Bitmap.h"
#include "layers/Compose.h"
#include "resources/ByteOrder.h"
#include "script/Scenario.h"
#include "script/SystemMemory.h"

namespace {

class SnapshotTest : public CSaveLoadTest {
 protected:
  void ExpectLayers(const std::vector<std::vector<uint8_t>>& records) {
    const auto now = LayerRecords();
    for (int i = 0; i < kLayerCount; ++i) {
      EXPECT_EQ(now[i].size(), records[i].size()) << "layer " << i + 1;
      for (size_t b = 0; b < std::min(now[i].size(), records[i].size()); ++b)
        if (now[i][b] != records[i][b]) {
          ADD_FAILURE() << "layer " << i + 1 << " byte " << b << ": " << int(now[i][b]) << " instead of " << int(records[i][b]);
          break;
        }
    }
  }
  // A picture file on disk (a BMP of a pattern) shown in layer slot 1, a text in slot 9, a
  // moved layer in slot 3, some variables and hit regions: state that must come back.
  void BuildScene() {
    CSurface pattern;
    ASSERT_TRUE(pattern.Create(64, 48));
    for (int y = 0; y < 48; ++y) {
      uint32_t* row = pattern.PixelRow(0, y, 64);
      for (int x = 0; x < 64; ++x) row[x] = 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 5) << 8 | 0x40;
    }
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> bmp = MakeBitmap(pattern, 1, &length);
    ASSERT_TRUE(bmp);
    WriteBytes("pic.bmp", std::vector<uint8_t>(bmp.get(), bmp.get() + length));
    CLayer& bg = *game->layers[1];
    ASSERT_TRUE(bg.LoadImage("pic.bmp", 0, "", 100));
    bg.SetAlpha(255);
    bg.SetPosition(12, 34);
    CLayer& text = *game->layers[9];
    text.style.SetText(Sjis("森の中").c_str());
    text.style.size = 18;
    CLayer& moved = *game->layers[3];
    Picture(3, 0, 20, 10);
    moved.SetPosition(-5, 7);
    moved.motionMode = MotionDrift;
    moved.motion[2] = 1;
    game->workMemory.Assign("hero", "Aki");
    game->workMemory.SetFlag(77);
    input.SetRegion(4, SRegionRect{1, 2, 30, 40}, 9);
    input.OnMove(100, 200);
    game->waitKind = kWaitMessage;
    game->waitCounter = -1;
    game->defaultLayer = 9;
    game->buttonRangeStart = 5;
    game->buttonRangeEnd = 8;
    // The scene as it was on screen: composing it makes the background opaque.
    RenderArea(game->screen, game->layers, game->screen.Bounds());
  }

  // Everything the scene changed, changed again.
  void Disturb() {
    for (int i = 1; i <= kLayerCount; ++i) game->layers[i]->Reset(LayerPlain);
    game->layers[1]->style.SetText("other");
    game->workMemory.Assign("hero", "Ren");
    game->workMemory.ClearFlag(77);
    game->workMemory.Assign("extra", "1");
    input.Reset();
    input.OnMove(1, 1);
    game->waitKind = kWaitTime;
    game->waitCounter = 500;
    game->defaultLayer = CGameSystem::kNoDefaultLayer;
    game->buttonRangeStart = 1;
    game->buttonRangeEnd = 50;
  }
};

}  // namespace

TEST_F(SnapshotTest, LayoutFollowsTheThumbnailStateLayersPositionAndImages) {
  BuildScene();
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> bytes = TakeSnapshot(*game, &length);
  ASSERT_TRUE(bytes);
  const uint8_t* p = bytes.get();
  ASSERT_EQ(p[0], 'B');
  ASSERT_EQ(p[1], 'M');
  const uint32_t t = ReadLe32(p + 2);
  EXPECT_EQ(t, 28278u);  // 112 x 84 at 24 bits with the 54-byte header
  EXPECT_EQ(ReadLe32(p + 18), 112u);
  EXPECT_EQ(ReadLe32(p + 22), 84u);
  // The state block is the engine's own, with the date of the snapshot.
  const std::vector<uint8_t> state = StateBlock();
  EXPECT_EQ(std::memcmp(p + t, state.data(), state.size()), 0);
  EXPECT_EQ(FieldString(p + t + kStateDateOffset, 32), "2026/ 3/ 7 09:05");
  uint64_t pos = t + CGameSystem::kStateBlockSize;
  const auto records = LayerRecords();
  for (int i = 0; i < kLayerCount; ++i) {
    const uint32_t n = ReadLe32(p + pos);
    ASSERT_EQ(n, records[i].size()) << "layer " << i + 1;
    EXPECT_EQ(std::memcmp(p + pos + 4, records[i].data(), n), 0) << "layer " << i + 1;
    pos += 4 + n;
  }
  EXPECT_EQ(ReadLe32(p + pos), CScenario::kPositionRecordSize);
  pos += 4 + CScenario::kPositionRecordSize;
  const std::vector<uint8_t> work = WorkImage();
  EXPECT_EQ(std::memcmp(p + pos, work.data(), work.size()), 0);
  pos += work.size();
  const std::vector<uint8_t> in = InputImage();
  EXPECT_EQ(std::memcmp(p + pos, in.data(), in.size()), 0);
  pos += in.size();
  EXPECT_EQ(pos, length);
}

TEST_F(SnapshotTest, FullRestoreBringsBackLayersPicturesVariablesStateAndInput) {
  BuildScene();
  const auto records = LayerRecords();
  const auto work = WorkImage();
  const auto in = InputImage();
  ASSERT_TRUE(CaptureSlot(*game, 3));
  const auto state = StateBlock();  // with the date the snapshot wrote
  std::vector<uint32_t> pixels(game->layers[1]->surfaces[0].Pixels(),
                               game->layers[1]->surfaces[0].Pixels() + 64 * 48);
  Disturb();
  const std::vector<uint8_t> slot = Slot(3);
  ASSERT_TRUE(RestoreSnapshot(*game, slot.data(), uint32_t(slot.size()), true, true, true));
  ExpectLayers(records);
  EXPECT_EQ(WorkImage(), work);
  EXPECT_EQ(InputImage(), in);
  EXPECT_EQ(StateBlock(), state);
  // The picture came back from its file, pixel for pixel.
  const CSurface& bg = game->layers[1]->surfaces[0];
  ASSERT_TRUE(bg.HasPixels());
  EXPECT_EQ(std::vector<uint32_t>(bg.Pixels(), bg.Pixels() + 64 * 48), pixels);
  EXPECT_EQ(Utf8(game->layers[9]->style.Text()), "森の中");
  EXPECT_EQ(game->workMemory.GetValue("hero"), std::string("Aki"));
  EXPECT_TRUE(game->workMemory.TestFlag(77));
}

// A snapshot without thumbnail (a state only ever restored) holds the bitmap's headers alone
// in its place and the same state after them; restoring its state alone brings every layer,
// variable and the input back and leaves the screen as it was.
TEST_F(SnapshotTest, WithoutThumbnailTheSameStateComesBackAndTheScreenStays) {
  BuildScene();
  uint32_t full = 0, bare = 0;
  std::unique_ptr<uint8_t[]> with = TakeSnapshot(*game, &full);
  std::unique_ptr<uint8_t[]> without = TakeSnapshot(*game, &bare, false);
  ASSERT_TRUE(with && without);
  const uint32_t thumbnail = ReadLe32(with.get() + 2);
  ASSERT_EQ(ReadLe32(without.get() + 2), kBitmapFileHeaderSize);
  ASSERT_EQ(bare, full - thumbnail + kBitmapFileHeaderSize);
  EXPECT_EQ(std::memcmp(with.get() + thumbnail, without.get() + kBitmapFileHeaderSize, bare - kBitmapFileHeaderSize), 0);

  const auto records = LayerRecords();
  const auto work = WorkImage();
  const auto in = InputImage();
  Disturb();
  game->screen.Fill(0xFF123456);
  ASSERT_TRUE(RestoreSnapshotState(*game, without.get(), bare, true, true, true));
  ExpectLayers(records);
  EXPECT_EQ(WorkImage(), work);
  EXPECT_EQ(InputImage(), in);
  for (const int32_t y : {0, 40, 599}) EXPECT_EQ(*game->screen.PixelRow(20, y), 0xFF123456u) << y;
  // The whole restore draws the screen from the layers again.
  ASSERT_TRUE(RestoreSnapshot(*game, without.get(), bare, true, true, true));
  EXPECT_NE(*game->screen.PixelRow(20, 40), 0xFF123456u);
}

TEST_F(SnapshotTest, RestoreWithoutVariablesKeepsThemAndTheScriptPosition) {
  Script("other.scx", {"/WAIT [100]", "/WAIT [100]", "/WAIT [100]"});
  BuildScene();
  const auto records = LayerRecords();
  ASSERT_TRUE(CaptureSlot(*game, 1));
  Disturb();
  Start("other.scx");
  const auto work = WorkImage();
  const auto position = game->scenario->CurrentFrame().command;
  const std::vector<uint8_t> slot = Slot(1);
  ASSERT_TRUE(RestoreSnapshot(*game, slot.data(), uint32_t(slot.size()), false, true, false));
  ExpectLayers(records);
  EXPECT_EQ(WorkImage(), work);
  EXPECT_EQ(game->scenario->CurrentFrame().command, position);
  EXPECT_EQ(game->defaultLayer, 9);
  EXPECT_EQ(input.RegionWord(4), 9u | 0x80000000u);
  EXPECT_EQ(input.Region(4).right, 30);
}

TEST_F(SnapshotTest, ALayerRecordOfLengthZeroClearsItsLayer) {
  BuildScene();
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> bytes = TakeSnapshot(*game, &length);
  ASSERT_TRUE(bytes);
  // Rebuild the snapshot with layer 1's record dropped to length 0.
  const uint32_t t = ReadLe32(bytes.get() + 2);
  const uint32_t at = t + CGameSystem::kStateBlockSize;
  const uint32_t n = ReadLe32(bytes.get() + at);
  std::vector<uint8_t> cut(bytes.get(), bytes.get() + at);
  cut.insert(cut.end(), {0, 0, 0, 0});
  cut.insert(cut.end(), bytes.get() + at + 4 + n, bytes.get() + length);
  ASSERT_TRUE(RestoreSnapshot(*game, cut.data(), uint32_t(cut.size()), false, true, false));
  EXPECT_FALSE(game->layers[1]->surfaces[0].HasPixels());
  EXPECT_TRUE(game->layers[3]->surfaces[0].HasPixels());
}

TEST_F(SnapshotTest, EveryCutPointIsRefusedAndChangesNothing) {
  BuildScene();
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> bytes = TakeSnapshot(*game, &length);
  ASSERT_TRUE(bytes);
  SSnapshotView view;
  ASSERT_TRUE(ParseSnapshot(bytes.get(), length, view));
  for (uint32_t cut = 0; cut < length; ++cut) {
    ASSERT_FALSE(ParseSnapshot(bytes.get(), cut, view)) << cut;
    std::unique_ptr<uint8_t[]> copy(new uint8_t[cut + 1]);
    std::memcpy(copy.get(), bytes.get(), cut);
    ASSERT_FALSE(SetSlot(*game, 4, std::move(copy), cut)) << cut;
    ASSERT_EQ(game->slots.Get(4), nullptr);
  }
  // A restore of a cut snapshot leaves the game alone, wherever the cut is.
  Disturb();
  const auto records = LayerRecords();
  const auto work = WorkImage();
  const auto state = StateBlock();
  for (uint32_t cut : {0u, 53u, 28278u, 28278u + 144u, 28278u + 150u, length / 2, length - 5168u, length - 1u}) {
    EXPECT_FALSE(RestoreSnapshot(*game, bytes.get(), cut, true, true, true)) << cut;
    ExpectLayers(records);
    EXPECT_EQ(WorkImage(), work);
    EXPECT_EQ(StateBlock(), state);
  }
}

TEST_F(SnapshotTest, HostileLengthsAreRefused) {
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> bytes = TakeSnapshot(*game, &length);
  ASSERT_TRUE(bytes);
  SSnapshotView view;
  const uint32_t t = ReadLe32(bytes.get() + 2);
  std::vector<uint8_t> v(bytes.get(), bytes.get() + length);
  for (uint32_t bad : {0u, 6u, 53u, length, 0xFFFFFFFFu, 0xFFFFFF00u}) {
    std::vector<uint8_t> w = v;
    WriteLe32(w.data() + 2, bad);
    EXPECT_FALSE(ParseSnapshot(w.data(), uint32_t(w.size()), view)) << bad;
  }
  // A layer length that points past the end, or wraps around.
  for (uint32_t bad : {length, 0xFFFFFFFFu, 0xFFFFFFFCu}) {
    std::vector<uint8_t> w = v;
    WriteLe32(w.data() + t + 144, bad);
    EXPECT_FALSE(ParseSnapshot(w.data(), uint32_t(w.size()), view)) << bad;
  }
  // The position record's length likewise.
  ASSERT_TRUE(ParseSnapshot(v.data(), uint32_t(v.size()), view));
  std::vector<uint8_t> w = v;
  WriteLe32(w.data() + view.positionOffset - 4, 0xFFFFFFF0u);
  EXPECT_FALSE(ParseSnapshot(w.data(), uint32_t(w.size()), view));
  // A position record naming a frame the scenario does not have.
  for (uint32_t frame : {10u, 0xFFFFFFFEu, 0x80000000u}) {
    ASSERT_TRUE(ParseSnapshot(v.data(), uint32_t(v.size()), view));
    w = v;
    WriteLe32(w.data() + view.positionOffset, frame);
    EXPECT_FALSE(ParseSnapshot(w.data(), uint32_t(w.size()), view)) << frame;
  }
}

TEST_F(SnapshotTest, ALargerBfSizeMovesTheStateBlockAndTheFillerIsSkipped) {
  BuildScene();
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> bytes = TakeSnapshot(*game, &length);
  ASSERT_TRUE(bytes);
  const uint32_t t = ReadLe32(bytes.get() + 2);
  std::vector<uint8_t> padded(bytes.get(), bytes.get() + t);
  padded.insert(padded.end(), 37, 0xAB);  // filler after the pixels
  padded.insert(padded.end(), bytes.get() + t, bytes.get() + length);
  WriteLe32(padded.data() + 2, t + 37);
  const auto records = LayerRecords();
  const auto state = StateBlock();
  Disturb();
  std::unique_ptr<uint8_t[]> copy(new uint8_t[padded.size()]);
  std::memcpy(copy.get(), padded.data(), padded.size());
  ASSERT_TRUE(SetSlot(*game, 6, std::move(copy), uint32_t(padded.size())));
  EXPECT_EQ(std::memcmp(game->slots.StateBlock(6), state.data(), state.size()), 0);
  ASSERT_TRUE(RestoreSnapshot(*game, padded.data(), uint32_t(padded.size()), true, true, true));
  ExpectLayers(records);
  // The thumbnail still shows.
  CLayer& layer = *game->layers[20];
  ThumbnailIntoLayer(*game, layer, 6);
  EXPECT_EQ(Var("ret"), 1);
  EXPECT_EQ(layer.surfaces[0].width, 112);
  EXPECT_EQ(layer.surfaces[0].height, 84);
}

TEST_F(SnapshotTest, SlotsOutsideTheRangeDoNothing) {
  EXPECT_FALSE(CaptureSlot(*game, -1));
  EXPECT_FALSE(CaptureSlot(*game, kSnapshotSlots));
  EXPECT_EQ(game->slots.Get(-1), nullptr);
  EXPECT_EQ(game->slots.Get(kSnapshotSlots), nullptr);
  EXPECT_FALSE(SaveSlotToFile(*game, 20, "x.dat"));
  EXPECT_FALSE(LoadSlotFromFile(*game, -3, "x.dat"));
  EXPECT_TRUE(CaptureSlot(*game, 19));
  EXPECT_EQ(SnapshotSlotsDumpJson(*game), "[19]");
}

TEST_F(SnapshotTest, DamagedBytesInsideAWholeSnapshotNeitherCrashNorStopTheGame) {
  BuildScene();
  game->layers[9]->style.SetText("caption");
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> bytes = TakeSnapshot(*game, &length);
  ASSERT_TRUE(bytes);
  SSnapshotView view;
  ASSERT_TRUE(ParseSnapshot(bytes.get(), length, view));
  // Damage the state block, the layer records and the position record, which carry the
  // fields a reader must not trust; a fixed seed keeps every run the same.
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  const uint32_t from = view.stateOffset;
  const uint32_t to = view.workOffset;
  int restored = 0;
  for (int round = 0; round < 150; ++round) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[length]);
    std::memcpy(copy.get(), bytes.get(), length);
    for (int k = 0; k < 8; ++k) copy[from + next() % (to - from)] = uint8_t(next() >> 16);
    if (RestoreSnapshot(*game, copy.get(), length, true, true, true)) ++restored;
    const uint32_t n = length;
    if (SetSlot(*game, 10, std::move(copy), n)) {
      ScanSlotIntoLayer(*game, *game->layers[32], 10);
      RebuildSlotIntoLayer(*game, *game->layers[48], 10);
    }
  }
  EXPECT_GT(restored, 0);
  // The engine still takes and restores good snapshots afterwards.
  ASSERT_TRUE(RestoreSnapshot(*game, bytes.get(), length, true, true, true));
  EXPECT_EQ(game->defaultLayer, 9);
}
