// Which lines start their voice: the "mvoice" and "fvoice" settings with the male speakers,
// skip, and missing files; on the real sound system with the headless audio output.
#include <cstdlib>
#include <memory>

#include "ServicesFixture.h"
#include "platform/headless/AudioVirtualOutput.h"
#include "script/SystemMemory.h"
#include "sound/SoundSystem.h"

namespace {

class VoiceRulesTest : public CServicesTest {
 protected:
  // The base SetUp goes first: it makes the scratch directory current, and the relative names in
  // the shell command land there. sox and oggenc must be installed, or the assertion ends the
  // set-up.
  void SetUp() override {
    CServicesTest::SetUp();
    ASSERT_EQ(std::system("sox -n -q -r 44100 -c 1 -b 16 tone.wav synth 0.3 sine 440 && "
                          "mkdir -p voice && oggenc -Q -o voice/00001.ogg tone.wav"),
              0);
    // The output installs itself as the audio device, so it has to exist before StartSound.
    output = std::make_unique<CAudioVirtualOutput>();
    for (const char* name : {"mvv", "mvb", "mvs"}) game->systemMemory.AssignInt(name, 100);
    game->StartSound();
    sound = game->sound.get();
    ASSERT_TRUE(sound && sound->IsAvailable());
    // 湊 is the one listed male speaker, so in the cases below "mvoice" decides for him and
    // "fvoice" for the others.
    WriteFile("speakers.txt", Sjis("【湊】\r\n"));
    backlog->LoadMaleSpeakers(kMaleSpeakersFile);
  }
  // Tears down from user to provider: the commands let go of the sound system, then it is
  // destroyed, and only then the output whose device it plays on.
  void TearDown() override {
    game->soundCommands.Attach(nullptr);
    game->sound.reset();
    output.reset();
    CServicesTest::TearDown();
  }
  std::unique_ptr<CAudioVirtualOutput> output;
  // Owned by the game; dangling once TearDown resets game->sound.
  CSoundSystem* sound = nullptr;
};

struct SVoiceCase {
  int mvoice;
  int fvoice;
  const char* speaker;  // UTF-8; empty for narration
  bool skip;
  bool plays;
};

}  // namespace

TEST_F(VoiceRulesTest, SettingsDecideByTheSpeaker) {
  // Narration follows "fvoice": with an empty speaker, 0/1 plays and 1/0 is silent. The last row
  // shows that skip silences a line even with both settings on.
  const SVoiceCase cases[] = {
      {0, 1, "湊", false, false},   {0, 1, "ゆずは", false, true}, {0, 1, "", false, true},
      {1, 0, "湊", false, true},    {1, 0, "ゆずは", false, false}, {1, 0, "", false, false},
      {0, 0, "湊", false, false},   {0, 0, "ゆずは", false, false}, {1, 1, "湊", false, true},
      {1, 1, "ゆずは", false, true}, {1, 1, "ゆずは", true, false},
  };
  for (const SVoiceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mvoice " << c.mvoice << " fvoice " << c.fvoice << " "
                                    << c.speaker << " skip " << c.skip);
    SetSystem("mvoice", c.mvoice);
    SetSystem("fvoice", c.fvoice);
    if (c.skip)
      game->systemMemory.SetFlag(90);
    else
      game->systemMemory.ClearFlag(90);
    // Preset to the opposite of the expected result, so the check passes only when AddMessage
    // really writes the flag.
    backlog->window.voicePlaying = !c.plays;
    const std::string speaker = Sjis(c.speaker);
    backlog->AddMessage("a", 1, speaker.c_str(), "voice\\00001.ogg");
    EXPECT_EQ(backlog->window.voicePlaying, c.plays);
    EXPECT_EQ(sound->IsActive(0), c.plays);
  }
}

TEST_F(VoiceRulesTest, MissingVoiceFileAndLogvoice) {
  backlog->AddMessage("a", 1, "", "voice\\99999.ogg");
  EXPECT_FALSE(backlog->window.voicePlaying);
  backlog->AddMessage("b", 2, "", "voice\\00001.ogg");
  EXPECT_TRUE(backlog->window.voicePlaying);
  backlog->AddMessage("c", 3, "", nullptr);  // the next line stops the voice first
  EXPECT_FALSE(sound->IsActive(0));
  EXPECT_FALSE(backlog->window.voicePlaying);
  // Entries count from 0: entry 1 names the file that exists, entry 0 the missing one, and entry 2
  // was added without a voice.
  EXPECT_TRUE(backlog->PlayEntryVoice(1));
  EXPECT_FALSE(backlog->PlayEntryVoice(0));
  EXPECT_FALSE(backlog->PlayEntryVoice(2));
}
