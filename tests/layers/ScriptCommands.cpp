// Scripts running the layer commands through the interpreter: targets and the default layer,
// the text commands and GETSYSTEXT 'layertext', the filter commands, bad targets.
#include <gtest/gtest.h>

#include <fstream>

#include "LayerFixture.h"
#include "graphics/FilterTable.h"
#include "platform/MessageBox.h"
#include "script/GameSystem.h"
#include "TestEngine.h"

namespace {

// Each test writes a short script to a temporary game folder, runs it through a real game system
// and then inspects the layers, the text register and the message box history. Layer state
// outlives a script, so a test can call Run several times and build on what the earlier script
// left.
class ScriptCommands : public ::testing::Test {
 protected:
  // The message box history and the filter table live outside the game object, so a new game alone
  // would still see what the previous test left in them.
  void SetUp() override {
    game = std::make_unique<CGameSystem>(EngineCommands());
    ClearMessageBoxHistory();
    LayerFilterTable().Clear();
  }
  void TearDown() override { game.reset(); }
  // Runs the lines as the main script up to its end.
  void Run(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before it is loaded. Binary mode keeps the CR LF ends as written.
    std::ofstream(folder.Path() + "/test.scx", std::ios::binary) << text;
    ASSERT_TRUE(game->LoadMainScript("test.scx"));
    game->RunScript();
  }
  CLayer& L(int i) { return *game->layers[i]; }

  CGameFolder folder;
  std::unique_ptr<CGameSystem> game;
};

TEST_F(ScriptCommands, DefaultLayerStandsInForAnAbsentTarget) {
  // READ and DISPON carry no target and so act on layer 4, the default set by the first command.
  // The bare DEFAULT then clears that choice.
  Run({"/DEFAULT <TMP>", "/READ \"chr\\red.bmp\"", "/DISPON", "/DEFAULT", "/DISPOFF",
       "/SETPOS <CHR_1> (12,34)"});
  ASSERT_TRUE(L(4).surfaces[0].HasPixels());
  EXPECT_EQ(L(4).surfaces[0].alpha, 255);  // DISPOFF without a default named no layer
  EXPECT_EQ(L(2).x, 12);
  EXPECT_EQ(L(2).y, 34);
  EXPECT_EQ(game->defaultLayer, CGameSystem::kNoDefaultLayer);
}

TEST_F(ScriptCommands, BadTargetsDoNothing) {
  Run({"/READ <0> \"chr\\red.bmp\"", "/READ <51> \"chr\\red.bmp\"", "/READ <-3> \"chr\\red.bmp\"",
       "/DISPON <BASE>", "/COMBINE <99>", "/SAVESCREEN <BG> [7]", "/LOADSCREEN <BG> [-1]",
       "/ANIMATION <TMP>", "/MOVEPOS <TMP> [0] (5,5)", "/ZOOMREAD <CHR_2> [0] \"chr\\red.bmp\""});
  for (int i = 1; i <= kLayerCount; ++i) {
    // CHR_2 is layer 3, the one target here whose command succeeds.
    if (i == 3) continue;
    for (const CSurface& s : L(i).surfaces) EXPECT_FALSE(s.HasPixels()) << i;
  }
  EXPECT_EQ(L(3).surfaces[0].width, 40);  // ZOOMREAD at zoom 0 loads the plain picture
  EXPECT_TRUE(MessageBoxHistory().empty());
  L(4).Tick();
  EXPECT_EQ(L(4).x, 5);  // speed 0 arrives at once
}

TEST_F(ScriptCommands, TextCommands) {
  // RESETTEXT comes between PUTTEXT and GETTEXT, so the final Hello in the register must have come
  // back from the layer.
  Run({"/CREATE <DATE> [3] {0,0,300,30}", "/ADDTEXT Hello", "/PUTTEXT <DATE>", "/RESETTEXT",
       "/GETTEXT <DATE>"});
  EXPECT_STREQ(L(11).style.Text(), "Hello");
  EXPECT_STREQ(game->TextRegister(), "Hello");

  // CHR_2 has no text, and asking for it leaves World in the register.
  Run({"/STRING <DATE> (LEFT) World", "/RESETTEXT", "/GETSYSTEXT 'layertext' <DATE>",
       "/GETSYSTEXT 'layertext' <CHR_2>"});
  EXPECT_STREQ(L(11).style.Text(), "World");
  EXPECT_EQ(L(11).style.align, AlignCentre);
  EXPECT_STREQ(game->TextRegister(), "World");

  Run({"/EXTEXT <MODE> [30] (2,2) {1,1,0,0} Hi", "/EXTEXT <SKIP> 'TestFace' Yo"});
  EXPECT_STREQ(L(13).style.Text(), "Hi");
  EXPECT_EQ(L(13).style.size, 30);
  EXPECT_EQ(L(13).style.bold, 1);
  EXPECT_EQ(L(13).style.italic, 1);
  EXPECT_EQ(L(13).layerType, LayerTextImage);
  EXPECT_EQ(L(13).surfaces[0].x, 2);
  EXPECT_TRUE(L(13).surfaces[1].HasPixels());
  // Without a bracketed size the command falls back to the default.
  EXPECT_EQ(L(19).style.size, kDefaultTextSize);
  EXPECT_STREQ(L(19).style.faceName, "TestFace");  // the quoted form keeps its case
}

TEST_F(ScriptCommands, FilterCommandsShareOneTable) {
  Run({"/ADDFILTER 'neg' [3] {255,0,0,0}", "/READ <CHR_1> \"chr\\red.bmp\"", "/FILTER <CHR_1> 'neg'"});
  EXPECT_EQ(PixelAt(L(2).surfaces[0], 0, 0) & 0xFFFFFF, 0x00FFFFu);
  // The named filter must do nothing once the table is emptied: the inline one alone turns 00FFFF
  // back to FF0000, while two inversions would end at 00FFFF again.
  Run({"/INITFILTER", "/FILTER <CHR_1> 'neg'", "/FILTER <CHR_1> [3] {255,0,0,0}"});
  EXPECT_EQ(PixelAt(L(2).surfaces[0], 0, 0) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(ScriptCommands, FillOfBaseSetsTheBackgroundColour) {
  // As 32 bits, -65536 is FFFF0000, opaque red. It lands in the colour of layer 1, whose picture
  // keeps its pixels.
  Run({"/READ <BG> \"bg\\sky.bmp\"", "/FILL <BASE> [-65536]", "/WHITE <CHR_1> {0,0,0,0}"});
  EXPECT_EQ(L(1).surfaces[0].colour, 0xFFFF0000u);
  EXPECT_EQ(PixelAt(L(1).surfaces[0], 0, 0) & 0xFFFFFF, 0x336699u);
  EXPECT_STREQ(L(2).surfaces[0].fileName, "bg\\white.bmp");
}

TEST_F(ScriptCommands, BglockAndScreenSlots) {
  // INIT empties BG before the load, so the picture in TMP can only come from slot 1.
  Run({"/READ <BG> \"bg\\sky.bmp\"", "/DISPON <BG>", "/BGLOCK", "/SAVESCREEN <BG> [1]",
       "/INIT <BG>", "/LOADSCREEN <TMP> [1]"});
  ASSERT_TRUE(L(4).surfaces[0].HasPixels());
  EXPECT_EQ(L(4).surfaces[0].width, 800);
  EXPECT_EQ(PixelAt(L(4).surfaces[0], 400, 300) & 0xFFFFFF, 0x336699u);
  EXPECT_FALSE(L(1).surfaces[0].HasPixels());
}

}  // namespace
