// The system data file: read on request, written when a system value is stored and on demand,
// refused when it is short or its name too long.
#include <cstring>
#include <filesystem>

#include "SaveLoadFixture.h"
#include "script/SystemDataFile.h"
#include "script/SystemMemory.h"

namespace {

class SystemDataTest : public CSaveLoadTest {};

}  // namespace

TEST_F(SystemDataTest, NothingIsWrittenBeforeAScriptNamesTheFile) {
  RunLines({"/SYSSET 'speed' \"30\"", "/WAIT [1000]"});
  EXPECT_FALSE(WriteSystemData(*game));
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename(), "scx") << entry.path();
}

TEST_F(SystemDataTest, AMissingFileClearsTheFlagsKeepsTheValuesAndIsCreatedOnTheNextStore) {
  game->systemMemory.SetFlag(1005);
  RunLines({"/READSYSDAT \"sys.dat\"", "/SET 'first' \"$ret\"", "/SYSSET 'speed' \"30\"", "/WAIT [1000]"});
  EXPECT_EQ(Var("first"), 0);
  EXPECT_FALSE(SystemFlag(1005));
  EXPECT_EQ(SystemValue("alpha"), 100);
  ASSERT_TRUE(std::filesystem::exists(dir + "/sys.dat"));
  EXPECT_EQ(std::filesystem::file_size(dir + "/sys.dat"), CSystemMemory::kImageSize);
  EXPECT_STREQ(game->systemDataName, "sys.dat");
}

TEST_F(SystemDataTest, SettingsAndReadMarksComeBackInTheNextRun) {
  RunLines({"/READSYSDAT \"sys.dat\"", "/WAIT [1000]"});
  SetSystem("speed", 42);
  game->systemMemory.SetFlag(1003);
  game->systemMemory.SetFlag(32767);
  WriteSystemData(*game);  // as a command storing a system value writes it
  std::vector<uint8_t> saved(CSystemMemory::kImageSize);
  game->systemMemory.SaveImage(saved.data());
  EXPECT_EQ(ReadBytes("sys.dat"), saved);

  // A new run: fresh system memory, then the start script reads the file.
  game->systemDataName[0] = 0;
  RunLines({"/READSYSDAT \"sys.dat\"", "/WAIT [1000]"});
  EXPECT_EQ(Var("ret"), 1);
  EXPECT_EQ(SystemValue("speed"), 42);
  EXPECT_TRUE(SystemFlag(1003));
  EXPECT_TRUE(SystemFlag(32767));
}

TEST_F(SystemDataTest, AShortFileIsRefusedAndReplacedByTheNextWrite) {
  WriteBytes("sys.dat", std::vector<uint8_t>(CSystemMemory::kImageSize - 1, 0x31));
  game->systemMemory.SetFlag(1001);
  SetSystem("speed", 77);
  EXPECT_FALSE(ReadSystemData(*game, "sys.dat"));
  EXPECT_FALSE(SystemFlag(1001));
  EXPECT_EQ(SystemValue("speed"), 77);
  EXPECT_TRUE(WriteSystemData(*game));
  EXPECT_EQ(ReadBytes("sys.dat").size(), CSystemMemory::kImageSize);
}

TEST_F(SystemDataTest, AFileOfUnterminatedTextsLoadsWithTerminatedFields) {
  WriteBytes("sys.dat", std::vector<uint8_t>(CSystemMemory::kImageSize, 'A'));
  EXPECT_TRUE(ReadSystemData(*game, "sys.dat"));
  for (int slot = 0; slot < kVariableSlots; ++slot) {
    EXPECT_LE(std::strlen(game->systemMemory.SlotName(slot)), size_t(kNameSize - 1));
    EXPECT_LE(std::strlen(game->systemMemory.SlotValue(slot)), size_t(kValueSize - 1));
  }
}

TEST_F(SystemDataTest, ANameLongerThan87BytesIsRefused) {
  ReadSystemData(*game, "sys.dat");  // missing: the name is remembered all the same
  const std::string name(88, 'n');
  game->systemMemory.SetFlag(1002);
  EXPECT_FALSE(ReadSystemData(*game, name.c_str()));
  EXPECT_TRUE(SystemFlag(1002));  // nothing was read or cleared
  EXPECT_STREQ(game->systemDataName, "sys.dat");
  ReadSystemData(*game, std::string(87, 'n').c_str());
  EXPECT_EQ(std::strlen(game->systemDataName), 87u);
}

// One byte short held every read mark and setting of the player: the file is kept aside as
// sys.dat.damaged (an older one gives way) before SYSSET writes a fresh one, and that is said.
TEST_F(SystemDataTest, ADamagedFileIsKeptAsNameDamagedBeforeAnythingIsWritten) {
  WriteBytes("sys.dat.damaged", std::vector<uint8_t>(100, 0x11));
  const std::vector<uint8_t> marks(CSystemMemory::kImageSize - 1, 0x5A);
  WriteBytes("sys.dat", marks);
  testing::internal::CaptureStderr();
  RunLines({"/READSYSDAT \"sys.dat\"", "/SET 'first' \"$ret\"", "/SYSSET 'speed' \"30\"", "/WAIT [1000]"});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Var("first"), 0);
  EXPECT_EQ(ReadBytes("sys.dat.damaged"), marks);
  EXPECT_EQ(ReadBytes("sys.dat").size(), CSystemMemory::kImageSize);
  EXPECT_NE(said.find("the settings file sys.dat is damaged (7167 of 7168 bytes): it was kept as sys.dat.damaged"),
            std::string::npos)
      << said;

  // Where nothing may be changed (the explorer) the file stays, and is told of once.
  game->keepDamagedFiles = false;
  WriteBytes("other.dat", std::vector<uint8_t>(10, 1));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ReadSystemData(*game, "other.dat"));
  EXPECT_FALSE(ReadSystemData(*game, "other.dat"));
  const std::string twice = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadBytes("other.dat").size(), 10u);
  EXPECT_FALSE(std::filesystem::exists(dir + "/other.dat.damaged"));
  const size_t first = twice.find("the settings file other.dat is damaged (10 of 7168 bytes)");
  ASSERT_NE(first, std::string::npos) << twice;
  EXPECT_EQ(twice.find("the settings file", first + 1), std::string::npos) << twice;
}
