// The screen always shows the layers: random runs of layer commands on small pictures with
// partial alpha, and after every composition the screen composed from the changed areas equals
// a composition of the same layers from scratch. A difference names the seed, the step, the
// commands since the last composition and the first differing pixel.
//
// VELMORA_SCREEN_SEEDS=N runs N seeds (from 1) instead of the fixed list, for a longer run by
// hand; VELMORA_SCREEN_STEPS sets the steps per seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "LayerFixture.h"
#include "layers/Compose.h"
#include "layers/LayerCommands.h"
#include "layers/TransitionCommands.h"
#include "platform/MessageQueue.h"

namespace {

// Character pictures: sizes from small to larger than the others, soft rims and see-through
// parts, one without an alpha channel.
const char* const kPictures[][2] = {
    {"chr/p0.bmp", "-size 16x12 xc:none -fill '#FF000080' -draw 'rectangle 2,2 13,9' -define bmp:format=bmp4"},
    {"chr/p1.bmp", "-size 40x60 xc:none -fill '#20C040' -draw 'ellipse 20,30 19,29 0,360' "
                   "-fill '#FFFF0060' -draw 'rectangle 0,50 40,60' -define bmp:format=bmp4"},
    {"chr/p2.bmp", "-size 90x40 gradient:'#0000FFFF-#FF00FF10' -define bmp:format=bmp4"},
    {"chr/p3.bmp", "-size 130x150 xc:none -fill '#E0E0E0C0' -draw 'circle 65,75 65,5' "
                   "-fill '#00000040' -draw 'rectangle 30,30 100,120' -define bmp:format=bmp4"},
    {"chr/p4.bmp", "-seed 7 -size 300x200 plasma:fractal -channel A -evaluate set 70% +channel "
                   "-define bmp:format=bmp4"},
    {"chr/p5.bmp", "-size 50x50 xc:'#C08020' -type TrueColor BMP3:"},
};
// Taken from the table, so a picture added there joins the random choice. It also shifts what the
// existing seeds do.
constexpr int kPictureCount = sizeof(kPictures) / sizeof(kPictures[0]);
constexpr char kBackground[] = "bg/sky.bmp";
constexpr char kOtherBackground[] = "bg/dusk.bmp";

// The fixed seeds of the test run.
const uint32_t kSeeds[] = {1, 2, 3, 5, 8, 13};
constexpr int kDefaultSteps = 300;
// The character layers the commands work on; the background stays whole-screen and opaque,
// since a pixel no layer covers keeps whatever was there (the screen is never cleared).
constexpr int kFirstLayer = 2;
constexpr int kLastLayer = 5;

// The single source of chance for a run. Each draw moves the engine on, so adding, dropping or
// reordering a draw changes everything that follows for a given seed.
class CRandom {
 public:
  explicit CRandom(uint32_t seed) : engine(seed) {}
  // 0 to n - 1, the same on every platform.
  int32_t Below(uint32_t n) { return int32_t(engine() % n); }
  // Both ends are included: Between(-1, 3) is -1 + Below(5), which gives -1 to 3. lo must not be
  // above hi.
  int32_t Between(int32_t lo, int32_t hi) { return lo + Below(uint32_t(hi - lo + 1)); }
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  std::mt19937 engine;
};

// Drives one scene with random commands. Run alternates batches from Command with
// ComposeAndCompare, which checks the screen composed by dirty areas against one drawn in full, so
// a command that forgets to mark a changed area shows up as a differing pixel.
class CScreenRun {
 public:
  // The scene is borrowed and must outlive the run, since the transition state keeps pointers to
  // its layers and screen. The background is loaded and shown before the first command, because
  // the comparison relies on it covering the whole screen.
  CScreenRun(SScene& s, uint32_t seed) : scene(s), random(seed) {
    transition.layers = scene.layers;
    transition.screen = &scene.screen;
    ReadCommand(&scene[1], -1, kBackground);
    DisponCommand(&scene[1]);
  }

