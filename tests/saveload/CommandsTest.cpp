// The save and load commands as scripts use them, with save files in the game directory.
#include <cstring>
#include <filesystem>

#include "SaveLoadFixture.h"
#include "graphics/Bitmap.h"
#include "layers/Button.h"
#include "script/Dispatcher.h"
#include "script/SystemMemory.h"
#include "services/SystemModes.h"

namespace {

class SaveLoadCommandsTest : public CSaveLoadTest {
 protected:
  std::string SlotComment(int n) { return FieldString(game->slots.StateBlock(n) + kStateCommentOffset, 34); }
  std::string SlotDate(int n) { return FieldString(game->slots.StateBlock(n) + kStateDateOffset, 32); }
};

}  // namespace

TEST_F(SaveLoadCommandsTest, EveryCommandHasOneHandler) {
  for (int32_t id : {48, 124, 125, 126, 129, 130, 153}) {
    EXPECT_EQ(engine.commands.RegistrationCount(id), 1) << id;
  }
}

TEST_F(SaveLoadCommandsTest, SaveToAPairAndLoadItIntoAnotherSlot) {
  RunLines({
      "/SAVEDATA [0]",
      "/SAVEDATA (1,2) [0] 'The forest'",
      "/LOADDATA (1,2) [5]",
      "/SET 'first' \"$ret\"",
      "/LOADDATA (7,7) [6]",
      "/WAIT [1000]",
  });
  ASSERT_TRUE(std::filesystem::exists(dir + "/save12.dat"));
  EXPECT_EQ(Var("first"), 12);
  EXPECT_EQ(Var("ret"), -1);
  EXPECT_EQ(game->slots.Get(6), nullptr);
  EXPECT_EQ(Slot(5), ReadBytes("save12.dat"));
  EXPECT_EQ(Slot(5), Slot(0));  // the slot itself carries the written date and comment
  EXPECT_EQ(SlotComment(5), "The forest");
  EXPECT_EQ(SlotDate(5), "2026/ 3/ 7 09:05");
  EXPECT_EQ(SnapshotSlotsDumpJson(*game), "[0, 5]");
}

TEST_F(SaveLoadCommandsTest, SaveByNameWithoutASlotSavesTheCurrentGame) {
  RunLines({"/SET 'hero' \"Aki\"", "/SAVEDATA \"quick.dat\"", "/SAVEDATA \"none.dat\" [3]",
            "/LOADDATA \"quick.dat\" [2]", "/WAIT [1000]"});
  EXPECT_FALSE(std::filesystem::exists(dir + "/none.dat"));  // slot 3 is empty
  ASSERT_NE(game->slots.Get(2), nullptr);
  EXPECT_EQ(Slot(2), ReadBytes("quick.dat"));
}

TEST_F(SaveLoadCommandsTest, ALongCommentIsCutWithoutSplittingACharacter) {
  // "ab" and 16 two-byte characters are 34 bytes: the last character would straddle the limit
  // of 33 bytes, so it goes as a whole.
  const std::string kana = Sjis("あいうえおかきくけこさしすせそた");
  WriteFile("scx/main.scx", "/SAVEDATA [0]\r\n/SAVEDATA (3,4) [0] 'ab" + kana + "'\r\n/WAIT [1000]\r\n");
  Start("main.scx");
  EXPECT_EQ(SlotComment(0), "ab" + kana.substr(0, 30));
  EXPECT_EQ(FieldString(reinterpret_cast<const uint8_t*>(game->commentText), 34), "ab" + kana.substr(0, 30));
}

