// Plays the sample game from its archives, headless: through the title menu, the name entry,
// the save and load screens and quick save and load, in two runs of the same game directory,
// to its end and back to the title; and checks what its menus and its movie look like.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "Fixture.h"
#include "graphics/Png.h"

namespace {

// The numbers of every story line, read from the game's script sources.
std::set<long long> StoryLineNumbers() {
  std::set<long long> numbers;
  const std::regex mes(R"(^/MES \[(\d+)\])");
  for (const auto& entry : std::filesystem::directory_iterator(std::string(VELMORA_SOURCE_DIR) + "/game/scripts")) {
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (std::regex_search(line, m, mes)) numbers.insert(std::stoll(m[1]));
    }
  }
  return numbers;
}

const std::filesystem::path kSample = std::string(VELMORA_BINARY_DIR) + "/game/sample";

// A copy of the built game, so that save files and the system data file start afresh.
bool CopySample(CFixtureGame& game) {
  if (!std::filesystem::exists(kSample / "scx.arc")) return false;
  std::filesystem::copy(kSample, game.dir, std::filesystem::copy_options::recursive |
                                               std::filesystem::copy_options::overwrite_existing);
  return true;
}

SJson ReadDump(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  SJson json;
  CJsonReader(text.str()).Read(json);
  return json;
}

const SJson* FindLayer(const SJson& dump, int id) {
  for (const SJson& layer : dump["layers"].items)
    if (layer["id"].Int() == id) return &layer;
  return nullptr;
}

std::string LayerText(const SJson& dump, int id) {
  const SJson* layer = FindLayer(dump, id);
  return layer ? (*layer)["text"].text : std::string();
}

// The movie is skipped by a click, the title fades in, and its first button starts a game.
const char kToTitle[] =
    "tick 10\n"
    "click 400 300\n"
    "tick 60\n";
constexpr int kMesWin = 9;

}  // namespace

