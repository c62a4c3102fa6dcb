// Sound commands in running fixture games: what the state dump says about the channels and what
// the mixed output of --audio-out holds, tick by tick.
#include <gtest/gtest.h>

#include "SoundGame.h"

namespace {

struct SLevelCase {
  const char* name;
  std::vector<std::string> boot;
  std::vector<std::string> commands;
  int channel;
  const char* file;
  int master;  // the channel's master volume afterwards
  int volume;  // its volume afterwards
};

}  // namespace

// Each channel sounds at the level its volume and master volume give, the whole run long: across
// the loop seams of the file and the wrap of the channel's two-second buffer.
TEST(SoundLevel, ChannelsSoundAtTheLevelOfTheirVolumes) {
  const auto boot = [](int v, int m, int e) { return CSoundGame::Boot(v, m, e); };
  const SLevelCase cases[] = {
      {"music at full level", boot(100, 100, 100), {"/BGMPLAY [1]"}, 1, "bgm\\m01.wav", 100, 100},
      {"BGMVOLUME 75", boot(100, 100, 100), {"/BGMPLAY [1]", "/BGMVOLUME [75]"}, 1, "bgm\\m01.wav", 100, 75},
      {"the music master stored before start-up", boot(100, 50, 100), {"/BGMPLAY [1]"}, 1,
       "bgm\\m01.wav", 50, 100},
      {"MASTERVOLUME and SOUNDVOLUME multiply", boot(100, 100, 100),
       {"/BGMPLAY [1]", "/MASTERVOLUME <BGM> [50]", "/SOUNDVOLUME <BGM> [50]"}, 1, "bgm\\m01.wav", 50, 50},
      {"a master volume below 2 is silence", boot(100, 100, 100),
       {"/BGMPLAY [1]", "/MASTERVOLUME <BGM> [1]"}, 1, "bgm\\m01.wav", 0, 100},
      {"a mono effect loop on both output channels", boot(100, 100, 100),
       {"/SELOOP [1]", "/SOUNDVOLUME <SE> [30]"}, 2, "se\\se_001.wav", 100, 30},
      {"ambience under the effects master", boot(100, 100, 80), {"/SOUNDPLAY <ENV> [1]"}, 3,
       "se\\se_001.wav", 80, 100},
      {"SEVOLUME leaves the ambience as it is", boot(100, 100, 100),
       {"/SOUNDPLAY <ENV> [1]", "/SEVOLUME [10]"}, 3, "se\\se_001.wav", 100, 100},
  };
  for (const SLevelCase& c : cases) {
    SCOPED_TRACE(c.name);
    CSoundGame game;
    const SPcm music = game.Tone("bgm/m01.wav", 44100, 2, 16, 0.5, "441 662");
    const SPcm effect = game.Tone("se/se_001.wav", 44100, 1, 16, 0.3, "882");
    std::vector<std::string> script = c.boot;
    script.insert(script.end(), c.commands.begin(), c.commands.end());
    script.push_back("/KEYWAIT");
    game.StartScript(script);
    const SRunResult r = game.RunWithAudio("tick 60\n");
    ASSERT_TRUE(r.dumpRead) << r.output;
    EXPECT_EQ(r.exitCode, 0);

    const SJson& ch = Channel(r.dump, c.channel);
    EXPECT_TRUE(ch["active"].boolean);
    EXPECT_TRUE(ch["playing"].boolean);
    EXPECT_EQ(ch["file"].text, c.file);
    EXPECT_EQ(ch["volume"].Int(), c.volume);
    EXPECT_EQ(ch["channelVolume"].Int(), c.master);
    EXPECT_EQ(ch["loopCount"].Int(), 255);
    for (int other = 0; other < 4; ++other) {
      if (other != c.channel) {
        EXPECT_FALSE(Channel(r.dump, other)["playing"].boolean) << other;
      }
    }

    const double level = LevelOf(c.master, c.volume);
    const SPcm& source = c.channel == 1 ? music : effect;
    SSounding s{&source};
    s.level = [level](size_t) { return level; };
    EXPECT_TRUE(MatchesMix(game.output, {s}, 0, 60 * kFramesPerTick));
    if (level == 1) {
      // At full level the file's samples reach the output unchanged.
      for (size_t f = 0; f < 60 * kFramesPerTick && f < game.output.Frames(); ++f) {
        ASSERT_EQ(game.output.At(f, 0), source.At(f % source.Frames(), 0)) << f;
        ASSERT_EQ(game.output.At(f, 1), source.At(f % source.Frames(), 1)) << f;
      }
    }
  }
}