TEST_F(SaveLoadCommandsTest, TruncatedSaveFilesAreRefusedAndTheGameGoesOn) {
  RunLines({"/SAVEDATA \"whole.dat\"", "/WAIT [1000]"});
  const std::vector<uint8_t> whole = ReadBytes("whole.dat");
  ASSERT_GT(whole.size(), 30000u);
  SSnapshotView view;
  ASSERT_TRUE(ParseSnapshot(whole.data(), uint32_t(whole.size()), view));
  // Cuts at and around every part boundary, and a spread in between.
  std::vector<uint32_t> cuts = {0, 1, 6, 53, 54, 1000};
  for (uint32_t b : {view.stateOffset, view.layerOffset[0], view.layerOffset[25], view.positionOffset,
                     view.workOffset, view.inputOffset, view.end}) {
    cuts.push_back(b - 1);
    if (b < whole.size()) cuts.push_back(b);
  }
  for (uint32_t c = 0; c < whole.size(); c += 997) cuts.push_back(c);
  for (uint32_t cut : cuts) {
    ASSERT_LT(cut, whole.size());
    WriteBytes("save99.dat", std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
    game->workMemory.AssignInt("ret", 0);
    ASSERT_TRUE(CaptureSlot(*game, 8));  // refused loads leave the slot empty
    RunLines({"/LOADDATA (9,9) [8]", "/WAIT [1000]"});
    EXPECT_EQ(Var("ret"), -1) << cut;
    EXPECT_EQ(game->slots.Get(8), nullptr) << cut;
  }
  // The whole file still loads.
  WriteBytes("save99.dat", whole);
  RunLines({"/LOADDATA (9,9) [8]", "/WAIT [1000]"});
  EXPECT_EQ(Var("ret"), 99);
}

// A save that is there but cannot be loaded is not an unused slot: the load screen says it is
// damaged, the terminal says why, and the file is kept aside, so saving into the slot loses nothing.
TEST_F(SaveLoadCommandsTest, ADamagedSaveIsSaidAndKeptAndItsSlotShowsDamaged) {
  RunLines({"/SAVEDATA \"whole.dat\"", "/WAIT [1000]"});
  const std::vector<uint8_t> whole = ReadBytes("whole.dat");
  const std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(whole.size() / 2));
  WriteBytes("save12.dat", cut);
  testing::internal::CaptureStderr();
  RunLines({"/LOADDATA (1,2) [3]", "/SET 'loaded' \"$ret\"", "/SCANDATA <DATA1> [3]", "/WAIT [1000]"});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Var("loaded"), -1);
  EXPECT_EQ(Var("ret"), 0);
  EXPECT_EQ(Utf8(game->layers[32]->style.Text()), "破損データ");
  EXPECT_EQ(ReadBytes("save12.dat.damaged"), cut);
  EXPECT_FALSE(std::filesystem::exists(dir + "/save12.dat"));
  EXPECT_NE(said.find("the save file save12.dat is damaged (it is cut short or a length in it points past its end) "
                      "and was not loaded; it was kept as save12.dat.damaged"),
            std::string::npos)
      << said;
  // Now there is no file: an unused slot, as a slot never saved into.
  RunLines({"/LOADDATA (1,2) [3]", "/SCANDATA <DATA1> [3]", "/WAIT [1000]"});
  EXPECT_EQ(Utf8(game->layers[32]->style.Text()), "未使用");
}

// The quick save's notice needs to know: SAVEDATA (a,b) sets ret as LOADDATA (a,b) does.
TEST_F(SaveLoadCommandsTest, SaveToAPairTellsWhetherTheFileWasWritten) {
  std::filesystem::create_directories(dir + "/save34.dat");  // no file can be written in its place
  testing::internal::CaptureStderr();
  RunLines({"/SAVEDATA [0]", "/SAVEDATA (1,2) [0]", "/SET 'written' \"$ret\"", "/SAVEDATA (3,4) [0]",
            "/SET 'refused' \"$ret\"", "/SAVEDATA (5,6) [9]", "/WAIT [1000]"});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Var("written"), 12);
  EXPECT_EQ(Var("refused"), -1);
  EXPECT_EQ(Var("ret"), -1);  // slot 9 is empty: nothing to write
  EXPECT_NE(said.find("the game could not be saved to save34.dat: Is a directory"), std::string::npos) << said;
}

