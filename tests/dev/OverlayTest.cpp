// The developer overlay in-process: laid over the picture each time it is presented, never drawn
// into the screen; its line narrows the variables and sets one; it has the keyboard while open.
#include <cstring>
#include <regex>
#include <vector>

#include "DevEngine.h"
#include "graphics/Surface.h"

namespace {

// The last picture the window was given, as a back end receives it.
struct SPresented {
  std::vector<uint32_t> pixels;
  int presents = 0;
};
SPresented g_presented;

void RecordPresent(const SScreenImage& screen, int, int, int, int) {
  g_presented.pixels.assign(screen.pixels, screen.pixels + size_t(screen.pitch) * size_t(screen.height));
  ++g_presented.presents;
}

class Overlay : public CDevEngineTest {
 public:
  void SetUp() override {
    CDevEngineTest::SetUp();
    backEnd.present = RecordPresent;
    SetWindowBackEnd(&backEnd);
    g_presented = SPresented();
  }
  void Type(const std::string& utf8) {
    DeliverTypedText(utf8);
    Drain();
  }
  CDevOverlay& Panel() { return engine->dev->Overlay(); }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const SOverlayLine& l : engine->dev->OverlayLines(Game())) out.push_back(l.text);
    return out;
  }
  ::testing::AssertionResult Shows(const std::string& text) {
    std::string all;
    for (const std::string& l : Lines()) {
      if (l.find(text) != std::string::npos) return ::testing::AssertionSuccess();
      all += l + "\n";
    }
    return ::testing::AssertionFailure() << "not on the overlay: " << text << "\n" << all;
  }
  std::vector<uint32_t> Screen() const {
    const CSurface& s = Game().screen;
    return std::vector<uint32_t>(s.Pixels(), s.Pixels() + s.PixelCount());
  }
  SWindowBackEnd backEnd;
};

void StartWaiting(Overlay& t) {
  t.Script("init_system.scx", {"/ALIASINIT <2>", "/ALIASSET <2> 'auto' \"scx\\auto.scx\" [65]", "/SET 'exec' \"0\"",
                               "/SET 'extra' \"5\"", "/SET 'name' \"湊\"", "/SETFLAG [12]", "/WAIT", "#SCENE",
                               "/KEYWAIT", "/SET 'done' \"1\"", "/KEYWAIT", "/END"});
  t.Script("auto.scx", {"/SET 'auto' \"1\"", "/SYSTEMMODE"});
  t.Start();
}

}  // namespace

TEST_F(Overlay, LaidOverThePresentedPictureAndNeverIntoTheScreen) {
  StartWaiting(*this);
  const std::vector<uint32_t> screen = Screen();
  Key(kVkF1);
  ASSERT_TRUE(Panel().Shown());
  EXPECT_EQ(Screen(), screen);  // the screen surface, as screenshots and thumbnails take it
  ASSERT_EQ(g_presented.pixels.size(), screen.size());
  EXPECT_NE(g_presented.pixels, screen);
  // What the window shows is what the headless picture of the window holds.
  CSurface window;
  Panel().WindowPicture(Game().screen, window);
  EXPECT_EQ(std::vector<uint32_t>(window.Pixels(), window.Pixels() + window.PixelCount()), g_presented.pixels);
  // Each tick brings its count and time up to date, presented again.
  const int before = g_presented.presents;
  Tick();
  EXPECT_GT(g_presented.presents, before);
  EXPECT_TRUE(Shows("ticks    1  last tick at 40 ms"));
  Key(kVkF1);
  EXPECT_FALSE(Panel().Shown());
  EXPECT_EQ(g_presented.pixels, screen);
  EXPECT_EQ(Screen(), screen);
}

TEST_F(Overlay, LineNarrowsTheVariablesAndSetsOne) {
  StartWaiting(*this);
  Key(kVkF1);
  EXPECT_TRUE(Shows("work variables: 3 set"));
  EXPECT_TRUE(Shows("  name = 湊"));
  Type("ex");
  EXPECT_TRUE(Shows("work variables: 3 set, 2 matching \"ex\""));
  EXPECT_TRUE(Shows("  exec = 0"));
  EXPECT_TRUE(Shows("  extra = 5"));
  EXPECT_FALSE(Shows("  name = "));
  EXPECT_TRUE(Shows("> ex_"));
  Type("ec = 14");
  Key(kVkReturn);
  EXPECT_STREQ(Game().workMemory.GetValue("exec"), "14");
  EXPECT_EQ(Panel().LineResult(), "set exec = 14");
  EXPECT_TRUE(Panel().Line().empty());
  // A number names a flag; a value in Japanese is kept as the scripts keep it.
  Type("12 = 0");
  Key(kVkReturn);
  EXPECT_FALSE(Game().workMemory.TestFlag(12));
  EXPECT_EQ(Panel().LineResult(), "flag 12 off");
  Type("$hero = 柚葉");
  Key(kVkReturn);
  EXPECT_EQ(SjisToUtf8(Game().workMemory.GetValue("hero")), "柚葉");
  Type("toolongname = 1");
  Key(kVkReturn);
  EXPECT_EQ(Panel().LineResult(), "a name has at most 7 bytes: toolongname");
  EXPECT_EQ(Game().workMemory.GetValue("toolong"), nullptr);
  // Backspace takes a whole character back; Escape empties the line, then closes.
  Type("湊x");
  Key(kVkBack);
  Key(kVkBack);
  EXPECT_TRUE(Panel().Line().empty());
  Type("abc");
  Key(kVkEscape);
  EXPECT_TRUE(Panel().Line().empty());
  EXPECT_TRUE(Panel().Shown());
  Key(kVkEscape);
  EXPECT_FALSE(Panel().Shown());
}

TEST_F(Overlay, HasTheKeyboardWhileOpen) {
  StartWaiting(*this);
  Key(kVkF1);
  // Return would end the wait and A runs the game's auto script: neither reaches the game.
  Key(kVkReturn);
  Key('A');
  // Shift held for a capital letter would skip the story under the overlay.
  SendMessage(kWmKeyDown, kVkShift, 1);
  Tick();
  EXPECT_FALSE(Game().systemMemory.TestFlag(90));
  SendMessage(kWmKeyUp, kVkShift, 1);
  EXPECT_EQ(Game().workMemory.GetValue("done"), nullptr);
  EXPECT_EQ(Game().workMemory.GetValue("auto"), nullptr);
  EXPECT_EQ(Game().scenario->FrameIndex(), 0);
  // A click is the game's: the story goes on under the overlay.
  Click();
  EXPECT_STREQ(Game().workMemory.GetValue("done"), "1");
  Key(kVkF1);
  Key('A');  // closed: the game's key again
  EXPECT_STREQ(Game().workMemory.GetValue("auto"), "1");
}

TEST_F(Overlay, SecondPageListsTheFiftyLayers) {
  StartWaiting(*this);
  Key(kVkF1);
  Key(kVkTab);
  EXPECT_EQ(Panel().Page(), 1);
  const std::regex row(R"(^[ 1-5][0-9] [A-Z0-9_ ]{8} )");
  int rows = 0;
  for (const std::string& l : Lines()) rows += std::regex_search(l, row) ? 1 : 0;
  EXPECT_EQ(rows, 50);
  EXPECT_TRUE(Shows(" 1 BG       -"));
  EXPECT_TRUE(Shows(" 9 MESWIN   -"));
  EXPECT_TRUE(Shows("50          -"));
  Key(kVkTab);
  EXPECT_EQ(Panel().Page(), 0);
}