TEST(SampleGame, PlaysThroughItsMenusSavingInOneRunAndLoadingInTheNext) {
  CFixtureGame game;
  if (!CopySample(game)) GTEST_SKIP() << "the sample game was not built";
  const std::string atLine3 = game.dir + "/line3.json";

  // Run 1: a new game; the hero is renamed ユキ; at the third line (which calls him by his name)
  // the S key opens the save screen and slot 2 takes the game; F5 saves it quickly as well; the
  // window's close button then ends the run after the engine's quit question.
  std::string first = std::string(kToTitle) +
                      "click 400 348\n"   // はじめから
                      "tick 60\n"
                      "key BACK\n"        // 湊, the name so far, goes
                      "type ユキ\n"
                      "key RETURN\n"
                      "tick 60\n"
                      "click 400 300\ntick 30\n"
                      "click 400 300\ntick 30\n"
                      "dump " + atLine3 + "\n"
                      "key S\ntick 10\n"
                      "click 590 160\ntick 10\n"  // slot 2
                      "rclick 400 300\ntick 10\n"
                      "key F5\ntick 40\n"
                      "answer OK\nclose\n";
  const SRunResult r1 = game.RunDriven(first, "--start-time \"2024-08-31 18:30\" --max-ticks 2000");
  ASSERT_EQ(r1.exitCode, 0) << r1.output;
  ASSERT_TRUE(r1.dumpRead) << r1.output;
  EXPECT_TRUE(r1.dump["closed"].boolean);
  const SJson line3 = ReadDump(atLine3);
  EXPECT_EQ(line3["vars"]["name"].text, "ユキ");
  EXPECT_EQ(line3["vars"]["mode"].text, "0");
  EXPECT_NE(LayerText(line3, kMesWin).find("ユキ、いるー"), std::string::npos) << LayerText(line3, kMesWin);
  for (const char* file : {"save12.dat", "save00.dat"})
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(game.dir) / file)) << file;
  ASSERT_EQ(r1.dump["messageBoxes"].items.size(), 1u) << r1.output;
  EXPECT_EQ(r1.dump["messageBoxes"][0]["text"].text, "ゲームを終了します");

  // Run 2, the same directory: つづきから opens the load screen, where slot 2 shows its date
  // and comment and loads the game at the third line. Two lines on, F9 quick-loads the same
  // place. Clicks on the first choice's place then play the story to its end: the choice asks
  // what she wanted to say, and after おわり the title comes back, where 終了 and はい end the
  // game without any message box.
  const std::string loadScreen = game.dir + "/load.json";
  const std::string loaded = game.dir + "/loaded.json";
  const std::string quick = game.dir + "/quick.json";
  std::string second = std::string(kToTitle) +
                       "click 400 406\ntick 10\n"  // つづきから
                       "dump " + loadScreen + "\n"
                       "click 590 160\ntick 10\n"
                       "dump " + loaded + "\n"
                       "click 400 300\ntick 30\n"
                       "click 400 300\ntick 40\n"
                       "key F9\ntick 10\n"
                       "dump " + quick + "\n";
  for (int i = 0; i < 300; ++i) second += "click 400 215\ntick 15\n";
  second += "click 400 522\ntick 10\n"  // 終了
            "click 330 420\ntick 60\n";  // はい
  const SRunResult r2 = game.RunDriven(second, "--start-time \"2024-09-01 09:05\" --max-ticks 8000");
  ASSERT_EQ(r2.exitCode, 0) << r2.output;
  ASSERT_TRUE(r2.dumpRead) << r2.output;

  const SJson screen = ReadDump(loadScreen);
  EXPECT_EQ(screen["vars"]["mode"].text, "2") << "the title's load screen";
  EXPECT_EQ(LayerText(screen, 33), "No.2\n2024/ 8/31 18:30\n夕暮れの部屋");
  EXPECT_EQ(LayerText(screen, 32), "No.1\n----/--/-- --:--\n未使用");
  const SJson* empty = FindLayer(screen, 32);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ((*empty)["buttonState"].Int(), 0) << "an empty slot takes no click on the load screen";

  const SJson back = ReadDump(loaded);
  EXPECT_EQ(back["vars"]["mode"].text, "0");
  EXPECT_EQ(back["vars"]["name"].text, "ユキ");
  EXPECT_EQ(back["script"]["fileName"].text, "scx\\scene1.scx");
  EXPECT_EQ(back["waitKind"].Int(), 2);
  EXPECT_EQ(LayerText(back, kMesWin), LayerText(line3, kMesWin));
  EXPECT_EQ(LayerText(back, 32 + 5), "") << "the load screen's layers are gone";

  const SJson again = ReadDump(quick);
  EXPECT_EQ(again["script"]["command"].Int(), back["script"]["command"].Int());
  EXPECT_EQ(LayerText(again, kMesWin), LayerText(line3, kMesWin));

  EXPECT_TRUE(r2.dump["closed"].boolean) << "the game did not end";
  EXPECT_EQ(r2.dump["script"]["fileName"].text, "scx\\title.scx");
  EXPECT_EQ(r2.dump["vars"]["answer"].text, "0");
  EXPECT_TRUE(r2.dump["messageBoxes"].items.empty()) << r2.output;

  // Every line of the story was shown and marked as read, over the two runs.
  const std::vector<long long> flags = r2.dump["sysFlags"].Ints();
  const std::set<long long> read(flags.begin(), flags.end());
  const std::set<long long> lines = StoryLineNumbers();
  ASSERT_FALSE(lines.empty());
  for (long long n : lines) EXPECT_TRUE(read.count(1000 + n)) << "line " << n << " was never read";
}

// F5 where save00.dat can be written and where it cannot: the notice says which, and the terminal
// says why a save failed.
TEST(SampleGame, TheQuickSaveNoticeSaysWhetherTheGameWasSaved) {
  for (const bool blocked : {false, true}) {
    CFixtureGame game;
    if (!CopySample(game)) GTEST_SKIP() << "the sample game was not built";
    if (blocked) std::filesystem::create_directories(game.dir + "/save00.dat");
    const std::string noticed = game.dir + "/noticed.json";
    const std::string drive = std::string(kToTitle) +
                              "click 400 348\ntick 60\nkey RETURN\ntick 60\n"  // はじめから, the name as it is
                              "click 400 300\ntick 30\n"
                              "key F5\ntick 5\n"
                              "dump " + noticed + "\n";
    const SRunResult r = game.RunDriven(drive, "--max-ticks 2000");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const SJson dump = ReadDump(noticed);
    std::string texts;
    for (const SJson& layer : dump["layers"].items) texts += layer["text"].text + "|";
    EXPECT_EQ(texts.find("セーブできませんでした") != std::string::npos, blocked) << texts;
    EXPECT_EQ(texts.find("クイックセーブしました") != std::string::npos, !blocked) << texts;
    EXPECT_EQ(r.output.find("the game could not be saved to save00.dat: Is a directory") != std::string::npos, blocked)
        << r.output;
  }
}

