// The text entry commands as scripts use them, with the box and the dialog the shell would own.
#include <cstdio>
#include <cstring>
#include <string>

#include "ServicesFixture.h"
#include "layers/Layer.h"
#include "platform/Sjis.h"
#include "platform/VirtualKeys.h"
#include "script/CommandsTextEntry.h"
#include "script/Dispatcher.h"
#include "TestEngine.h"
#include "services/SaveLoad.h"
#include "textentry/NameDialog.h"
#include "textentry/TextEntry.h"

namespace {

// A fixed clock keeps date checks independent of when the tests run. Month, day, hour and minute
// are all single digits, so the padding of each field shows in the result.
SDateTime TestTime() {
  SDateTime t;
  t.year = 2027;
  t.month = 4;
  t.day = 9;
  t.hour = 8;
  t.minute = 3;
  return t;
}

// The local time in the saved-game date form.
std::string DateOf(const SDateTime& t) {
  char text[64];
  // Month and day are padded with a space, hour and minute with a zero: the fixed test time gives
  // "2027/ 4/ 9 08:03".
  std::snprintf(text, sizeof text, "%4d/%2d/%2d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
  return text;
}

// Gives the game the box and the dialog on top of the services fixture. The game owns both, and
// Entry() and Dialog() dereference those pointers, so neither may be called once a test has reset
// them.
class TextEntryCommandsTest : public CServicesTest {
 protected:
  void SetUp() override {
    CServicesTest::SetUp();
    // Replaces the clock, so a date command that falls back on the local time gives a known text.
    game->services.localTime = TestTime;
    game->textEntry = std::make_unique<CTextEntry>();
    game->textEntry->Create();
    game->nameDialog = std::make_unique<CNameDialog>();
  }
  CTextEntry& Entry() { return *game->textEntry; }
  CNameDialog& Dialog() { return *game->nameDialog; }
  // The scripts end in a long /WAIT, so they are still parked there when the test inspects the
  // engine or sends it keys.
  void RunLines(std::initializer_list<const char*> lines) {
    Script("main.scx", lines);
    Start("main.scx");
  }
  // A variable that was never set reads as "", the same as one set to an empty text; checks
  // against "" cannot tell the two apart.
  std::string Value(const char* name) const {
    const char* v = game->workMemory.GetValue(name);
    return v ? v : "";
  }
  // A layer with a text area of w x h at (x, y) on the screen and a style of the given size.
  CLayer& TextLayer(int slot, int x, int y, int w, int h, int size) {
    CLayer& layer = *game->layers[slot];
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in
    // a function that returns a reference.
    EXPECT_TRUE(layer.surfaces[kLayerTextImage].Create(w, h));
    layer.SetPosition(x, y);
    layer.style.size = uint8_t(size);
    return layer;
  }

};

}  // namespace

TEST_F(TextEntryCommandsTest, EveryCommandHasOneHandler) {
  // A count of exactly one catches both a command without a handler and one registered twice.
  for (int32_t id : {108, 109, 110, 111, 112, 113, 114, 138}) {
    EXPECT_EQ(engine.commands.RegistrationCount(id), 1) << id;
  }
}

TEST_F(TextEntryCommandsTest, TheRectangleFormTakesPlaceSizeLimitAndText) {
  // The braces hold left, top, width and height, not a right and bottom edge. The bracketed number
  // is the limit and the quoted text fills the box.
  RunLines({"/EDITOPEN {10,20,300,40} [6] 'Aki'", "/WAIT [100000]"});
  EXPECT_TRUE(Entry().Shown());
  EXPECT_TRUE(Entry().Focused());
  EXPECT_EQ(Entry().Placement().left, 10);
  EXPECT_EQ(Entry().Placement().top, 20);
  EXPECT_EQ(Entry().Placement().Width(), 300);
  EXPECT_EQ(Entry().Placement().Height(), 40);
  EXPECT_EQ(Entry().Limit(), 6u);
  EXPECT_STREQ(Entry().EntryText(), "Aki");
  EXPECT_FALSE(Entry().hasFont);
}

TEST_F(TextEntryCommandsTest, WithoutANumberFourCharactersFitAndTheRegisterIsTheText) {
  RunLines({"/ADDTEXT Reg", "/EDITOPEN {0,0,100,20}", "/WAIT [100000]"});
  EXPECT_EQ(Entry().Limit(), 4u);
  EXPECT_STREQ(Entry().EntryText(), "Reg");
  // "Reg" already takes three of the four bytes, so only the "a" fits and "b" and "c" are dropped.
  Entry().TypeText("abc");
  EXPECT_STREQ(Entry().EntryText(), "Rega");
}

TEST_F(TextEntryCommandsTest, OverALayerTheBoxTakesItsTextAreaStyleAndText) {
  CLayer& layer = TextLayer(20, 100, 300, 200, 30, 20);
  layer.style.SetFaceName("Mincho");
  layer.style.bold = 1;
  layer.style.SetText("Old");
  const Rect area = layer.ScreenRect(kLayerTextImage);
  RunLines({"/EDITOPEN <20>", "/WAIT [100000]"});
  ASSERT_TRUE(Entry().Shown());
  EXPECT_EQ(Entry().Placement().left, area.left);
  EXPECT_EQ(Entry().Placement().top, area.top);
  EXPECT_EQ(Entry().Placement().Width(), area.Width());
  // Two bytes for each whole character width. An area 200 wide with size 20 gives 200 / 20 * 2 =
  // 20; dividing first drops a partial column.
  EXPECT_EQ(Entry().Limit(), size_t(area.Width() / 20 * 2));
  EXPECT_TRUE(Entry().hasFont);
  EXPECT_STREQ(Entry().fontDesc.faceName, "Mincho");
  EXPECT_EQ(Entry().fontDesc.height, 20);
  EXPECT_EQ(Entry().fontDesc.weight, kFontWeightBold);
  EXPECT_STREQ(Entry().EntryText(), "Old");
}

TEST_F(TextEntryCommandsTest, OverALayerWithoutATextAreaNothingHappens) {
  // Nothing here gives layer 21 a text surface. The placement must stay empty too, so the command
  // may not move the box before finding that out.
  RunLines({"/EDITOPEN <21>", "/WAIT [100000]"});
  EXPECT_FALSE(Entry().Shown());
  EXPECT_TRUE(Entry().Placement().IsEmpty());
}

TEST_F(TextEntryCommandsTest, EditfontAndEditclose) {
  // The pair is bold, then italic: (0,1) gives normal weight and italic 1. Closing hides the box
  // and drops its focus but leaves the font set.
  RunLines({"/EDITOPEN {0,0,100,20}", "/EDITFONT 'Serif' [28] (0,1)", "/EDITCLOSE", "/WAIT [100000]"});
  EXPECT_TRUE(Entry().hasFont);
  EXPECT_STREQ(Entry().fontDesc.faceName, "Serif");
  EXPECT_EQ(Entry().fontDesc.height, 28);
  EXPECT_EQ(Entry().fontDesc.weight, kFontWeightNormal);
  EXPECT_EQ(Entry().fontDesc.italic, 1);
  EXPECT_FALSE(Entry().Shown());
  EXPECT_FALSE(Entry().Focused());
}

TEST_F(TextEntryCommandsTest, ReturnInTheOpenBoxReportsCmdEditAndTheScriptGoesOn) {
  RunLines({"/EDITOPEN {0,0,100,20} [10]", "/WAIT [100000]", "/EDITGET", "/SET 'typed' \"$ret\"",
            "/SET 'edit' \"$exec\"", "/WAIT [100000]"});
  Entry().TypeText("Ren");
  ReportEntryReturn(*game);
  // Must be read before Run(): the script's /EDITGET then overwrites the 55 with its own result.
  EXPECT_EQ(Var("exec"), 55);
  Run();
  EXPECT_EQ(Value("typed"), "Ren");
  EXPECT_EQ(Var("edit"), 1);  // EDITGET's own report
}

TEST_F(TextEntryCommandsTest, EditgetOfAnEmptyBox) {
  // The 9 is put there first so that the "0" found afterwards must have been written by /EDITGET.
  RunLines({"/SET 'ret' \"9\"", "/EDITGET", "/WAIT [100000]"});
  EXPECT_EQ(Value("exec"), "0");
  EXPECT_EQ(Value("ret"), "0");
}

TEST_F(TextEntryCommandsTest, EditgetCutsTheTextToAVariable) {
  // The limit of 40 lets the box hold all 26 letters, so the cut happens on the way into the
  // variable, which keeps 15 bytes: "a" to "o".
  RunLines({"/EDITOPEN {0,0,100,20} [40] 'abcdefghijklmnopqrstuvwxyz'", "/EDITGET", "/WAIT [100000]"});
  EXPECT_EQ(Value("exec"), "1");
  EXPECT_EQ(Value("ret"), "abcdefghijklmno");
}

TEST_F(TextEntryCommandsTest, EditattachIntoTheRegisterAndIntoALayer) {
  CLayer& layer = TextLayer(22, 0, 0, 100, 20, 16);
  // Without a layer the text replaces the register, so nothing of "before" remains; with one it
  // goes into that layer's style.
  RunLines({"/ADDTEXT before", "/EDITOPEN {0,0,100,20} [10] 'Mio'", "/EDITATTACH",
            "/EDITATTACH <22>", "/WAIT [100000]"});
  EXPECT_STREQ(game->TextRegister(), "Mio");
  EXPECT_STREQ(layer.style.Text(), "Mio");
}

TEST_F(TextEntryCommandsTest, EditattachOfAnEmptyBoxEmptiesTheRegister) {
  // The box was never opened and has no text; that still overwrites the register instead of
  // leaving it alone.
  RunLines({"/ADDTEXT before", "/EDITATTACH", "/WAIT [100000]"});
  EXPECT_STREQ(game->TextRegister(), "");
}

TEST_F(TextEntryCommandsTest, AtccomentAndAtcdateWithoutSlotOrLayerTakeTheBoxText) {
  // Nothing has been saved in slot 3 and no layer is named, which is the case where both commands
  // fall back on the box.
  RunLines({"/EDITOPEN {0,0,100,20} [40] 'A rainy day'", "/ATCCOMENT [3]", "/ATCDATE [3]", "/WAIT [100000]"});
  EXPECT_STREQ(game->commentText, "A rainy day");
  EXPECT_STREQ(game->dateText, "A rainy day");
}

TEST_F(TextEntryCommandsTest, AtcdateWithAnEmptySlotAndALayerDrawsTheLocalTime) {
  CLayer& layer = TextLayer(23, 0, 0, 200, 20, 16);
  // The same empty slot with a layer named takes the clock instead of the box, and the date goes
  // both to the engine's text and to the layer.
  RunLines({"/ATCDATE [4] <23>", "/WAIT [100000]"});
  EXPECT_EQ(std::string(game->dateText), DateOf(TestTime()));
  EXPECT_EQ(std::string(layer.style.Text()), DateOf(TestTime()));
}

TEST_F(TextEntryCommandsTest, ASlotGivesItsCommentAndDate) {
  CLayer& layer = TextLayer(24, 0, 0, 200, 20, 16);
  // The first script only fills slot 2; the commands under test run in a second one, after the
  // slot has been altered.
  RunLines({"/SAVEDATA [2]", "/WAIT [100000]"});
  ASSERT_NE(game->slots.StateBlock(2), nullptr);
  // Copied as a string, so the later comparison does not depend on the slot's memory.
  const std::string slotDate(reinterpret_cast<const char*>(game->slots.StateBlock(2) + kStateDateOffset));
  game->SetCommentText("kept");
  uint32_t length = 0;
  uint8_t* bytes = game->slots.Mutable(2, &length);
  ASSERT_NE(bytes, nullptr);
  SSnapshotView view;
  ASSERT_TRUE(ParseSnapshot(bytes, length, view));
  // The slot's comment differs from the engine's.
  std::memcpy(bytes + view.stateOffset + kStateCommentOffset, "slot note", 10);
  // Clears what the engine holds, so a match with the slot's date can only come from /ATCDATE.
  std::memset(game->dateText, 0, sizeof game->dateText);
  // The box holds "typed" to show that a filled slot wins over it.
  RunLines({"/EDITOPEN {0,0,100,20} [40] 'typed'", "/ATCCOMENT [2] <24>", "/ATCDATE [2]", "/WAIT [100000]"});
  EXPECT_STREQ(game->commentText, "slot note");
  EXPECT_STREQ(layer.style.Text(), "slot note");
  EXPECT_EQ(std::string(game->dateText), slotDate);
}

TEST_F(TextEntryCommandsTest, EntryEditsNameAndTheScriptWaitsForIt) {
  RunLines({"/SET 'name' \"Yu\"", "/ENTRY (50,60)", "/SET 'after' \"$name\"", "/WAIT [100000]"});
  ASSERT_TRUE(Dialog().IsOpen());
  EXPECT_EQ(Dialog().Text(), "Yu");
  EXPECT_EQ(Dialog().Placement().left, 50);
  EXPECT_EQ(Dialog().Placement().top, 60);
  // The /SET after /ENTRY has not run yet: the script stands still while the dialog is open.
  EXPECT_EQ(Value("after"), "");
  EXPECT_FALSE(Tick());  // ticks do not end it
  EXPECT_EQ(Dialog().KeyDown(kVkEscape), NameKeyHandled);
  EXPECT_TRUE(Dialog().IsOpen());
  Dialog().TypeText("ki");
  // Return only tells the caller that editing is done. CompleteNameEntry then stores the name, and
  // Run() lets the script go on to copy it.
  ASSERT_EQ(Dialog().KeyDown(kVkReturn), NameKeyDone);
  CompleteNameEntry(*game);
  Run();
  EXPECT_EQ(Value("name"), "Yuki");
  EXPECT_EQ(Value("after"), "Yuki");
}

TEST_F(TextEntryCommandsTest, EntryWithoutANameStartsEmptyAndKeepsFifteenBytes) {
  RunLines({"/ENTRY (0,0)", "/WAIT [100000]"});
  ASSERT_TRUE(Dialog().IsOpen());
  EXPECT_EQ(Dialog().Text(), "");
  Dialog().TypeText("ありがとうございます");
  Dialog().KeyDown(kVkReturn);
  CompleteNameEntry(*game);
  // Seven two-byte characters are 14 bytes; the eighth would pass the 15 a value holds.
  EXPECT_EQ(Value("name"), Utf8ToSjis("ありがとうござ"));
}

TEST_F(TextEntryCommandsTest, WithoutTheShellsBoxTheCommandsDoNothing) {
  // From here on Entry() and Dialog() would dereference null, so the checks use script variables
  // only.
  game->textEntry.reset();
  game->nameDialog.reset();
  RunLines({"/EDITOPEN {0,0,100,20}", "/ENTRY (0,0)", "/EDITGET", "/SET 'done' \"1\"", "/WAIT [100000]"});
  // Reaching this /SET shows that /ENTRY does not make the script wait when there is no dialog to
  // end it.
  EXPECT_EQ(Value("done"), "1");
  EXPECT_EQ(Value("exec"), "0");
}
