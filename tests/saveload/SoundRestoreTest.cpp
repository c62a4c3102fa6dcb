// A full load and the music: the music channel restarts only when the loaded "bgm" differs, the
// ambience always restarts from its variables, and a restore without variables leaves both.
#include <cstdlib>

#include "SaveLoadFixture.h"
#include "platform/headless/AudioVirtualOutput.h"
#include "script/SystemMemory.h"
#include "sound/SoundCommands.h"
#include "sound/SoundSystem.h"

namespace {

class SoundRestoreTest : public CSaveLoadTest {
 protected:
  void SetUp() override {
    CSaveLoadTest::SetUp();
    // The paths are relative, so the current directory must already be the test's. Both music
    // files hold the same two-second tone, so only their names tell them apart.
    ASSERT_EQ(std::system("mkdir -p bgm se && sox -n -q -r 44100 -c 2 -b 16 bgm/m01.wav synth 2 sine 440 && "
                          "cp bgm/m01.wav bgm/m02.wav && cp bgm/m01.wav se/se_007.wav"),
              0);
    output = std::make_unique<CAudioVirtualOutput>();
    for (const char* name : {"mvv", "mvb", "mvs"}) game->systemMemory.AssignInt(name, 100);
    game->StartSound();
    sound = game->sound.get();
    ASSERT_TRUE(sound && sound->IsAvailable());
  }
  void TearDown() override {
    // Undoes the set-up in reverse: the commands drop their pointer before the sound system goes,
    // and the output outlives it.
    game->soundCommands.Attach(nullptr);
    game->sound.reset();
    output.reset();
    CSaveLoadTest::TearDown();
  }
  CSoundCommands Commands() {
    // The callbacks capture this pointer by value, so they stay valid after the return while the
    // game lives. What a play writes lands in work memory, where a snapshot picks it up.
    CWorkMemory* work = &game->workMemory;
    CSoundCommands commands(SSoundVariables{
        [work](const char* name) { return work->GetInt(name); },
        [work](const char* name, int32_t value) { work->AssignInt(name, value); },
        [](const char*, int32_t) {},
    });
    commands.Attach(sound);
    return commands;
  }
  SSoundChannelState Channel(int n) const {
    SSoundChannelState s;
    sound->GetChannelState(n, s);
    return s;
  }
  void FullLoad(int slot) {
    uint32_t length = 0;
    const uint8_t* bytes = game->slots.Get(slot, &length);
    // The last flag brings the variables back, and with them the saved "bgm"; the slot must have
    // been captured first.
    ASSERT_TRUE(RestoreSnapshot(*game, bytes, length, false, true, true));
  }
  std::unique_ptr<CAudioVirtualOutput> output;
  CSoundSystem* sound = nullptr;
};

}  // namespace

TEST_F(SoundRestoreTest, TheSameMusicGoesOnAndTheAmbienceRestarts) {
  Commands().PlayNumbered(kChannelMusic, 1, kLoopEndless, 100);
  Commands().PlayNumbered(kChannelAmbience, 7, kLoopEndless, 100);
  ASSERT_TRUE(CaptureSlot(*game, 2));
  // A paused channel shows whether it was started again.
  sound->Pause(kChannelMusic, true);
  sound->Pause(kChannelAmbience, true);
  // Saved and current "bgm" are both 1, so the music is not started again and keeps its pause; the
  // ambience starts anew, which ends its pause.
  FullLoad(2);
  EXPECT_TRUE(Channel(kChannelMusic).paused);
  EXPECT_FALSE(Channel(kChannelAmbience).paused);
  EXPECT_TRUE(Channel(kChannelAmbience).playing);
}

TEST_F(SoundRestoreTest, OtherMusicIsReplacedByTheSavedOne) {
  Commands().PlayNumbered(kChannelMusic, 1, kLoopEndless, 100);
  ASSERT_TRUE(CaptureSlot(*game, 2));
  Commands().PlayNumbered(kChannelMusic, 2, kLoopEndless, 100);
  // Without this check the one after the load could pass although the music had never changed.
  ASSERT_EQ(Channel(kChannelMusic).file, "bgm\\m02.wav");
  FullLoad(2);
  EXPECT_EQ(Channel(kChannelMusic).file, "bgm\\m01.wav");
  EXPECT_EQ(Var("bgm"), 1);
}

TEST_F(SoundRestoreTest, RestoreLeavesTheMusicAlone) {
  Commands().PlayNumbered(kChannelMusic, 1, kLoopEndless, 100);
  ASSERT_TRUE(CaptureSlot(*game, 2));
  Commands().PlayNumbered(kChannelMusic, 2, kLoopEndless, 100);
  // Slot 2 holds "bgm" 1 while music 2 plays; /RESTORE leaves the variables alone, so both stay at
  // 2.
  RunLines({"/RESTORE [2]", "/WAIT [1000]"});
  EXPECT_EQ(Channel(kChannelMusic).file, "bgm\\m02.wav");
  EXPECT_EQ(Var("bgm"), 2);
}
