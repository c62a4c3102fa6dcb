// Fades and master volumes in running fixture games, measured tick by tick in the mixed output.
#include <gtest/gtest.h>

#include "SoundGame.h"

namespace {

// Tones of whole periods per tick (450 Hz: 18 periods in 1764 frames), so that every tick of a
// steady tone has the same RMS and a change of level shows as a change of RMS.
constexpr const char* kMusicTones = "450 900";
constexpr const char* kEffectTone = "450";

struct SFadeCase {
  const char* name;
  std::vector<std::string> setup;  // run at the start
  const char* command;             // run by a click after `clickTick` ticks, or null
  int clickTick;
  int channel;
  // The model: the sound starts at tick `soundStart` at volume v0; from tick `fadeStart` on its
  // volume moves by `step` a tick, held within [floor, ceiling].
  int soundStart;
  int fadeStart;
  int v0;
  int step;
  int floor;
  int ceiling;
  int ticks;
  // Afterwards:
  bool active;
  int volume;
  std::vector<std::pair<const char*, const char*>> vars;
};

int FadeVolume(const SFadeCase& c, size_t tick) {
  if (int(tick) <= c.fadeStart) return c.v0;
  return std::clamp(c.v0 + c.step * (int(tick) - c.fadeStart), c.floor, c.ceiling);
}

}  // namespace

// Every timer tick moves a fading channel's volume by its step until the floor or the ceiling;
// a fade down to 0 stops the channel. The level of each tick's 1764 frames follows the volume.
TEST(SoundFade, FadesMoveTheLevelTickByTick) {
  const SFadeCase cases[] = {
      {"SOUNDFADEIN raises music from 0 to 100", {"/SOUNDFADEIN <BGM> [1]"}, nullptr, 0, 1,
       0, 0, 0, 1, 0, 100, 110, true, 100, {{"bgm", "1"}, {"bvol", "100"}, {"bloop", "255"}}},
      {"SOUNDFADEIN stops at its ceiling", {}, "/SOUNDFADEIN <BGM> [1] (0,60)", 5, 1,
       5, 5, 0, 1, 0, 60, 75, true, 60, {{"bgm", "1"}, {"bvol", "60"}}},
      {"SOUNDFADEOUT lowers music and stops it at 0", {"/BGMPLAY [1]"}, "/SOUNDFADEOUT <BGM> [-5]", 10, 1,
       0, 10, 100, -5, 0, 100, 40, false, 0, {{"bgm", "-1"}, {"bvol", "0"}, {"bloop", "0"}}},
      {"SOUNDFADEOUT without a step fades by one a tick", {"/BGMPLAY [1]", "/BGMVOLUME [30]"},
       "/SOUNDFADEOUT <BGM>", 4, 1, 0, 4, 30, -1, 0, 100, 45, false, 0, {{"bgm", "-1"}}},
      {"a fade down holds at its floor", {"/SELOOP [1]"}, "/SOUNDFADEOUT <SE> [-3] (40,100)", 4, 2,
       0, 4, 100, -3, 40, 100, 40, true, 40, {{"se", "1"}, {"svol", "40"}, {"sloop", "255"}}},
      {"BGMFADE with a positive step fades up", {"/BGMPLAY [1]", "/BGMVOLUME [20]", "/BGMFADE [2]"},
       nullptr, 0, 1, 0, 0, 20, 2, 0, 100, 50, true, 100, {{"bgm", "1"}, {"bvol", "100"}}},
      {"SEFADEIN without a step fades effects down", {"/SELOOP [1]", "/SEFADEIN"}, nullptr, 0, 2,
       0, 0, 100, -1, 0, 100, 105, false, 0, {{"se", "-1"}, {"svol", "0"}, {"sloop", "0"}}},
  };
  for (const SFadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    CSoundGame game;
    const SPcm sound = c.channel == 1 ? game.Tone("bgm/m01.wav", 44100, 2, 16, 0.5, kMusicTones)
                                      : game.Tone("se/se_001.wav", 44100, 1, 16, 0.5, kEffectTone);
    std::vector<std::string> script = CSoundGame::Boot();
    script.insert(script.end(), c.setup.begin(), c.setup.end());
    script.push_back("/KEYWAIT");
    if (c.command) script.insert(script.end(), {c.command, "/KEYWAIT"});
    game.StartScript(script);
    std::string drive;
    if (c.command) drive += "tick " + std::to_string(c.clickTick) + "\nclick 10 10\n";
    drive += "tick " + std::to_string(c.ticks - c.clickTick) + "\n";
    const SRunResult r = game.RunWithAudio(drive);
    ASSERT_TRUE(r.dumpRead) << r.output;

    const SJson& ch = Channel(r.dump, c.channel);
    EXPECT_EQ(ch["active"].boolean, c.active);
    EXPECT_EQ(ch["playing"].boolean, c.active);
    if (c.active) {
      EXPECT_EQ(ch["volume"].Int(), c.volume);
    }
    for (const auto& [name, value] : c.vars) EXPECT_EQ(Var(r.dump, name), value) << name;

    SSounding s{&sound};
    s.start = size_t(c.soundStart) * kFramesPerTick;
    s.level = [&c](size_t tick) { return LevelOf(100, FadeVolume(c, tick)); };
    ASSERT_GE(game.output.Frames(), size_t(c.ticks) * kFramesPerTick);
    for (size_t tick = 0; tick < size_t(c.ticks); ++tick) {
      for (int channel = 0; channel < 2; ++channel) {
        const double want = ModelTickRms({s}, tick, channel);
        const double got = TickRms(game.output, tick, channel);
        ASSERT_NEAR(got, want, std::max(1.5, want * 0.005))
            << "tick " << tick << " channel " << channel << " volume " << FadeVolume(c, tick);
        if (tick > size_t(c.soundStart)) {
          const int before = FadeVolume(c, tick - 1);
          const int now = FadeVolume(c, tick);
          const double previous = TickRms(game.output, tick - 1, channel);
          if (now > before) {
            EXPECT_GT(got, previous) << "tick " << tick;
          } else if (now < before) {
            EXPECT_LT(got, previous) << "tick " << tick;
          }
        }
      }
    }
  }
}

