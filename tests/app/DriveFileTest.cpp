/*
 * Feeds drive scripts to ParseDriveText and checks the directives it returns, or the message it
 * gives when it refuses a line. LoadDriveFile is tried on a path that does not exist and on a file
 * over the length limit. Parse errors begin with the line number counted from 1, while load errors
 * carry the path.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/MessageBox.h"
#include "platform/VirtualKeys.h"
#include "app/DriveFile.h"

TEST(DriveFile, ParsesEveryDirective) {
  const std::string text =
      "# a comment line\n"
      "tick\n"
      "TICK 25   # trailing comment\n"
      "move 10 20\n"
      "click 799 599\n"
      "down 1 2\r\n"
      "up -3 4\n"
      "rdown 5 6\nrup 7 8\nrclick 9 10\n"
      "wheel up\nwheel down 3\n"
      "key RETURN\nkeydown shift\nkeyup Shift\nkey a\nkey 7\nkey F12\nkey 13\nkey 0x70\n"
      "type こんにちは # not a comment\n"
      "drop scx/other.scx\n"
      "close\n"
      "answer cancel\nanswer RETRY\n"
      "screenshot out/shot.png\n"
      "dump state.json\n"
      "\n   \n";
  std::vector<SDirective> d;
  std::string error;
  ASSERT_TRUE(ParseDriveText(text, d, error)) << error;
  // Comments and blank lines yield no directive, so indexes into d count directives, not lines.
  // The ASSERT stops the test here on a wrong count, because the checks below index up to d[25].
  ASSERT_EQ(d.size(), 26u);
  EXPECT_EQ(d[0].kind, DirectiveTick);
  EXPECT_EQ(d[0].count, 1);
  EXPECT_EQ(d[1].count, 25);
  EXPECT_EQ(d[1].line, 3);
  EXPECT_EQ(d[2].kind, DirectiveMove);
  EXPECT_EQ(d[2].x, 10);
  EXPECT_EQ(d[2].y, 20);
  EXPECT_EQ(d[3].kind, DirectiveClick);
  EXPECT_EQ(d[4].kind, DirectiveDown);
  EXPECT_EQ(d[5].kind, DirectiveUp);
  EXPECT_EQ(d[5].x, -3);
  EXPECT_EQ(d[6].kind, DirectiveRightDown);
  EXPECT_EQ(d[7].kind, DirectiveRightUp);
  EXPECT_EQ(d[8].kind, DirectiveRightClick);
  EXPECT_EQ(d[9].kind, DirectiveWheel);
  EXPECT_EQ(d[9].wheelDelta, 120);
  EXPECT_EQ(d[9].count, 1);
  // The delta carries only the direction, 120 or -120. "wheel down 3" keeps the 3 in count and
  // does not give -360.
  EXPECT_EQ(d[10].wheelDelta, -120);
  EXPECT_EQ(d[10].count, 3);
  // In the order of the script: a lower-case letter gives the upper-case code, and a single digit
  // is the key of that digit ('7', not code 7). Longer numbers, decimal or hexadecimal, are key
  // codes themselves.
  const int keys[] = {kVkReturn, kVkShift, kVkShift, 'A', '7', kVkF12, 13, 0x70};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(d[11 + i].key, keys[i]) << i;
  EXPECT_EQ(d[11].kind, DirectiveKey);
  EXPECT_EQ(d[12].kind, DirectiveKeyDown);
  EXPECT_EQ(d[13].kind, DirectiveKeyUp);
  EXPECT_EQ(d[19].kind, DirectiveType);
  // A '#' cuts off a trailing comment after TICK 25, but "type" takes the rest of its line as
  // text.
  EXPECT_EQ(d[19].text, "こんにちは # not a comment");
  EXPECT_EQ(d[20].kind, DirectiveDrop);
  EXPECT_EQ(d[20].text, "scx/other.scx");
  EXPECT_EQ(d[21].kind, DirectiveClose);
  EXPECT_EQ(d[22].answer, kIdCancel);
  EXPECT_EQ(d[23].answer, kIdRetry);
  EXPECT_EQ(d[24].kind, DirectiveScreenshot);
  EXPECT_EQ(d[24].text, "out/shot.png");
  EXPECT_EQ(d[25].kind, DirectiveDump);
}

// Numbers must be whole to their last character, so "2x" is refused, and must also be in range, so
// 40000 is refused as a coordinate. Blank lines count towards the reported line number.
TEST(DriveFile, BadLinesNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"tick\nfly 1 2\n", "2: unknown directive 'fly'"},
      {"move 10\n", "1: 'move' needs two whole-number coordinates X Y"},
      {"click 1 2x\n", "1: 'click' needs two whole-number coordinates X Y"},
      {"click 1 40000\n", "1: 'click' needs two whole-number coordinates X Y"},
      {"tick -1\n", "1: bad tick count '-1'"},
      {"tick 99999999999999\n", "1: bad tick count '99999999999999'"},
      {"\n\nwheel sideways\n", "3: 'wheel' needs 'up' or 'down'"},
      {"key NOSUCHKEY\n", "1: unknown key 'NOSUCHKEY'"},
      {"key 300\n", "1: unknown key '300'"},
      {"answer MAYBE\n", "1: unknown answer 'MAYBE' (OK, CANCEL, RETRY, YES, NO)"},
      {"close now\n", "1: too many arguments to 'close'"},
      {"dump\n", "1: 'dump' needs a path"},
  };
  for (const Case& c : cases) {
    std::vector<SDirective> d;
    std::string error;
    EXPECT_FALSE(ParseDriveText(c.text, d, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST(DriveFile, MissingFileIsReported) {
  std::vector<SDirective> d;
  std::string error;
  EXPECT_FALSE(LoadDriveFile("/nonexistent/drive.txt", d, error));
  EXPECT_NE(error.find("/nonexistent/drive.txt"), std::string::npos);
}

TEST(DriveFile, AFileLongerThanAnyDriveFileIsRefusedBeforeItIsRead) {
  char pattern[] = "/tmp/velmora-drive-XXXXXX";
  // mkstemp writes the real name over the X's, so pattern has to be a writable array and holds the
  // path from here on.
  const int fd = mkstemp(pattern);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "tick\n", 5), 5);
  // Extends the file to one byte over the limit without writing the data. It still begins with a
  // valid "tick", so the empty list below shows that nothing was parsed from it.
  ASSERT_EQ(ftruncate(fd, kMaxDriveFileLength + 1), 0);
  close(fd);
  std::vector<SDirective> d;
  std::string error;
  EXPECT_FALSE(LoadDriveFile(pattern, d, error));
  EXPECT_NE(error.find(std::string(pattern) + ": cannot read the drive file"), std::string::npos) << error;
  EXPECT_TRUE(d.empty());
  unlink(pattern);
}