TEST_F(SaveLoadCommandsTest, AFullLoadPutsTheScriptBackToTheWaitingCommand) {
  Script("main.scx", {"/SET 'hero' \"Aki\"", "/WAIT [100]", "/SET 'after' \"1\"", "/WAIT [5000]"});
  Script("load.scx", {"/SET 'hero' \"Ren\"", "/LOADDATA [4]", "/SET 'never' \"1\"", "/WAIT [5000]"});
  Start("main.scx");
  ASSERT_EQ(CommandIndex(), 1);
  ASSERT_TRUE(CaptureSlot(*game, 4));
  Ticks(5);
  ASSERT_EQ(Var("after"), 1);
  game->workMemory.AssignInt("after", 0);
  Start("load.scx");
  // The WAIT runs again from the start of its time, and the rest of the old script follows.
  EXPECT_EQ(game->workMemory.GetValue("hero"), std::string("Aki"));
  EXPECT_EQ(Var("never"), 0);
  EXPECT_EQ(CommandIndex(), 1);
  EXPECT_EQ(game->waitKind, kWaitTime);
  Ticks(5);
  EXPECT_EQ(Var("after"), 1);
}

TEST_F(SaveLoadCommandsTest, AFullLoadOfAnEmptySlotDoesNothing) {
  RunLines({"/SET 'hero' \"Ren\"", "/LOADDATA [11]", "/RESTORE [11]", "/REBUILD <BG> [11]",
            "/SET 'after' \"1\"", "/WAIT [5000]"});
  EXPECT_EQ(Var("after"), 1);
  EXPECT_FALSE(game->layers[1]->surfaces[0].HasPixels());
}

TEST_F(SaveLoadCommandsTest, RestoreKeepsTheVariablesAndThePosition) {
  Picture(2, 0, 40, 30);
  RunLines({"/SET 'bgm' \"3\"", "/SAVEDATA [1]", "/SET 'bgm' \"4\"", "/WAIT [5000]"});
  game->layers[2]->Reset(LayerPlain);
  RunLines({"/RESTORE [1]", "/SET 'after' \"1\"", "/WAIT [5000]"});
  EXPECT_EQ(Var("bgm"), 4);
  EXPECT_EQ(Var("after"), 1);
  EXPECT_EQ(game->layers[2]->surfaces[0].width, 40);
}

TEST_F(SaveLoadCommandsTest, ScanDataOfAnEmptySlotShowsTwoBlankImagesAndUnused) {
  input.OnMove(5, 5);
  RunLines({"/SCANDATA <DATA1> [7]", "/WAIT [1000]"});
  EXPECT_EQ(Var("ret"), 0);
  const CLayer& layer = *game->layers[32];
  EXPECT_EQ(layer.layerType, LayerButton);
  for (int k = 0; k < 2; ++k) {
    const CSurface& image = layer.surfaces[k];
    ASSERT_EQ(image.width, 112);
    ASSERT_EQ(image.height, 84);
    EXPECT_TRUE(image.IsVisible());
    EXPECT_EQ(image.PixelRow(0, 40)[50], 0u);
  }
  EXPECT_EQ(Utf8(layer.style.Text()), "未使用");
  EXPECT_EQ(layer.style.size, 14);
  EXPECT_EQ(layer.style.bold, 1);
  EXPECT_EQ(layer.GetAlpha(), 255);
}

TEST_F(SaveLoadCommandsTest, ScanDataOfASlotShowsItsThumbnailFramedAndItsCaption) {
  RunLines({"/SAVEDATA [0]", "/SAVEDATA (1,1) [0] 'Chapter 2'", "/SCANDATA <DATA2> [0]", "/WAIT [1000]"});
  EXPECT_EQ(Var("ret"), 1);
  const CLayer& layer = *game->layers[33];
  ASSERT_EQ(layer.surfaces[0].width, 112);
  ASSERT_EQ(layer.surfaces[1].width, 112);
  // Image 1 has the white frame; image 0 does not.
  EXPECT_EQ(layer.surfaces[1].PixelRow(0, 0)[0], 0xFFFFFFFFu);
  EXPECT_NE(layer.surfaces[0].PixelRow(0, 0)[0], 0xFFFFFFFFu);
  EXPECT_EQ(layer.style.Text(), std::string("2026/ 3/ 7 09:05\nChapter 2"));
  EXPECT_EQ(layer.surfaces[3].width, 114);
}