// MASTERVOLUME on effects or ambience sets the one master volume they share: 0 (from 1) silences
// both and leaves the music; 100 brings both back where they are.
TEST(SoundMaster, EffectsMasterSilencesAndRestoresEffectsAndAmbience) {
  CSoundGame game;
  const SPcm music = game.Tone("bgm/m01.wav", 44100, 2, 16, 0.5, kMusicTones, 0.3);
  const SPcm effect = game.Tone("se/se_002.wav", 44100, 1, 16, 0.4, "300", 0.3);
  const SPcm ambience = game.Tone("se/se_003.wav", 44100, 1, 16, 0.7, "600", 0.3);
  std::vector<std::string> script = CSoundGame::Boot();
  script.insert(script.end(), {"/BGMPLAY [1]", "/SELOOP [2]", "/SOUNDPLAY <ENV> [3]", "/KEYWAIT",
                               "/MASTERVOLUME <SE> [1]", "/KEYWAIT", "/MASTERVOLUME <ENV> [100]",
                               "/KEYWAIT"});
  game.StartScript(script);
  const SRunResult r = game.RunWithAudio("tick 8\nclick 10 10\ntick 12\ndump " + game.Path("mid.json") +
                                         "\nclick 10 10\ntick 10\n");
  ASSERT_TRUE(r.dumpRead) << r.output;

  const SJson mid = game.ReadDump("mid.json");
  EXPECT_EQ(mid["sysVars"]["mvs"].text, "0");
  EXPECT_EQ(mid["sysVars"]["mvb"].text, "100");
  EXPECT_EQ(Channel(mid, 1)["channelVolume"].Int(), 100);
  for (int channel : {2, 3}) {
    SCOPED_TRACE(channel);
    EXPECT_EQ(Channel(mid, channel)["channelVolume"].Int(), 0);
    EXPECT_EQ(Channel(mid, channel)["volume"].Int(), 100);
    EXPECT_TRUE(Channel(mid, channel)["playing"].boolean);  // silenced, still streaming
    EXPECT_EQ(Channel(r.dump, channel)["channelVolume"].Int(), 100);
  }
  EXPECT_EQ(r.dump["sysVars"]["mvs"].text, "100");

  const auto master = [](size_t tick) { return tick >= 8 && tick < 20 ? 0.0 : 1.0; };
  SSounding m{&music};
  SSounding e{&effect};
  e.level = master;
  SSounding a{&ambience};
  a.level = master;
  EXPECT_TRUE(MatchesMix(game.output, {m, e, a}, 0, 30 * kFramesPerTick));
}
