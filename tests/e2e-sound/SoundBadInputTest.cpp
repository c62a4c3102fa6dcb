// Sound files that cannot be played, through the real executable: the run goes on and ends
// normally, the dump is written, and the only boxes are the ones the sound system shows.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <filesystem>

#include "SoundGame.h"

namespace {

void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char(uint8_t(v >> (8 * i)));
}

struct SChunk {
  std::string id;
  std::string body;
  int64_t declaredSize = -1;  // the size field when it should not be the body's
};

std::string RiffImage(const std::vector<SChunk>& chunks) {
  std::string out = "RIFF";
  Put32(out, 0);
  out += "WAVE";
  for (const SChunk& c : chunks) {
    out += c.id;
    Put32(out, c.declaredSize >= 0 ? uint32_t(c.declaredSize) : uint32_t(c.body.size()));
    out += c.body;
  }
  const uint32_t size = uint32_t(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + size_t(i)] = char(uint8_t(size >> (8 * i)));
  return out;
}

// The format chunk of 44100 Hz 16-bit mono, the effects channel's own format.
std::string MonoFormat() {
  std::string f;
  f += std::string("\x01\x00\x01\x00", 4);
  Put32(f, 44100);
  Put32(f, 88200);
  f += std::string("\x02\x00\x10\x00", 4);
  return f;
}

// The sample bytes of a 16-bit wave file as sox writes it (a 44-byte header).
std::string SoxData(const std::string& path) { return ReadBytes(path).substr(44); }

std::string Garbage(size_t n) {
  std::string s = "OggS";
  uint32_t x = 12345;
  while (s.size() < n) {
    x = x * 1103515245u + 12345u;
    s += char(x >> 16);
  }
  return s;
}

std::vector<std::string> WithEnd(std::vector<std::string> script, const std::vector<std::string>& commands) {
  script.insert(script.end(), commands.begin(), commands.end());
  script.insert(script.end(), {"/SET 'after' \"1\"", "/KEYWAIT"});
  return script;
}

// The run went past the commands to its last wait and ended with the drive file.
void ExpectNormalEnd(const SRunResult& r, int ticks) {
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.dump["closed"].boolean);
  EXPECT_EQ(r.dump["ticks"].Int(), ticks);
  EXPECT_EQ(Var(r.dump, "after"), "1");
  EXPECT_EQ(r.dump["waitKind"].Int(), 3);
}

}  // namespace