TEST_F(SaveLoadCommandsTest, ThumbnailOfAnEmptySlotIsOpaqueWhite) {
  RunLines({"/SAMNAIL <TMP> [12]", "/SET 'empty' \"$ret\"", "/SAVEDATA [12]", "/SAMNAIL <SEL_1> [12]",
            "/WAIT [1000]"});
  EXPECT_EQ(Var("empty"), 0);
  EXPECT_EQ(Var("ret"), 1);
  const CSurface& blank = game->layers[4]->surfaces[0];
  ASSERT_EQ(blank.width, 112);
  EXPECT_EQ(blank.PixelRow(0, 10)[10], 0xFFFFFFFFu);
  EXPECT_EQ(game->layers[5]->surfaces[0].height, 84);
}

TEST_F(SaveLoadCommandsTest, RebuildDrawsTheSavedScreenIntoTheLayer) {
  // A background loaded from a file comes back with its pixels.
  CSurface picture;
  ASSERT_TRUE(picture.Create(800, 600));
  picture.Fill(0xFF112233);
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> bmp = MakeBitmap(picture, 1, &length);
  ASSERT_TRUE(bmp);
  WriteBytes("back.bmp", std::vector<uint8_t>(bmp.get(), bmp.get() + length));
  CLayer& bg = *game->layers[1];
  ASSERT_TRUE(bg.LoadImage("back.bmp", 0, "", 100));
  bg.SetAlpha(255);
  RunLines({"/SAVEDATA [9]", "/WAIT [1000]"});
  bg.Reset(LayerPlain);
  game->screen.Fill(0xFF000000);
  RunLines({"/REBUILD <DIALOG>", "/WAIT [1000]"});
  const CLayer& layer = *game->layers[48];
  ASSERT_EQ(layer.surfaces[0].width, 800);
  ASSERT_EQ(layer.surfaces[0].height, 600);
  EXPECT_EQ(layer.surfaces[0].PixelRow(0, 300)[400] & 0xFFFFFF, 0x112233u);
  EXPECT_EQ(game->screen.PixelRow(0, 300)[400] & 0xFFFFFF, 0x112233u);
  EXPECT_EQ(layer.x, 0);
  EXPECT_EQ(layer.GetAlpha(), 255);
  // The layer that was saved stays as it is now.
  EXPECT_FALSE(bg.surfaces[0].HasPixels());
}

TEST_F(SaveLoadCommandsTest, ASystemScriptTakesSlotZeroAndGetSysTextReadsIt) {
  Script("S_SHORT_HIDE.scx", {"/GETSYSTEXT [0] 'savetime'", "/KEYWAIT", "/SYSTEMMODE"});
  SetSystem("speed", 100);
  RunLines({"/CREATEMESWIN <MESWIN>", "/SETTEXTAREA <MESWIN> {40,36,760,190}", "/MES [1] あいうえお",
            "/MESWAIT", "/KEYWAIT"});
  Tick();
  ASSERT_EQ(game->waitKind, kWaitMessage);
  EXPECT_EQ(game->slots.Get(0), nullptr);
  game->ClearText();
  EXPECT_TRUE(RightClick());
  ASSERT_NE(game->slots.Get(0), nullptr);
  EXPECT_EQ(std::string(game->TextRegister()), "2026/ 3/ 7 09:05");
  // The snapshot holds the story's wait and position, not the menu's.
  EXPECT_EQ(game->slots.StateBlock(0)[69], kWaitMessage);
  SSnapshotView view;
  uint32_t length = 0;
  const uint8_t* bytes = game->slots.Get(0, &length);
  ASSERT_TRUE(ParseSnapshot(bytes, length, view));
  EXPECT_EQ(view.positionLength, CScenario::kPositionRecordSize);
  EXPECT_EQ(int32_t(bytes[view.positionOffset]), 0);  // frame 0: the story, before the menu's call
}
