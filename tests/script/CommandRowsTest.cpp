// The command rows: every id has one, the names the parser reads lead back to it, and what the
// rows write of forms and files is what the lint and the explorer are given.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "script/CommandIds.h"
#include "script/CommandInfo.h"
#include "script/Keywords.h"

namespace {

// Checks both directions for the ids from 0 to kCommandIdCount - 1: id to row, and the row's name
// back to the id. The two ASSERTs end the test at the first id without a row or a name, because
// the lines after them dereference both.
TEST(CommandRowsTest, EveryIdHasARowWhoseNameLeadsBackToIt) {
  for (int32_t id = 0; id < kCommandIdCount; id++) {
    const SCommandInfo* info = FindCommandInfo(id);
    ASSERT_NE(info, nullptr) << id;
    EXPECT_EQ(info->id, id);
    ASSERT_NE(info->name, nullptr) << id;
    EXPECT_STREQ(CommandName(id), info->name);
    // The second INITLOG is found as the first.
    EXPECT_EQ(LookupKeyword(CommandNames, info->name), id == kCmdInitlog2 ? int32_t(kCmdInitlog) : id) << info->name;
  }
  // The id just below the range, the one just past it and one far above: each must give null, so a
  // caller can tell a bad id from a row.
  for (int32_t id : {-1, int32_t(kCommandIdCount), 1000}) EXPECT_EQ(FindCommandInfo(id), nullptr) << id;
}

// Compares a sample of rows field by field. The forms are compared as a whole mask, so a form too
// many fails as surely as one missing; kCmdExit, which takes none, has mask 0.
TEST(CommandRowsTest, FormsAndFilesAsTheRowsWriteThem) {
  struct SCase {
    int32_t id;
    uint16_t forms;
    EFileKind string, string2, bracket;
    EExplore explore;
  };
  const SCase cases[] = {
      {kCmdMes, kFormNumber | kFormString | kFormString2 | kFormBody, kFileVoice, kFileNone, kFileNone, kExploreLine},
      {kCmdChrin, kFormTarget | kFormTarget2 | kFormString | kFormString2 | kFormPair | kFormBox, kFilePicture,
       kFilePictureIfTwoLayers, kFileNone, kExploreRuns},
      {kCmdExfadeout, kFormTarget | kFormNumber | kFormString | kFormString2, kFilePicture, kFileNone, kFileMaskSet,
       kExploreRuns},
      {kCmdJump, kFormTarget | kFormNumber | kFormLabel | kFormString, kFileScriptOfLabel, kFileNone, kFileNone,
       kExploreRuns},
      {kCmdSoundplay, kFormTarget | kFormNumber, kFileNone, kFileNone, kFileChannelNumbered, kExploreRuns},
      {kCmdFileplay, kFormTarget | kFormString, kFileChannelSound, kFileNone, kFileNone, kExploreRuns},
      {kCmdSavedata, kFormNumber | kFormString2 | kFormPair, kFileNone, kFileNone, kFileNone, kExploreSkipped},
      {kCmdShellexec, kFormNumber | kFormString | kFormString2, kFileNone, kFileNone, kFileNone, kExploreSkipped},
      {kCmdExit, 0, kFileNone, kFileNone, kFileNone, kExploreEnds},
  };
  for (const SCase& c : cases) {
    // Dereferenced without a check, which relies on these ids having rows, as the test above
    // asserts.
    const SCommandInfo& info = *FindCommandInfo(c.id);
    EXPECT_EQ(info.forms, c.forms) << info.name;
    EXPECT_EQ(info.string, c.string) << info.name;
    EXPECT_EQ(info.string2, c.string2) << info.name;
    EXPECT_EQ(info.bracket, c.bracket) << info.name;
    EXPECT_EQ(info.explore, c.explore) << info.name;
  }
}

}  // namespace