TEST(SoundBadInput, FilesThatCannotPlayLeaveTheChannelsSilent) {
  const struct {
    const char* name;
    std::function<void(CSoundGame&)> files;
    std::vector<std::string> commands;
    bool boot;
    std::vector<std::pair<const char*, const char*>> boxes;  // caption, text
    std::vector<std::pair<const char*, const char*>> vars;   // "" = never set
  } cases[] = {
      {"missing numbered and named files", [](CSoundGame&) {},
       {"/SEPLAY [9]", "/BGMPLAY [9]", "/SOUNDPLAY <ENV> [9]", "/SOUNDPLAY <VOICE> [9]",
        "/FILEPLAY <SE> \"se\\none.wav\"", "/FILEPLAY <VOICE> \"voice\\none.ogg\""},
       true, {},
       {{"se", "-1"}, {"svol", "0"}, {"sloop", "0"}, {"bgm", "-1"}, {"env", "-1"}, {"voice", "-1"}}},
      {"a RIFF without a data chunk",
       [](CSoundGame& g) { g.WriteFile("se/se_003.wav", RiffImage({{"fmt ", MonoFormat()}})); },
       {"/SEPLAY [3]"}, true, {}, {{"se", "3"}}},
      {"a RIFF whose chunks run past the end before any data",
       [](CSoundGame& g) {
         g.WriteFile("se/se_003.wav", RiffImage({{"fmt ", MonoFormat()}, {"LIST", "abcd", 0x7FFFFFF0}}));
       },
       {"/SEPLAY [3]"}, true, {}, {{"se", "3"}}},
      {"a wave file that is no RIFF", [](CSoundGame& g) { g.WriteFile("se/se_007.wav", "RIFX" + Garbage(200)); },
       {"/SEPLAY [7]"}, true, {}, {{"se", "7"}}},
      {"a wave file found only inside an archive",
       [](CSoundGame& g) {
         g.Tone("se/se_005.wav", 44100, 1, 16, 0.3, "882");
         const std::string bytes = ReadBytes(g.Path("se/se_005.wav"));
         std::filesystem::remove(g.Path("se/se_005.wav"));
         g.WriteFile("se.arc", StoredArchive({{"se\\se_005.wav", bytes}}));
       },
       {"/OPENARCHIVE \"se.arc\"", "/SEPLAY [5]"}, true,
       {{"ファイルが見つからねーっす", "se\\se_005.wav"}}, {{"se", "5"}}},
      {"a corrupt Ogg on the music channel", [](CSoundGame& g) { g.WriteFile("bgm/m04.ogg", Garbage(6000)); },
       {"/BGMPLAY [4]"}, true, {}, {{"bgm", "4"}}},
      {"an Ogg music file found only inside an archive",
       [](CSoundGame& g) {
         g.Ogg("bgm/m06.ogg", 2, 0.5, "441 662");
         const std::string bytes = ReadBytes(g.Path("bgm/m06.ogg"));
         std::filesystem::remove(g.Path("bgm/m06.ogg"));
         g.WriteFile("bgm.arc", StoredArchive({{"bgm\\m06.ogg", bytes}}));
       },
       {"/OPENARCHIVE \"bgm.arc\"", "/BGMPLAY [6]"}, true, {}, {{"bgm", "6"}}},
      {"a corrupt voice", [](CSoundGame& g) { g.WriteFile("voice/00001.ogg", Garbage(3000)); },
       {"/SOUNDPLAY <VOICE> [1]"}, true, {}, {{"voice", "1"}}},
      {"an Ogg on the effects and ambience channels",
       [](CSoundGame& g) { g.Ogg("se/tone.ogg", 1, 0.5, "882"); },
       {"/FILEPLAY <SE> \"se\\tone.ogg\"", "/FILEPLAY <ENV> \"se\\tone.ogg\""}, true, {}, {{"se", ""}}},
      {"sound commands before the sound system starts",
       [](CSoundGame& g) {
         g.Tone("bgm/m01.wav", 44100, 2, 16, 0.5, "441 662");
         g.Tone("se/se_001.wav", 44100, 1, 16, 0.5, "882");
       },
       {"/BGMPLAY [1]", "/SOUNDVOLUME <BGM> [40]", "/SEPLAY [1]"}, false, {},
       {{"bgm", ""}, {"bvol", "40"}, {"se", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSoundGame game;
    c.files(game);
    game.StartScript(WithEnd(c.boot ? CSoundGame::Boot() : std::vector<std::string>{"/WAIT"}, c.commands));
    const SRunResult r = game.RunWithAudio("tick 20\n");
    ASSERT_TRUE(r.dumpRead) << r.output;
    ExpectNormalEnd(r, 20);

    const SJson& boxes = r.dump["messageBoxes"];
    ASSERT_EQ(boxes.items.size(), c.boxes.size());
    for (size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_EQ(boxes[i]["caption"].text, c.boxes[i].first);
      EXPECT_EQ(boxes[i]["text"].text, c.boxes[i].second);
      EXPECT_EQ(boxes[i]["buttons"].text, "OK");
    }
    ASSERT_EQ(r.dump["sound"].items.size(), c.boot ? 4u : 0u);
    for (const SJson& ch : r.dump["sound"].items) EXPECT_FALSE(ch["playing"].boolean) << ch["channel"].Int();
    for (const auto& [name, value] : c.vars) EXPECT_EQ(Var(r.dump, name), value) << name;
    EXPECT_EQ(game.output.Frames(), 20 * kFramesPerTick);
    EXPECT_TRUE(SilentFrom(game.output, 0, game.output.Frames()));
  }
}

// The effects channel plays wave files only: an Ogg file is refused and the channel goes on with
// what it was playing, without a gap.
TEST(SoundBadInput, OggRefusedByTheEffectsChannelLeavesItsSoundPlaying) {
  CSoundGame game;
  const SPcm effect = game.Tone("se/se_001.wav", 44100, 1, 16, 0.3, "882");
  game.Ogg("se/tone.ogg", 1, 0.5, "300");
  game.StartScript(WithEnd(CSoundGame::Boot(), {"/SELOOP [1]", "/KEYWAIT", "/FILEPLAY <SE> \"se\\tone.ogg\""}));
  const SRunResult r = game.RunWithAudio("tick 6\nclick 10 10\ntick 14\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  ExpectNormalEnd(r, 20);
  EXPECT_TRUE(r.dump["messageBoxes"].items.empty());
  const SJson& ch = Channel(r.dump, 2);
  EXPECT_TRUE(ch["playing"].boolean);
  EXPECT_EQ(ch["file"].text, "se\\se_001.wav");
  EXPECT_EQ(ch["loopCount"].Int(), 255);
  EXPECT_EQ(Var(r.dump, "se"), "1");
  EXPECT_TRUE(MatchesMix(game.output, {SSounding{&effect}}, 0, 20 * kFramesPerTick));
}

// A long file far from the channel's format (a 2 MB, 8-bit, 1 kHz mono file is half an hour of
// sound, 350 MB once converted for the music channel) plays on three channels at once with no
// more memory than any other sound: it is converted as it streams.
TEST(SoundBadInput, ALongFileInAnotherFormatIsConvertedAsItStreams) {
  CSoundGame game;
  // One second of a 50 Hz tone, repeated.
  game.WriteFile("se/.keep", "");
  CSoundGame::Shell("sox -R -D -n -r 1000 -c 1 -b 8 -e unsigned-integer '" + game.Path("se/se_005.wav") +
                    "' synth 1 sine 50 vol 0.5 repeat 1999");
  ASSERT_EQ(std::filesystem::file_size(game.Path("se/se_005.wav")), 2000000u + 44u);
  game.WriteFile("bgm/m05.wav", ReadBytes(game.Path("se/se_005.wav")));
  game.StartScript(WithEnd(CSoundGame::Boot(), {"/BGMPLAY [5]", "/SEPLAY [5]", "/SOUNDPLAY <ENV> [5]"}));
  const SRunResult r = game.RunWithAudio("tick 50\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  ExpectNormalEnd(r, 50);
  for (int channel = 1; channel <= 3; ++channel) EXPECT_TRUE(Channel(r.dump, channel)["playing"].boolean) << channel;
  // A 50 Hz tone: one sign change every 10 ms of each output channel.
  int signChanges = 0;
  for (size_t f = 1; f < 40 * kFramesPerTick; ++f)
    signChanges += (game.output.At(f - 1, 0) < 0) != (game.output.At(f, 0) < 0);
  EXPECT_NEAR(signChanges, 160, 4);
#ifndef _WIN32
  // The largest process this test waited for is the engine.
  rusage usage{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 300L * 1024) << "kilobytes at most, the engine's peak";
#endif
}

// Sounds of a few samples, looped over every segment of their channels, cost a refill like any
// other: 750 ticks (30 seconds of sound) of them run well inside a generous time bound.
TEST(SoundBadInput, SoundsOfAFewSamplesLoopWithoutSlowingTheRun) {
  CSoundGame game;
  game.WriteFile("bgm/.keep", "");
  game.Shell("sox -R -D -n -r 44100 -c 2 -b 16 '" + game.Path("one.wav") + "' synth 1s square 440 vol 0.5");
  game.Shell("oggenc -Q -o '" + game.Path("bgm/m07.ogg") + "' '" + game.Path("one.wav") + "'");
  const SPcm one = game.Decode("bgm/m07.ogg");
  ASSERT_EQ(one.Frames(), 1u);
  ASSERT_NE(one.At(0, 0), 0);
  // 50 samples of 8-bit 1 kHz mono: converted for the effects channel, 2205 frames.
  std::string format = std::string("\x01\x00\x01\x00", 4);
  Put32(format, 1000);
  Put32(format, 1000);
  format += std::string("\x01\x00\x08\x00", 4);
  game.WriteFile("se/se_007.wav", RiffImage({{"fmt ", format}, {"data", std::string(50, '\xC8').replace(0, 25, 25, '\x38')}}));
  game.StartScript(WithEnd(CSoundGame::Boot(), {"/BGMPLAY [7]", "/SELOOP [7]"}));
  const SRunResult r = game.RunWithAudio("tick 750\n", "--timeout 20");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(r.dump["stop"].text, "directives") << r.output;
  ExpectNormalEnd(r, 750);
  EXPECT_TRUE(Channel(r.dump, 1)["playing"].boolean);
  EXPECT_TRUE(Channel(r.dump, 2)["playing"].boolean);
  // The music is its one sample over and over; the effect, a square wave of 2205 frames once
  // converted, adds the same to the left and the right, and nothing on average over its periods.
  size_t sounding = 0;
  double sum = 0;
  const size_t periods = 750 * kFramesPerTick / 2205;
  for (size_t f = 0; f < periods * 2205; ++f) {
    const int left = game.output.At(f, 0) - one.At(0, 0), right = game.output.At(f, 1) - one.At(0, 1);
    ASSERT_NEAR(left, right, 1) << "frame " << f;
    sounding += left != 0;
    sum += game.output.At(f, 0);
  }
  EXPECT_GT(sounding, periods * 2205 / 2);
  EXPECT_NEAR(sum / double(periods * 2205), one.At(0, 0), 1000);
}

// Files damaged inside their data play what they hold and never hang the run.
TEST(SoundBadInput, DamagedDataPlaysWhatItHoldsAndTheRunGoesOn) {
  const struct {
    const char* name;
    const char* command;
    int channel;
    // Makes the file; returns the samples that must open the output.
    std::function<SPcm(CSoundGame&)> files;
    size_t checkedFrames;  // of the output that must match those samples (0: all of them)
    bool endsSilent;       // the last ticks of the run are silent and the channel stopped
  } cases[] = {
      {"a data chunk that claims more than the file holds", "/SEPLAY [3]", 2,
       [](CSoundGame& g) {
         SPcm pcm = g.Tone("se/tone.wav", 44100, 1, 16, 0.3, "882");
         g.WriteFile("se/se_003.wav",
                     RiffImage({{"fmt ", MonoFormat()}, {"data", SoxData(g.Path("se/tone.wav")), 50000000}}));
         return pcm;
       },
       13230, true},
      {"a truncated voice", "/FILEPLAY <VOICE> \"voice\\00002.ogg\"", 0,
       [](CSoundGame& g) {
         // Noise, so that the stream has pages to lose (a steady tone fits in one).
         g.Ogg("voice/00002.ogg", 1, 2.0, "whitenoise", 0.3);
         const std::string bytes = ReadBytes(g.Path("voice/00002.ogg"));
         g.WriteFile("voice/00002.ogg", bytes.substr(0, bytes.size() / 2));
         const SPcm left = g.Decode("voice/00002.ogg");
         EXPECT_GT(left.Frames(), 4410u);
         return left;
       },
       0, true},
      {"Ogg music damaged in the middle", "/BGMPLAY [8]", 1,
       [](CSoundGame& g) {
         SPcm whole = g.Ogg("bgm/m08.ogg", 2, 3.0, "441 662");
         std::string bytes = ReadBytes(g.Path("bgm/m08.ogg"));
         const size_t at = bytes.size() * 6 / 10;
         for (size_t i = at; i < at + 400 && i < bytes.size(); ++i) bytes[i] = char(0x55 ^ i);
         g.WriteFile("bgm/m08.ogg", bytes);
         // The sound up to the damage: where the decoder's output first differs from the whole.
         const SPcm damaged = g.Decode("bgm/m08.ogg");
         size_t intact = 0;
         while (intact < std::min(whole.samples.size(), damaged.samples.size()) &&
                whole.samples[intact] == damaged.samples[intact]) {
           ++intact;
         }
         EXPECT_GT(intact, 4410u * 2);
         whole.samples.resize(intact - intact % 2);
         return whole;
       },
       0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSoundGame game;
    const SPcm start = c.files(game);
    game.StartScript(WithEnd(CSoundGame::Boot(), {c.command}));
    const SRunResult r = game.RunWithAudio("tick 150\n");
    ASSERT_TRUE(r.dumpRead) << r.output;
    ExpectNormalEnd(r, 150);
    EXPECT_TRUE(r.dump["messageBoxes"].items.empty());
    SSounding s{&start};
    s.passes = 1;
    EXPECT_TRUE(MatchesMix(game.output, {s}, 0, c.checkedFrames ? c.checkedFrames : start.Frames()));
    if (c.endsSilent) {
      EXPECT_FALSE(Channel(r.dump, c.channel)["playing"].boolean);
      EXPECT_TRUE(SilentFrom(game.output, 140 * kFramesPerTick, 150 * kFramesPerTick));
    }
  }
}
