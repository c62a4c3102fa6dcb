/*
 * Checks how the installed DirectX version is worked out, packed into a number, written as text
 * and compared with the required 8.0. Most tests describe a made-up machine, whose Source wraps it
 * in three callbacks; Install registers these globally, and GetDirectXVersion, CheckDirectX and
 * DirectXMajor then draw on them. A diagnostic answer is used where the machine has one, otherwise
 * the versions of files in the system directory decide. The machine has to be filled in before the
 * call under test, and the global source is taken out again after each fixture test. Boxes land in
 * the shared history or in a sink passed to CheckDirectX.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/Report.h"
#include "platform/Sjis.h"
#include "syscheck/DirectX.h"

namespace {

// A made-up machine: a system directory with the listed file versions, and optionally a
// diagnostic component.
struct SFakeMachine {
  bool hasDiagnostic = false;
  SDiagnosticVersion diagnostic;
  bool hasSystemDirectory = true;
  std::map<std::string, uint64_t> files;  // file name -> version

  SVersionSource Source() const {
    SVersionSource s;
    // The callbacks read the machine through `this`, so later edits to it are still seen, and it
    // must stay where it is while the source is in use.
    s.diagnostic = [this](SDiagnosticVersion& v) {
      if (!hasDiagnostic) return false;
      v = diagnostic;
      return true;
    };
    s.systemDirectory = [this](std::string& dir) {
      // The path is filled in even when the answer is false, so a caller must go by the return
      // value.
      dir = "C:\\WINDOWS\\system32";
      return hasSystemDirectory;
    };
    s.fileVersion = [this](const std::string& path, uint64_t& v) {
      const std::string prefix = "C:\\WINDOWS\\system32\\";
      if (path.rfind(prefix, 0) != 0) return false;
      auto it = files.find(path.substr(prefix.size()));
      if (it == files.end()) return false;
      v = it->second;
      return true;
    };
    return s;
  }
};

class DirectXCheck : public ::testing::Test {
 protected:
  // Registers a pointer to the member, which is why TearDown takes it out again before the member
  // is destroyed.
  void Install() {
    source = machine.Source();
    SetVersionSource(&source);
  }
  void TearDown() override {
    SetVersionSource(nullptr);
    ClearMessageBoxHistory();
  }
  SFakeMachine machine;
  SVersionSource source;
  CReport report;  // the platform's box, into its history
};

}  // namespace

TEST(DirectXVersion, PackingAndText) {
  struct Case {
    uint32_t major, minor;
    char letter;
    uint32_t packed;
    const char* text;
  } cases[] = {
      {8, 1, 'b', 0x00080102, "8.1b"}, {9, 0, 0, 0x00090000, "9.0"},
      {8, 0, ' ', 0x00080000, "8.0"},  {3, 0, 'a', 0x00030001, "3.0a"},
      {6, 1, 'z', 0x0006011A, "6.1z"}, {0, 0, 0, 0, "0.0"},
  };
  // The packed form is major << 16, minor << 8 and the letter's place in the alphabet: 8.1b is
  // 0x00080102, and z is 26 or 0x1A. No letter, given as 0 or a space, packs as 0 and adds nothing
  // to the text.
  for (const Case& c : cases) {
    EXPECT_EQ(PackDirectXVersion(c.major, c.minor, c.letter), c.packed) << c.text;
    EXPECT_EQ(DirectXVersionText(c.packed), c.text);
  }
}

TEST_F(DirectXCheck, DiagnosticAnswerWithLetterPasses) {
  machine.hasDiagnostic = true;
  machine.diagnostic = {8, 1, "B"};  // the letter is lowered
  Install();
  // Starting values that differ from the answer show that both outputs are written.
  uint32_t version = 1;
  char text[16] = "junk";
  EXPECT_EQ(GetDirectXVersion(&version, text, sizeof text), kSOk);
  EXPECT_EQ(version, 0x00080102u);
  EXPECT_STREQ(text, "8.1b");
  EXPECT_TRUE(CheckDirectX(report));
  EXPECT_TRUE(MessageBoxHistory().empty());
}

TEST_F(DirectXCheck, LetterHoldingASpaceGivesNoLetter) {
  machine.hasDiagnostic = true;
  machine.diagnostic = {8, 1, " "};
  Install();
  uint32_t version = 0;
  char text[16];
  GetDirectXVersion(&version, text, sizeof text);
  EXPECT_EQ(version, 0x00080100u);
  EXPECT_STREQ(text, "8.1");
}

TEST_F(DirectXCheck, OldRuntimeFromFilesFailsWithTheBox) {
  machine.files["ddraw.dll"] = FileVersion(4, 7, 0, 700);
  Install();
  uint32_t version = 0;
  char text[16];
  GetDirectXVersion(&version, text, sizeof text);
  EXPECT_EQ(version, 0x00070000u);
  EXPECT_STREQ(text, "7.0");
  EXPECT_FALSE(CheckDirectX(report));
  // One box from two calls: GetDirectXVersion reports the old version silently and CheckDirectX
  // complains about it.
  ASSERT_EQ(MessageBoxHistory().size(), 1u);
  EXPECT_EQ(SjisToUtf8(MessageBoxHistory()[0].text), "DirectX8.0以上がインストールされていません。");
  EXPECT_EQ(SjisToUtf8(MessageBoxHistory()[0].caption), "DirectX識別エラー");
  EXPECT_EQ(MessageBoxHistory()[0].style, kMbOk);
  EXPECT_EQ(DirectXMajor(), 7);
}

TEST_F(DirectXCheck, MajorFiveThresholdsOfTheXpFamily) {
  machine.files["ddraw.dll"] = FileVersion(5, 1, 2258, 400);
  machine.files["d3d8.dll"] = FileVersion(5, 1, 2600, 881);
  Install();
  uint32_t version = 0;
  // Either output may be left out: the text here, the version number in TextIsCutToItsBuffer.
  GetDirectXVersion(&version, nullptr, 0);
  EXPECT_EQ(version, 0x00080100u);  // 8.1, not 8.1a (901 is not reached)
  EXPECT_TRUE(CheckDirectX(report));
}

TEST_F(DirectXCheck, FileTable) {
  struct Case {
    const char* name;
    std::map<std::string, uint64_t> files;
    uint32_t expected;
  } cases[] = {
      {"nothing", {}, 0},
      {"ddraw just below 1.0", {{"ddraw.dll", FileVersion(4, 2, 0, 94)}}, 0},
      {"ddraw 1.0", {{"ddraw.dll", FileVersion(4, 2, 0, 95)}}, 0x00010000},
      {"3.0a from d3drg8x", {{"ddraw.dll", FileVersion(4, 4, 0, 68)}, {"d3drg8x.dll", FileVersion(4, 4, 0, 70)}}, 0x00030001},
      // A later row overwrites: ddraw 6.1 wins over d3drg8x 3.0a.
      {"later rows overwrite", {{"ddraw.dll", FileVersion(4, 6, 0, 436)}, {"d3drg8x.dll", FileVersion(4, 4, 0, 70)}}, 0x00060100},
      {"major 4 threshold of 8.0", {{"ddraw.dll", FileVersion(4, 8, 0, 400)}}, 0x00080000},
      // A major-6 ddraw meets neither of the two 8.0 thresholds, but meets the earlier rows.
      {"major 6 ddraw", {{"ddraw.dll", FileVersion(6, 0, 0, 0)}}, 0x00070000},
      {"8.1b from mpg2splt", {{"ddraw.dll", FileVersion(4, 8, 0, 400)}, {"mpg2splt.ax", FileVersion(6, 3, 1, 885)}}, 0x00080102},
      {"8.2 from dpnet major 5", {{"dpnet.dll", FileVersion(5, 2, 3677, 134)}}, 0x00080200},
      {"dpnet major 5 below", {{"dpnet.dll", FileVersion(5, 2, 3677, 133)}}, 0},
      {"d3d9 any version stops", {{"d3d9.dll", FileVersion(0, 0, 0, 1)}}, 0x00090000},
  };
  for (const Case& c : cases) {
    machine.files = c.files;
    Install();
    EXPECT_EQ(DirectXVersionFromFiles(source), c.expected) << c.name;
  }
}

TEST_F(DirectXCheck, NoSystemDirectoryGivesZeroAndTheBox) {
  machine.hasSystemDirectory = false;
  // This file would give 9.0 if the missing directory were ignored.
  machine.files["d3d9.dll"] = FileVersion(9, 0, 0, 0);
  Install();
  uint32_t version = 5;
  char text[4] = "xx";
  // Finding nothing is not an error code: the call succeeds and the version of 0 tells it.
  EXPECT_EQ(GetDirectXVersion(&version, text, sizeof text), kSOk);
  EXPECT_EQ(version, 0u);
  EXPECT_STREQ(text, "0.0");
  // The box goes to the sink given, not around it.
  class CKept : public CReport {
   public:
    int Box(const char*, const char* caption, unsigned) override {
      captions.push_back(caption);
      return kIdOk;
    }
    std::vector<std::string> captions;
  } kept;
  EXPECT_FALSE(CheckDirectX(kept));
  EXPECT_TRUE(MessageBoxHistory().empty());
  ASSERT_EQ(kept.captions.size(), 1u);
  EXPECT_EQ(SjisToUtf8(kept.captions[0]), "DirectX識別エラー");
  EXPECT_EQ(DirectXMajor(), 0);
}

TEST_F(DirectXCheck, TextIsCutToItsBuffer) {
  machine.hasDiagnostic = true;
  machine.diagnostic = {8, 1, "b"};
  Install();
  // Two characters and the terminator fit, so "8.1b" is cut to "8.".
  char text[3] = {'x', 'x', 'x'};
  GetDirectXVersion(nullptr, text, sizeof text);
  EXPECT_STREQ(text, "8.");
}

TEST(DirectXPlatform, LinuxAnswersNinePointZero) {
  // With no source installed the platform's own answer is used.
  SetVersionSource(nullptr);
  uint32_t version = 0;
  char text[16];
  GetDirectXVersion(&version, text, sizeof text);
  EXPECT_EQ(version, 0x00090000u);
  EXPECT_STREQ(text, "9.0");
  EXPECT_EQ(DirectXMajor(), 9);
  CReport report;
  EXPECT_TRUE(CheckDirectX(report));
}