namespace {

struct SColour {
  double r = 0, g = 0, b = 0;
};

// The mean colour of a rectangle of a picture read from a PNG (top-down coordinates).
SColour Mean(const CSurface& picture, int left, int top, int right, int bottom) {
  SColour sum;
  int n = 0;
  for (int y = top; y < bottom; ++y) {
    const uint32_t* row = picture.PixelRow(0, y, picture.width);
    for (int x = left; x < right; ++x, ++n) {
      sum.r += (row[x] >> 16) & 255;
      sum.g += (row[x] >> 8) & 255;
      sum.b += row[x] & 255;
    }
  }
  sum.r /= n, sum.g /= n, sum.b /= n;
  return sum;
}

// How many pixels of a rectangle are nearly white (text with its outline, the edit field).
int WhitePixels(const CSurface& picture, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    const uint32_t* row = picture.PixelRow(0, y, picture.width);
    for (int x = left; x < right; ++x)
      if (((row[x] >> 16) & 255) > 230 && ((row[x] >> 8) & 255) > 230 && (row[x] & 255) > 230) ++count;
  }
  return count;
}

}  // namespace

// game/menus.drive takes the README's pictures; here they are checked for what a player sees.
TEST(SampleGame, TitleNameEntrySaveScreenAndMovieLookRight) {
  CFixtureGame game;
  if (!CopySample(game)) GTEST_SKIP() << "the sample game was not built";
  if (!std::filesystem::exists(kSample / "mov" / "opening.mp4")) GTEST_SKIP() << "built without the movie";
  game.startDir = game.dir;  // the pictures land in the folder the run is started from
  const SRunResult r = game.Run("--headless --start-time \"2024-08-31 18:30\" --drive " +
                                std::string(VELMORA_SOURCE_DIR) + "/game/menus.drive --max-ticks 2000");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  CSurface movie, title, entry, save;
  ASSERT_TRUE(ReadPng(movie, (game.dir + "/movie.png").c_str())) << r.output;
  ASSERT_TRUE(ReadPng(title, (game.dir + "/title.png").c_str()));
  ASSERT_TRUE(ReadPng(entry, (game.dir + "/entry.png").c_str()));
  ASSERT_TRUE(ReadPng(save, (game.dir + "/save.png").c_str()));

  // The movie's first picture, the evening town, not the black game screen under it: a dark
  // blue sky at the top, an orange glow above the roofs.
  const SColour sky = Mean(movie, 0, 0, 800, 100);
  const SColour glow = Mean(movie, 0, 380, 800, 440);
  EXPECT_GT(sky.b, sky.r);
  EXPECT_GT(glow.r, glow.b + 60);
  EXPECT_GT(glow.r, 150);

  // The title: the white title text, and four menu buttons of which the first, under the
  // pointer, is lit orange while the others keep their dusky colour.
  EXPECT_GT(WhitePixels(title, 173, 110, 627, 175), 2000);
  const SColour lit = Mean(title, 300, 330, 330, 335);
  for (int i = 1; i < 4; ++i) {
    const SColour normal = Mean(title, 300, 330 + 58 * i, 330, 335 + 58 * i);
    EXPECT_GT(lit.r, normal.r + 60) << "button " << i;
    EXPECT_GT(WhitePixels(title, 300, 326 + 58 * i, 520, 370 + 58 * i), 40) << "caption of button " << i;
  }

  // The name entry: the white edit field inside the dark panel, with the name in it.
  EXPECT_GT(WhitePixels(entry, 334, 278, 466, 322), 4000);
  EXPECT_LT(WhitePixels(entry, 334, 278, 466, 322), 132 * 44) << "the field shows no text";
  const SColour panel = Mean(entry, 160, 380, 640, 400);
  EXPECT_LT(panel.r + panel.g + panel.b, 200);

  // The save screen: slots 1 and 2 hold the two saves (a picture of the room, warm colours)
  // and the other four the dark hatched picture of an empty slot.
  for (int slot = 0; slot < 6; ++slot) {
    const int x = 58 + (slot % 2) * 360, y = 112 + (slot / 2) * 122;
    const SColour thumb = Mean(save, x, y, x + 112, y + 84);
    if (slot < 2) {
      EXPECT_GT(thumb.r, 90) << "slot " << slot + 1;
    } else {
      EXPECT_LT(thumb.r, 50) << "slot " << slot + 1;
      EXPECT_LT(thumb.g, 50) << "slot " << slot + 1;
    }
  }
  // The dates and comments are drawn in white beside the saved pictures.
  EXPECT_GT(WhitePixels(save, 178, 114, 380, 170), 150);
  EXPECT_GT(WhitePixels(save, 538, 114, 740, 170), 150);
}