  // Up to steps batches of commands, each followed by a composition and a few ticks, each
  // tick by a composition. Empty when the screen always matched, else the first difference.
  std::string Run(int steps) {
    for (int step = 0; step < steps; ++step) {
      std::string batch;
      const int commands = random.Between(1, 4);
      for (int i = 0; i < commands; ++i) batch += Command() + "; ";
      // Compared before any tick, so a fault in a command is not hidden by a tick that happens to
      // mark the same area.
      std::string difference = ComposeAndCompare();
      const int ticks = random.Between(0, 3);
      // The loop ends at the first difference, and the tick that caused it is added to the
      // description: t = 1 reads as "then tick 2".
      for (int t = 0; difference.empty() && t < ticks; ++t) {
        TickLayers(scene.layers);
        difference = ComposeAndCompare();
        if (!difference.empty()) batch += "then tick " + std::to_string(t + 1) + "; ";
      }
      // Nothing in this run reads the messages that finished transitions post, so they are dropped
      // here instead of piling up over the steps.
      ClearMessages();
      if (!difference.empty()) return "step " + std::to_string(step) + ": " + batch + difference;
    }
    return "";
  }

 private:
  const char* Picture() { return kPictures[random.Below(kPictureCount)][0]; }
  // Gives layers 2 to 5 only. A command that is meant to reach the background takes scene[1]
  // explicitly.
  CLayer* Layer() { return scene.layers[random.Between(kFirstLayer, kLastLayer)]; }
  // -1 addresses the layer as a whole, 0 to 3 one of its images.
  int32_t ImageIndex() { return random.Between(-1, 3); }
  // Positions partly or wholly off the screen now and then.
  int32_t X() { return random.Between(-350, 850); }
  int32_t Y() { return random.Between(-250, 650); }
  std::string Name(const CLayer* layer) { return "<" + std::to_string(layer->id) + ">"; }