// Channels sound together: the output is the sum of their scaled samples, saturated at 16 bits.
TEST(SoundLevel, ChannelsAddUpAndTheSumSaturates) {
  const struct {
    const char* name;
    double amplitude;
    int effectVolume;
  } cases[] = {{"quiet tones add up", 0.4, 50}, {"loud tones saturate", 0.9, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSoundGame game;
    const SPcm music = game.Tone("bgm/m01.wav", 44100, 2, 16, 0.5, "441 662", c.amplitude);
    const SPcm effect = game.Tone("se/se_001.wav", 44100, 1, 16, 0.3, "300", c.amplitude);
    std::vector<std::string> script = CSoundGame::Boot();
    script.insert(script.end(), {"/BGMPLAY [1]", "/SELOOP [1]",
                                 "/SEVOLUME [" + std::to_string(c.effectVolume) + "]", "/KEYWAIT"});
    game.StartScript(script);
    const SRunResult r = game.RunWithAudio("tick 30\n");
    ASSERT_TRUE(r.dumpRead) << r.output;
    SSounding m{&music};
    SSounding e{&effect};
    const double level = LevelOf(100, c.effectVolume);
    e.level = [level](size_t) { return level; };
    EXPECT_TRUE(MatchesMix(game.output, {m, e}, 0, 30 * kFramesPerTick));
  }
}

// A sound played once (loop count 1) ends: its channel stops playing, the output falls silent
// right after its last sample, and its variables still name it.
TEST(SoundEnd, SoundPlayedOnceEndsInSilence) {
  const struct {
    const char* name;
    const char* command;
    int channel;
    const char* file;
    double seconds;
    const char* number;  // the channel's number variable afterwards ("" = never set)
    int ticks;
  } cases[] = {
      {"SEPLAY", "/SEPLAY [1]", 2, "se\\se_001.wav", 0.3, "1", 30},
      {"FILEPLAY on effects", "/FILEPLAY <SE> \"se\\se_001.wav\"", 2, "se\\se_001.wav", 0.3, "", 30},
      {"FILEPLAY on ambience", "/FILEPLAY <ENV> \"se\\se_001.wav\"", 3, "se\\se_001.wav", 0.3, "", 30},
      {"SEPLAY of a sound longer than the buffer", "/SEPLAY [2]", 2, "se\\se_002.wav", 2.6, "2", 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSoundGame game;
    const SPcm sound = game.Tone(DiskName(c.file), 44100, 1, 16, c.seconds, "882");
    std::vector<std::string> script = CSoundGame::Boot();
    script.insert(script.end(), {c.command, "/KEYWAIT"});
    game.StartScript(script);
    const SRunResult r =
        game.RunWithAudio("tick 5\ndump " + game.Path("mid.json") + "\ntick " + std::to_string(c.ticks) + "\n");
    ASSERT_TRUE(r.dumpRead) << r.output;
    EXPECT_TRUE(r.dump["messageBoxes"].items.empty());

    const SJson mid = game.ReadDump("mid.json");
    EXPECT_TRUE(Channel(mid, c.channel)["playing"].boolean);
    EXPECT_EQ(Channel(mid, c.channel)["file"].text, c.file);
    const SJson& ch = Channel(r.dump, c.channel);
    EXPECT_FALSE(ch["playing"].boolean);
    // Only the channel stopped itself: the slot still holds its sound until the next play or stop.
    EXPECT_TRUE(ch["active"].boolean);
    EXPECT_EQ(ch["file"].text, c.file);
    const char* numberVar = c.channel == 2 ? "se" : "env";
    EXPECT_EQ(Var(r.dump, numberVar), c.number);

    const size_t total = size_t(5 + c.ticks) * kFramesPerTick;
    SSounding s{&sound};
    s.passes = 1;
    EXPECT_TRUE(MatchesMix(game.output, {s}, 0, sound.Frames()));
    EXPECT_TRUE(SilentFrom(game.output, sound.Frames(), total));
    EXPECT_EQ(game.output.Frames(), total);
  }
}

// Voices (Ogg, loaded whole from an archive or the disk) and Ogg music (streamed from the disk)
// sound as the decoder delivers them; the music channel prefers a wave file of the same number.
TEST(SoundOgg, VoicesAndOggMusicSoundAsDecoded) {
  const struct {
    const char* name;
    std::vector<std::string> boot;
    std::vector<std::string> commands;
    int channel;
    const char* file;  // as the dump names it
    bool inArchive;
    int passes;
    double level;
    const char* voiceVar;  // "" = never set
  } cases[] = {
      {"a voice file from the disk", CSoundGame::Boot(), {"/FILEPLAY <VOICE> \"voice\\00012.ogg\""}, 0,
       "voice\\00012.ogg", false, 1, 1.0, ""},
      {"a voice file from an archive", CSoundGame::Boot(),
       {"/OPENARCHIVE \"voice.arc\"", "/FILEPLAY <VOICE> \"voice\\00012.ogg\""}, 0, "voice\\00012.ogg",
       true, 1, 1.0, ""},
      {"a numbered voice under its volumes", CSoundGame::Boot(60, 100, 100),
       {"/SOUNDPLAY <VOICE> [12]", "/VOICEVOLUME [50]"}, 0, "voice\\00012.ogg", false, 0,
       LevelOf(60, 50), "12"},
      {"Ogg music loops", CSoundGame::Boot(), {"/BGMPLAY [2]"}, 1, "bgm\\m02.ogg", false, 0, 1.0, ""},
      {"the wave before the Ogg of a number", CSoundGame::Boot(), {"/BGMPLAY [3]"}, 1, "bgm\\m03.wav",
       false, 0, 1.0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSoundGame game;
    SPcm expected;
    if (c.channel == 0) {
      expected = game.Ogg("voice/00012.ogg", 1, 0.6, "500");
      if (c.inArchive) {
        const std::string bytes = ReadBytes(game.Path("voice/00012.ogg"));
        std::filesystem::remove(game.Path("voice/00012.ogg"));
        game.WriteFile("voice.arc", StoredArchive({{"voice\\00012.ogg", bytes}}));
      }
    } else if (std::string(c.file) == "bgm\\m02.ogg") {
      expected = game.Ogg("bgm/m02.ogg", 2, 0.7, "330 550");
    } else {
      expected = game.Tone("bgm/m03.wav", 44100, 2, 16, 0.5, "441 662");
      game.Ogg("bgm/m03.ogg", 2, 0.5, "1000 1200");
    }
    std::vector<std::string> script = c.boot;
    script.insert(script.end(), c.commands.begin(), c.commands.end());
    script.push_back("/KEYWAIT");
    game.StartScript(script);
    const SRunResult r = game.RunWithAudio("tick 5\ndump " + game.Path("mid.json") + "\ntick 55\n");
    ASSERT_TRUE(r.dumpRead) << r.output;
    EXPECT_TRUE(r.dump["messageBoxes"].items.empty());
    const SJson mid = game.ReadDump("mid.json");
    EXPECT_TRUE(Channel(mid, c.channel)["playing"].boolean);
    EXPECT_EQ(Channel(r.dump, c.channel)["file"].text, c.file);
    EXPECT_EQ(Channel(r.dump, c.channel)["playing"].boolean, c.passes == 0);
    EXPECT_EQ(Var(r.dump, "voice"), c.voiceVar);

    SSounding s{&expected};
    s.passes = c.passes;
    const double level = c.level;
    s.level = [level](size_t) { return level; };
    EXPECT_TRUE(MatchesMix(game.output, {s}, 0, 60 * kFramesPerTick));
  }
}

// Files in another format than their channel's are converted as they are opened: a tone keeps its
// pitch and its level.
TEST(SoundFormat, FilesInAnotherFormatKeepPitchAndLevel) {
  const struct {
    const char* name;
    const char* file;
    int rate;
    int channels;
    int bits;
    double frequency;
    const char* command;
  } cases[] = {
      {"22050 Hz mono music", "bgm/m05.wav", 22050, 1, 16, 441, "/BGMPLAY [5]"},
      {"48000 Hz stereo effects", "se/se_006.wav", 48000, 2, 16, 300, "/SELOOP [6]"},
      {"8-bit effects", "se/se_004.wav", 44100, 1, 8, 882, "/SELOOP [4]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSoundGame game;
    game.Tone(c.file, c.rate, c.channels, c.bits, 1.5, std::to_string(c.frequency));
    std::vector<std::string> script = CSoundGame::Boot();
    script.insert(script.end(), {c.command, "/KEYWAIT"});
    game.StartScript(script);
    const SRunResult r = game.RunWithAudio("tick 30\n");
    ASSERT_TRUE(r.dumpRead) << r.output;
    ASSERT_GE(game.output.Frames(), 30 * kFramesPerTick);
    for (int channel = 0; channel < 2; ++channel) {
      // One second from the second tick on: two zero crossings per period.
      int crossings = 0;
      double sum = 0;
      for (size_t f = kFramesPerTick; f < kFramesPerTick + 44100; ++f) {
        const int s = game.output.At(f, channel);
        sum += double(s) * s;
        if ((game.output.At(f - 1, channel) < 0) != (s < 0)) ++crossings;
      }
      EXPECT_NEAR(crossings, 2 * c.frequency, 2 * c.frequency * 0.01) << channel;
      // A sine at half of full scale.
      EXPECT_NEAR(std::sqrt(sum / 44100), 0.5 * 32767 / std::sqrt(2.0), 0.02 * 11585) << channel;
    }
  }
}

// A message with a voice starts it on the voice channel when the voice settings allow it; the
// click that ends the message wait silences it: volume 1 for one tick, then stopped.
TEST(SoundVoice, MessageStartsItsVoiceAndTheClickSilencesIt) {
  const struct {
    const char* name;
    int voicesOn;  // "mvoice" and "fvoice"
    double seconds;
    bool plays;
  } cases[] = {
      {"voices on, silenced by the click", 1, 1.5, true},
      {"voices on, over before the click", 1, 0.3, true},
      {"voices off", 0, 1.5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSoundGame game;
    const SPcm voice = game.Ogg("voice/00012.ogg", 1, c.seconds, "500");
    const std::string on = std::to_string(c.voicesOn);
    std::vector<std::string> script = CSoundGame::Boot();
    script.insert(script.end(), {"/SYSSET 'mvoice' [" + on + "]", "/SYSSET 'fvoice' [" + on + "]",
                                 "/MES [12] \"voice\\00012.ogg\" 'ナレーター' こんにちは", "/MESWAIT",
                                 "/SET 'after' \"1\"", "/KEYWAIT"});
    game.StartScript(script);
    const SRunResult r =
        game.RunWithAudio("tick 15\ndump " + game.Path("mid.json") + "\nclick 10 10\ntick 10\n");
    ASSERT_TRUE(r.dumpRead) << r.output;
    EXPECT_TRUE(r.dump["messageBoxes"].items.empty());
    const SJson mid = game.ReadDump("mid.json");
    EXPECT_EQ(mid["waitKind"].Int(), 2);  // the message wait
    EXPECT_EQ(Var(r.dump, "after"), "1");
    EXPECT_EQ(Channel(mid, 0)["playing"].boolean, c.plays && c.seconds > 0.6);
    EXPECT_EQ(Channel(mid, 0)["file"].text, c.plays ? "voice\\00012.ogg" : "");
    EXPECT_FALSE(Channel(r.dump, 0)["playing"].boolean);
    EXPECT_FALSE(Channel(r.dump, 0)["active"].boolean);

    SSounding s{&voice};
    s.passes = 1;
    const bool plays = c.plays;
    s.level = [plays](size_t tick) {
      if (!plays || tick > 15) return 0.0;
      return tick == 15 ? LevelOf(100, 1) : 1.0;
    };
    EXPECT_TRUE(MatchesMix(game.output, {s}, 0, 25 * kFramesPerTick));
  }
}

// A paused channel keeps its place: the output is silent while it is paused, and the sound goes
// on from where it stopped; a sound played once does not end while it is paused.
TEST(SoundPause, PauseKeepsThePosition) {
  const struct {
    const char* name;
    const char* play;
    int channel;
    double seconds;
    int passes;
    int pauseTicks;
  } cases[] = {
      {"looping music", "/BGMPLAY [1]", 1, 0.5, 0, 10},
      {"an effect played once, paused past its length", "/SEPLAY [1]", 2, 0.3, 1, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSoundGame game;
    const SPcm sound = c.channel == 1 ? game.Tone("bgm/m01.wav", 44100, 2, 16, c.seconds, "441 662")
                                      : game.Tone("se/se_001.wav", 44100, 1, 16, c.seconds, "882");
    const std::string channel = c.channel == 1 ? "<BGM>" : "<SE>";
    std::vector<std::string> script = CSoundGame::Boot();
    script.insert(script.end(), {c.play, "/KEYWAIT", "/SOUNDPAUSE " + channel, "/KEYWAIT",
                                 "/SOUNDPAUSE " + channel + " [0]", "/KEYWAIT"});
    game.StartScript(script);
    const int resume = 4 + c.pauseTicks;
    const SRunResult r = game.RunWithAudio("tick 4\nclick 10 10\ntick " + std::to_string(c.pauseTicks) +
                                           "\ndump " + game.Path("mid.json") + "\nclick 10 10\ntick 20\n");
    ASSERT_TRUE(r.dumpRead) << r.output;
    const SJson mid = game.ReadDump("mid.json");
    EXPECT_TRUE(Channel(mid, c.channel)["paused"].boolean);
    EXPECT_TRUE(Channel(mid, c.channel)["playing"].boolean);
    EXPECT_FALSE(Channel(r.dump, c.channel)["paused"].boolean);
    EXPECT_EQ(Channel(r.dump, c.channel)["playing"].boolean, c.passes == 0);

    // Before the pause from the start; after it from where the pause left it.
    SSounding before{&sound};
    before.passes = c.passes;
    before.level = [](size_t tick) { return tick < 4 ? 1.0 : 0.0; };
    SSounding after{&sound};
    after.passes = c.passes;
    after.start = size_t(c.pauseTicks) * kFramesPerTick;
    after.level = [resume](size_t tick) { return tick >= size_t(resume) ? 1.0 : 0.0; };
    EXPECT_TRUE(MatchesMix(game.output, {before, after}, 0, size_t(resume + 20) * kFramesPerTick));
  }
}