namespace {

// The height of the first line of light text in a band (the backlog's text on its dark panels):
// from its first row with text to the first row without, below it.
int FirstTextLineHeight(const CSurface& picture, int left, int top, int right, int bottom) {
  int first = -1;
  for (int y = top; y < bottom; ++y) {
    bool text = false;
    const uint32_t* row = picture.PixelRow(0, y, picture.width);
    for (int x = left; x < right && !text; ++x)
      text = ((row[x] >> 16) & 255) > 150 && ((row[x] >> 8) & 255) > 150 && (row[x] & 255) > 150;
    if (first < 0 && text) first = y;
    if (first >= 0 && !text) return y - first;
  }
  return first < 0 ? 0 : bottom - first;
}

}  // namespace

// What players noticed: the backlog shows its three entries in one size; the save screen asks
// before a save is written over (いいえ keeps it, はい replaces it); after a load the buttons
// along the bottom rest in their normal colour, not the pressed one.
TEST(SampleGame, BacklogEntriesSaveQuestionAndButtonsAfterALoad) {
  CFixtureGame game;
  if (!CopySample(game)) GTEST_SKIP() << "the sample game was not built";
  const std::string d = game.dir + "/";
  std::string drive = std::string(kToTitle) + "click 400 348\ntick 60\nkey RETURN\ntick 60\n";
  for (int i = 0; i < 4; ++i) drive += "click 400 300\ntick 40\n";
  drive += "screenshot " + d + "line.png\ndump " + d + "line5.json\n"
           // Line 5: the backlog, three entries (the middle one is narration).
           "key PRIOR\ntick 10\nscreenshot " + d + "log.png\nrclick 400 300\ntick 10\n"
           // Saved into slot 1 at line 5; two lines on, slot 1 again: asked, いいえ (loaded: line
           // 5), and two lines on once more, はい (loaded: line 7).
           "key S\ntick 10\nclick 230 160\ntick 10\nrclick 400 300\ntick 10\n"
           "click 400 300\ntick 40\nclick 400 300\ntick 40\ndump " + d + "later.json\n"
           "key S\ntick 10\nclick 230 160\ntick 10\ndump " + d + "asked.json\n"
           "click 665 72\ntick 10\nrclick 400 300\ntick 10\n"
           "key L\ntick 10\nclick 230 160\ntick 30\ndump " + d + "kept.json\nscreenshot " + d + "loaded.png\n"
           "click 400 300\ntick 40\nclick 400 300\ntick 40\n"
           "key S\ntick 10\nclick 230 160\ntick 10\nclick 541 72\ntick 10\nrclick 400 300\ntick 10\n"
           "key L\ntick 10\nclick 230 160\ntick 30\ndump " + d + "replaced.json\n";
  const SRunResult r = game.RunDriven(drive, "--max-ticks 3000");
  ASSERT_EQ(r.exitCode, 0) << r.output;

  CSurface log, line, loaded;
  ASSERT_TRUE(ReadPng(log, (d + "log.png").c_str()));
  ASSERT_TRUE(ReadPng(line, (d + "line.png").c_str()));
  ASSERT_TRUE(ReadPng(loaded, (d + "loaded.png").c_str()));
  // The entries lie at y 30, 210 and 390, 150 high; each starts with a line of 22-pixel text.
  const int top = FirstTextLineHeight(log, 44, 30, 764, 180);
  const int middle = FirstTextLineHeight(log, 44, 210, 764, 360);
  const int bottom = FirstTextLineHeight(log, 44, 390, 764, 540);
  EXPECT_GE(top, 18);
  EXPECT_NEAR(middle, top, 2) << "the middle entry is in another size (" << top << ", " << middle << ", " << bottom << ")";
  EXPECT_NEAR(bottom, top, 2);

  const SJson asked = ReadDump(d + "asked.json");
  EXPECT_EQ(LayerText(asked, 25), "No.1に上書きしますか？");
  EXPECT_EQ(LayerText(asked, 48), "はい");
  EXPECT_EQ(LayerText(asked, 50), "いいえ");
  const std::string line5 = LayerText(ReadDump(d + "line5.json"), kMesWin);
  const std::string later = LayerText(ReadDump(d + "later.json"), kMesWin);
  ASSERT_NE(line5, later);
  EXPECT_EQ(LayerText(ReadDump(d + "kept.json"), kMesWin), line5) << "いいえ wrote over the save";
  EXPECT_EQ(LayerText(ReadDump(d + "replaced.json"), kMesWin), later) << "はい did not write the save";

  // A loaded game's bottom buttons look as they did when the line was first read.
  for (int x : {140, 224, 308, 392, 476, 560, 644, 728}) {
    EXPECT_EQ(*loaded.PixelRow(x, 580) & 0xFFFFFF, *line.PixelRow(x, 580) & 0xFFFFFF) << "the button at x " << x;
  }
}