  // One random command; its description.
  std::string Command() {
    // Drawn again for each command, so runs mix commands that start an effect with others given
    // while effects are off or being skipped.
    transition.effectOn = !random.Chance(15);
    transition.skipping = random.Chance(15);
    CLayer* layer = Layer();
    const std::string at = Name(layer);
    // The draw gives 0 to 23. Cases 9 and 10 share a body, which makes fades twice as frequent,
    // and 23 is left to the default. A new case needs the bound raised as well.
    switch (random.Below(24)) {
      case 0: {
        const int32_t n = ImageIndex();
        const char* file = Picture();
        ReadCommand(layer, n, file);
        return "READ " + at + " [" + std::to_string(n) + "] " + file;
      }
      case 1: {
        if (random.Chance(20)) {
          const int32_t px = random.Between(1, 3);
          // With kNamedPositionY as y, the x argument is a keyword from 1 to 3 and not a
          // coordinate.
          SetPosCommand(layer, -1, px, kNamedPositionY);
          return "SETPOS " + at + " (keyword " + std::to_string(px) + ")";
        }
        // Initialisers in one declaration run from left to right, so the draws come in a fixed
        // order. Written as arguments of a single call their order would be up to the compiler,
        // and a seed would no longer name the same run everywhere.
        const int32_t n = ImageIndex(), px = X(), py = Y();
        SetPosCommand(layer, n, px, py);
        return "SETPOS " + at + " [" + std::to_string(n) + "] (" + std::to_string(px) + "," +
               std::to_string(py) + ")";
      }
      case 2: {
        const int32_t n = random.Chance(30) ? -1 : random.Between(1, 16), px = X(), py = Y();
        MovePosCommand(layer, n, px, py);
        return "MOVEPOS " + at + " [" + std::to_string(n) + "] (" + std::to_string(px) + "," +
               std::to_string(py) + ")";
      }
      case 3: {
        if (random.Chance(25)) layer = &scene[1];
        const int32_t n = random.Chance(20) ? -1 : random.Between(0, 255);
        AlphaCommand(layer, n);
        return "ALPHA " + Name(layer) + " [" + std::to_string(n) + "]";
      }
      case 4:
        DisponCommand(layer);
        return "DISPON " + at;
      case 5:
        DispoffCommand(layer);
        return "DISPOFF " + at;
      case 6: {
        if (random.Chance(70)) {
          InitCommand(scene.layers, layer, layer->id, -1);
          return "INIT " + at;
        }
        const int32_t from = random.Between(kFirstLayer, kLastLayer);
        // Drawn from the first id upwards, so the range is in order and stays within the character
        // layers. The background is left out, as resetting it would uncover the screen.
        const int32_t to = random.Between(from, kLastLayer);
        InitCommand(scene.layers, nullptr, from, to);
        return "INIT <" + std::to_string(from) + "> <" + std::to_string(to) + ">";
      }
      case 7: {
        // Two of the colours have partial alpha, 80 and 40, so a fill can also leave what lies
        // below it showing through.
        static const uint32_t kColours[] = {0xFF000000, 0xFFFFFFFF, 0x80FF8000, 0xFF3060A0, 0x40000000};
        const uint32_t colour = kColours[random.Below(5)];
        int32_t box[4] = {-1, -1, -1, -1};
        if (random.Chance(60)) {
          box[0] = random.Between(-20, 200);
          box[1] = random.Between(-20, 200);
          // The box is at least one pixel wide and high, but may miss the image: from -20 with a
          // width of 1 it ends at -19.
          box[2] = box[0] + random.Between(1, 150);
          box[3] = box[1] + random.Between(1, 150);
        }
        // About one fill in seven goes to the base, given as a null layer and id 0. Such a fill
        // names no file, and since && stops early it does not draw the chance for one either.
        const bool base = random.Chance(15);
        const char* file = !base && random.Chance(30) ? Picture() : "";
        FillCommand(base ? nullptr : layer, &scene[1], base ? 0 : layer->id, colour, box, file, "");
        char text[96];
        std::snprintf(text, sizeof(text), "FILL %s %08X {%d,%d,%d,%d} '%s'", base ? "<BASE>" : at.c_str(),
                      colour, box[0], box[1], box[2], box[3], file);
        return text;
      }
      case 8:
        ClearCommand(layer);
        return "CLEAR " + at;
      case 9:
      case 10: {
        if (random.Chance(25)) layer = &scene[1];
        const bool in = random.Chance(50);
        const int32_t n = random.Chance(30) ? -1 : random.Between(1, 120);
        // A new picture only on a character layer: the background stays whole-screen.
        const char* file = layer->id != 1 && random.Chance(40) ? Picture() : "";
        const bool bounds = random.Chance(20);
        // The two ranges do not overlap, so the upper bound is above the lower one whenever bounds
        // are given; otherwise both are -1.
        const int32_t high = bounds ? random.Between(128, 255) : -1, low = bounds ? random.Between(0, 127) : -1;
        FadeCommand(transition, in ? FadeKindIn : FadeKindOut, layer, n, file, "", high, low);
        return std::string(in ? "FADEIN " : "FADEOUT ") + Name(layer) + " [" + std::to_string(n) + "] '" +
               file + "'";
      }
      case 11: {
        const bool background = random.Chance(20);
        if (background) layer = &scene[1];
        // The background changes only between two pictures of 800 x 600 without transparency, so
        // it still covers each pixel after the cross.
        const char* file = background ? (random.Chance(50) ? kOtherBackground : kBackground) : Picture();
        const int32_t n = random.Chance(30) ? -1 : random.Between(1, 128);
        // CHANGE and keyword positions centre the picture: only on a character layer.
        const ECrossKind kind = background ? ECrossKind(random.Between(1, 2)) : ECrossKind(random.Below(3));
        // Kept on a character layer, since a named position would move the picture away from the
        // corner. The chance is not drawn for the background.
        const int32_t py = !background && random.Chance(30) ? kNamedPositionY : 0;
        CrossCommand(transition, kind, layer, n, file, "", py);
        return "CROSS(kind " + std::to_string(kind) + ") " + Name(layer) + " [" + std::to_string(n) + "] " + file;
      }
      case 12: {
        CLayer* second = random.Chance(25) ? Layer() : nullptr;
        // The same layer must not be passed twice; a draw that hits it again becomes a call with
        // one layer.
        if (second == layer) second = nullptr;
        const char* file = Picture();
        const char* secondFile = second ? Picture() : "";
        int32_t px = -1, py = -1;
        // Three forms of placement are mixed: 40 percent keywords, 40 percent of the rest (24 of
        // 100) coordinates, and the remaining 36 leave both at -1.
        if (random.Chance(40)) {
          px = random.Between(1, 3);
          py = kNamedPositionY;
        } else if (random.Chance(40)) {
          px = X();
          py = Y();
        }
        const int32_t box[4] = {0, 0, 0, 0};
        ChrInCommand(transition, layer, second, file, secondFile, px, py, box);
        return "CHRIN " + at + (second ? " " + Name(second) : "") + " " + file + " (" + std::to_string(px) +
               "," + std::to_string(py) + ")";
      }
      case 13: {
        CLayer* second = random.Chance(25) ? Layer() : nullptr;
        if (second == layer) second = nullptr;
        ChrOutCommand(transition, layer, second);
        return "CHROUT " + at + (second ? " " + Name(second) : "");
      }
      case 14: {
        const int32_t n = random.Chance(20) ? -1 : random.Between(-24, 24);
        const char* file = random.Chance(40) ? Picture() : "";
        BlurCommand(layer, n, file);
        return "BLUR " + at + " [" + std::to_string(n) + "] '" + file + "'";
      }
      case 15: {
        const int32_t n = random.Between(1, 12);
        ShakeCommand(layer, n);
        return "SHAKE " + at + " [" + std::to_string(n) + "]";
      }
      case 16: {
        // A picture brought in at the centre after standing at the right.
        CrossCommand(transition, CrossKindPlain, layer, 64, Picture(), "", kNamedPositionY);
        // No tick runs between the two commands, so the new position arrives before the cross has
        // advanced a step.
        SetPosCommand(layer, -1, 3, kNamedPositionY);
        return "CROSS " + at + " at the right";
      }
      case 17:
        StopCommand(layer);
        return "STOP " + at;
      case 18: {
        const int32_t n = ImageIndex();
        ShadowCommand(layer, n);
        return "SHADOW " + at + " [" + std::to_string(n) + "]";
      }
      case 19:
        CombineCommand(layer);
        return "COMBINE " + at;
      case 20:
        // Images of different sizes and offsets shown in turn.
        AnimationCommand(layer);
        return "ANIMATION " + at;
      case 21: {
        const int32_t dx = random.Between(-9, 9), dy = random.Between(-9, 9);
        AutoMoveCommand(layer, dx, dy);
        return "AUTOMOVE " + at + " (" + std::to_string(dx) + "," + std::to_string(dy) + ")";
      }
      case 22: {
        const int32_t v = random.Between(-12, 12), top = random.Between(200, 600);
        // Four heights in falling order, as the opacity bands of a roll need: top 400 gives 400,
        // 340, 240 and 180. The start at 390 lies just inside the first band.
        const int32_t box[4] = {top, top - 60, top - 160, top - 220};
        RollCommand(layer, v, X(), top - 10, box);
        return "ROLL " + at + " [" + std::to_string(v) + "]";
      }
      default: {
        // Moves a single image inside its layer, not the layer itself. A quarter of the screen
        // range, -87 to 212 across and -62 to 162 down, keeps many of the images partly in view.
        const int32_t n = random.Between(0, 3), px = X() / 4, py = Y() / 4;
        SetPosCommand(layer, n, px, py);
        return "SETPOS " + at + " [" + std::to_string(n) + "] (" + std::to_string(px) + "," +
               std::to_string(py) + ")";
      }
    }
  }

