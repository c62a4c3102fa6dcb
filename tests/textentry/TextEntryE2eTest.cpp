// A headless run of the real engine that types into the entry box and the name dialog.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Fixture.h"

namespace {

SJson ReadDump(const std::string& path) {
  // Binary mode keeps the bytes as they were written, without line-end conversion on Windows.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  SJson dump;
  const std::string json = text.str();
  CJsonReader(json).Read(dump);
  return dump;
}

}  // namespace

// The script loops until $exec is 55, which Return in the box sets. It then fetches the text,
// closes the box and stops at /ENTRY until the dialog is done.
TEST(TextEntryE2e, TypingReturnAndTheNameDialogReachTheScript) {
  CFixtureGame game;
  game.Script("scx/init_system.scx", {
      "/WAIT",
      "/SET 'name' \"Yu\"",
      "/EDITOPEN {100,200,300,40} [10]",
      "#LOOP",
      "/WAIT [100000]",
      "/JUMP @GOT [$exec==55]",
      "/JUMP @LOOP",
      "#GOT",
      "/EDITGET",
      "/SET 'typed' \"$ret\"",
      "/EDITCLOSE",
      "/ENTRY (50,60)",
      "/SET 'got' \"$name\"",
      "/WAIT [100000]",
  });
  // Two dumps are taken on the way, one while typing and one with the dialog open; r.dump holds
  // the state at the end.
  const std::string mid = game.dir + "/mid.json";
  const std::string named = game.dir + "/dialog.json";
  // One BACK removes both bytes of 名 and leaves "Aki". The tick after the first RETURN takes the
  // script as far as /ENTRY, so "ra" lands behind the "Yu" in the dialog. ESCAPE does not close
  // it; the second RETURN does, and the last ticks let the script copy the name.
  const SRunResult r = game.RunDriven("tick 3\n"
                                      "type Aki名\n"
                                      "key BACK\n"
                                      "tick\n"
                                      "dump " + mid + "\n"
                                      "key RETURN\n"
                                      "tick\n"
                                      "dump " + named + "\n"
                                      "type ra\n"
                                      "key ESCAPE\n"
                                      "key RETURN\n"
                                      "tick 2\n",
                                      "--max-ticks 100");
  ASSERT_TRUE(r.dumpRead) << r.output;

  const SJson typing = ReadDump(mid);
  EXPECT_TRUE(typing["entryBox"]["shown"].boolean);
  EXPECT_EQ(typing["entryBox"]["text"].text, "Aki");

  const SJson dialog = ReadDump(named);
  EXPECT_FALSE(dialog["entryBox"]["shown"].boolean);
  // /EDITGET has already replaced the 55 of the Return key with its own 1.
  EXPECT_EQ(dialog["vars"]["exec"].text, "1");
  EXPECT_EQ(dialog["vars"]["typed"].text, "Aki");
  EXPECT_TRUE(dialog["nameDialog"]["open"].boolean);
  EXPECT_EQ(dialog["nameDialog"]["text"].text, "Yu");
  // The variable must not exist yet, which shows the script is held at /ENTRY and has not run the
  // /SET behind it.
  EXPECT_FALSE(dialog["vars"].Has("got"));

  EXPECT_FALSE(r.dump["nameDialog"]["open"].boolean);
  EXPECT_EQ(r.dump["vars"]["name"].text, "Yura");
  EXPECT_EQ(r.dump["vars"]["got"].text, "Yura");
  // /EDITCLOSE hides the box but keeps its text, so it can still be read at the end.
  EXPECT_EQ(r.dump["entryBox"]["text"].text, "Aki");
  EXPECT_EQ(r.output.find("keyboard focus"), std::string::npos) << r.output;
}

TEST(TextEntryE2e, TheCaretKeysEditInsideTheBoxAndTheDialog) {
  CFixtureGame game;
  game.Script("scx/init_system.scx", {
      "/WAIT",
      "/SET 'name' \"Yu\"",
      "/EDITOPEN {100,200,300,40} [10]",
      "#LOOP",
      "/WAIT [100000]",
      "/JUMP @GOT [$exec==55]",
      "/JUMP @LOOP",
      "#GOT",
      "/EDITGET",
      "/SET 'typed' \"$ret\"",
      "/EDITCLOSE",
      "/ENTRY (50,60)",
      "/WAIT [100000]",
  });
  // Box: "ace", back over the e and delete it, put b between a and c, a character at the
  // start and one at the end. Dialog: "Yu" becomes "KaY".
  const SRunResult r = game.RunDriven("tick 3\n"
                                      "type ace\n"
                                      "key LEFT\n"
                                      "key DELETE\n"
                                      "key LEFT\n"
                                      "type b\n"
                                      "key HOME\n"
                                      "type 名\n"
                                      "key END\n"
                                      "type d\n"
                                      "key RETURN\n"
                                      "tick\n"
                                      "key HOME\n"
                                      "type Ka\n"
                                      "key RIGHT\n"
                                      "key DELETE\n"
                                      "key RETURN\n"
                                      "tick 2\n",
                                      "--max-ticks 100");
  ASSERT_TRUE(r.dumpRead) << r.output;
  // The text went "ace", "ac", "abc", "名abc", "名abcd": 6 bytes, within the limit of 10.
  EXPECT_EQ(r.dump["entryBox"]["text"].text, "名abcd");
  // Reads 1 and not 55 although a Return also ended the dialog: that Return is not reported the
  // way the box's is.
  EXPECT_EQ(r.dump["vars"]["exec"].text, "1");
  EXPECT_EQ(r.dump["vars"]["name"].text, "KaY");
  EXPECT_FALSE(r.dump["nameDialog"]["open"].boolean);
}