// scx.arc cut in half, as a download that stopped: every entry whose data lie past the cut is a
// damaged file, said by the engine and listed by the lint and the explorer.
TEST(SampleGame, AnArchiveCutInHalfIsReportedEntryByEntry) {
  CFixtureGame game;
  if (!CopySample(game)) GTEST_SKIP() << "the sample game was not built";
  const std::filesystem::path arc = std::filesystem::path(game.dir) / "scx.arc";
  const uintmax_t cut = std::filesystem::file_size(arc) / 2;
  std::filesystem::resize_file(arc, cut);
  // The entries the cut damages, read from the table (which lies in the first half).
  std::set<std::string> damaged;
  {
    std::ifstream in(arc, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto le32 = [&](size_t at) {
      return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
             uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    for (uint32_t i = 0, n = le32(4); i < n; ++i) {
      const size_t record = 16 + size_t(i) * 128;
      if (uint64_t(le32(record + 100)) + le32(record + 104) > cut) damaged.insert(bytes.c_str() + record);
    }
  }
  ASSERT_TRUE(damaged.count("scx\\title.scx"));
  ASSERT_LT(damaged.size(), 30u);

  // Playing: the title script cannot be loaded; the box names it, the terminal the archive too.
  SRunResult r = game.RunDriven(kToTitle);
  ASSERT_TRUE(r.dumpRead) << r.output;
  const SJson& boxes = r.dump["messageBoxes"];
  ASSERT_EQ(boxes.items.size(), 1u) << r.output;
  EXPECT_EQ(boxes[0]["text"].text, "scx\\title.scx");
  EXPECT_NE(r.output.find("velmora: scx.arc: scx\\title.scx: damaged archive entry: its data run past the end of the "
                          "archive\n"),
            std::string::npos)
      << r.output;

  // The lint lists every damaged entry.
  r = game.Run("--lint " + game.dir, false);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  std::set<std::string> linted;
  const std::regex entryLine(R"(scx\.arc:0: damaged entry (\S+): its data run past the end of the archive)");
  for (std::sregex_iterator it(r.output.begin(), r.output.end(), entryLine), end; it != end; ++it)
    linted.insert((*it)[1]);
  EXPECT_EQ(linted, damaged) << r.output;

  // So does the explorer's report.
  const std::string report = game.dir + "/report.json";
  r = game.Run("--explore --report " + report + " " + game.dir, false);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  const SJson json = ReadDump(report);
  std::set<std::string> explored;
  for (const SJson& problem : json["problems"].items) {
    if (problem["kind"].text != "damagedArchive") continue;
    EXPECT_EQ(problem["file"].text, "scx.arc");
    const std::string message = problem["message"].text, head = "damaged entry ";
    ASSERT_EQ(message.rfind(head, 0), 0u) << message;
    explored.insert(message.substr(head.size(), message.find(':') - head.size()));
  }
  EXPECT_EQ(explored, damaged);
}