  // Brings the screen up to date from the marked areas, draws the same layers in full on a second
  // surface and compares the two. Returns an empty string on a match, otherwise the first
  // differing pixel in reading order.
  std::string ComposeAndCompare() {
    ComposeScreen(scene.screen, scene.layers);
    // The reference is created on first use and kept, so a run of hundreds of compositions
    // allocates it once. Size, alpha and the missing alpha channel follow the screen of SScene; a
    // different setting could make equal layers blend to different bytes.
    if (!reference.HasPixels()) {
      reference.Create(scene.screen.width, scene.screen.height);
      reference.SetAlphaChannel(false);
      reference.alpha = 255;
    }
    // Wiped to the colour the screen starts with, so nothing of the previous comparison can show
    // through and hide a difference.
    reference.Fill(0xFF000000);
    // Draws the whole surface whatever the dirty marks say, which makes the result independent of
    // the marking under test.
    RenderArea(reference, scene.layers, reference.Bounds());
    const size_t bytes = reference.PixelCount() * 4;
    // One comparison of 800 * 600 * 4 = 1920000 bytes settles the usual case; the slow search by
    // pixel runs only after a mismatch. The alpha bytes are compared too.
    if (std::memcmp(reference.Pixels(), scene.screen.Pixels(), bytes) == 0) return "";
    for (int y = 0; y < reference.height; ++y) {
      for (int x = 0; x < reference.width; ++x) {
        const uint32_t got = PixelAt(scene.screen, x, y), want = PixelAt(reference, x, y);
        if (got == want) continue;
        char text[128];
        std::snprintf(text, sizeof(text), "pixel (%d, %d) is %08X, the layers give %08X", x, y, got, want);
        return text;
      }
    }
    return "";
  }

  SScene& scene;
  CRandom random;
  // Kept for the whole run, so a transition begun by one command is still there when later
  // commands and ticks meet it.
  STransitionScene transition;
  CSurface reference;
};

class ScreenInvariant : public ::testing::Test {
 protected:
  // The folder member has already been built, so the current directory is the scratch folder. A
  // failed ASSERT here keeps the test body from running, so a missing picture is not reported as a
  // wrong screen.
  void SetUp() override {
    // Replaces the solid sky that CGameFolder made. In a gradient the colour depends on the row,
    // so a background strip copied from the wrong height is noticed, which one flat colour would
    // hide.
    ASSERT_TRUE(folder.Magick("-size 800x600 gradient:'#102040-#E0A060' -type TrueColor BMP3:bg/sky.bmp"));
    ASSERT_TRUE(folder.Magick("-size 800x600 gradient:'#402010-#60A0E0' -type TrueColor BMP3:bg/dusk.bmp"));
    for (const auto& picture : kPictures) {
      const std::string make = picture[1];
      // A format prefix must touch the file name, as in BMP3:chr/p5.bmp, while the other entries
      // end in an option and need a space before the name.
      const std::string command = make + (make.back() == ':' ? "" : " ") + picture[0];
      ASSERT_TRUE(folder.Magick(command)) << command;
    }
  }
  CGameFolder folder;
};

int EnvNumber(const char* name, int fallback) {
  const char* v = std::getenv(name);
  // An unset or empty variable gives the fallback. Text that is no number gives 0 through atoi,
  // not the fallback.
  return v && v[0] ? std::atoi(v) : fallback;
}

TEST_F(ScreenInvariant, IncrementalCompositionEqualsAWholeOne) {
  std::vector<uint32_t> seeds(std::begin(kSeeds), std::end(kSeeds));
  // A count of 0 or less keeps the fixed seeds. 3 replaces them with 1, 2 and 3.
  if (const int count = EnvNumber("VELMORA_SCREEN_SEEDS", 0); count > 0) {
    seeds.clear();
    for (int i = 1; i <= count; ++i) seeds.push_back(uint32_t(i));
  }
  const int steps = EnvNumber("VELMORA_SCREEN_STEPS", kDefaultSteps);
  int failures = 0;
  for (uint32_t seed : seeds) {
    // Each seed starts from a scene of its own, so a failing seed can be repeated alone and the
    // seeds before it play no part.
    SScene scene;
    const std::string difference = CScreenRun(scene, seed).Run(steps);
    if (difference.empty()) continue;
    // The failure is recorded without leaving the test, so one run can name several bad seeds;
    // after the fifth it stops to keep the output short.
    ADD_FAILURE() << "seed " << seed << ", " << difference;
    if (++failures == 5) break;
  }
}

}  // namespace
