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
#include "script/EngineHooks.h"
#include "services/SaveLoad.h"
#include "textentry/NameDialog.h"
#include "textentry/TextEntry.h"

namespace {

SLocalTime TestTime() {
  SLocalTime t;
  t.year = 2027;
  t.month = 4;
  t.day = 9;
  t.hour = 8;
  t.minute = 3;
  return t;
}

// The local time in the saved-game date form.
std::string DateOf(const SLocalTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%4d/%2d/%2d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
  return text;
}

class TextEntryCommandsTest : public CServicesTest {
 protected:
  void SetUp() override {
    CServicesTest::SetUp();
    CreateSnapshotSlots();
    EngineHooks().localTime = TestTime;
    entry.Create();
    SetMainTextEntry(&entry);
    SetMainNameDialog(&dialog);
  }
  void TearDown() override {
    SetMainTextEntry(nullptr);
    SetMainNameDialog(nullptr);
    EngineHooks().localTime = nullptr;
    DestroySnapshotSlots();
    CServicesTest::TearDown();
  }
  void RunLines(std::initializer_list<const char*> lines) {
    Script("main.scx", lines);
    Start("main.scx");
  }
  std::string Value(const char* name) const {
    const char* v = game->workMemory.GetValue(name);
    return v ? v : "";
  }
  // A layer with a text area of w x h at (x, y) on the screen and a style of the given size.
  CLayer& TextLayer(int slot, int x, int y, int w, int h, int size) {
    CLayer& layer = *game->layers[slot];
    EXPECT_TRUE(layer.surfaces[kLayerTextImage].Create(w, h));
    layer.SetPosition(x, y);
    layer.style.size = uint8_t(size);
    return layer;
  }

  CTextEntry entry;
  CNameDialog dialog;
};

}  // namespace

TEST_F(TextEntryCommandsTest, TheCommandsHaveLeftTheScaffolding) {
  for (int32_t id : {108, 109, 110, 111, 112, 113, 114, 138}) {
    EXPECT_FALSE(IsScaffolded(id)) << id;
    EXPECT_EQ(CommandRegistrationCount(id), 1) << id;
  }
}

TEST_F(TextEntryCommandsTest, TheRectangleFormTakesPlaceSizeLimitAndText) {
  RunLines({"/EDITOPEN {10,20,300,40} [6] 'Aki'", "/WAIT [100000]"});
  EXPECT_TRUE(entry.Shown());
  EXPECT_TRUE(entry.Focused());
  EXPECT_EQ(entry.Placement().left, 10);
  EXPECT_EQ(entry.Placement().top, 20);
  EXPECT_EQ(entry.Placement().Width(), 300);
  EXPECT_EQ(entry.Placement().Height(), 40);
  EXPECT_EQ(entry.Limit(), 6u);
  EXPECT_STREQ(entry.EntryText(), "Aki");
  EXPECT_FALSE(entry.hasFont);
}

TEST_F(TextEntryCommandsTest, WithoutANumberFourCharactersFitAndTheRegisterIsTheText) {
  RunLines({"/ADDTEXT Reg", "/EDITOPEN {0,0,100,20}", "/WAIT [100000]"});
  EXPECT_EQ(entry.Limit(), 4u);
  EXPECT_STREQ(entry.EntryText(), "Reg");
  entry.TypeText("abc");
  EXPECT_STREQ(entry.EntryText(), "Rega");
}

TEST_F(TextEntryCommandsTest, OverALayerTheBoxTakesItsTextAreaStyleAndText) {
  CLayer& layer = TextLayer(20, 100, 300, 200, 30, 20);
  layer.style.SetFaceName("Mincho");
  layer.style.bold = 1;
  layer.style.SetText("Old");
  const Rect area = layer.ScreenRect(kLayerTextImage);
  RunLines({"/EDITOPEN <20>", "/WAIT [100000]"});
  ASSERT_TRUE(entry.Shown());
  EXPECT_EQ(entry.Placement().left, area.left);
  EXPECT_EQ(entry.Placement().top, area.top);
  EXPECT_EQ(entry.Placement().Width(), area.Width());
  EXPECT_EQ(entry.Limit(), size_t(area.Width() / 20 * 2));
  EXPECT_TRUE(entry.hasFont);
  EXPECT_STREQ(entry.fontDesc.faceName, "Mincho");
  EXPECT_EQ(entry.fontDesc.height, 20);
  EXPECT_EQ(entry.fontDesc.weight, kFontWeightBold);
  EXPECT_STREQ(entry.EntryText(), "Old");
}

TEST_F(TextEntryCommandsTest, OverALayerWithoutATextAreaNothingHappens) {
  RunLines({"/EDITOPEN <21>", "/WAIT [100000]"});
  EXPECT_FALSE(entry.Shown());
  EXPECT_TRUE(entry.Placement().IsEmpty());
}

TEST_F(TextEntryCommandsTest, EditfontAndEditclose) {
  RunLines({"/EDITOPEN {0,0,100,20}", "/EDITFONT 'Serif' [28] (0,1)", "/EDITCLOSE", "/WAIT [100000]"});
  EXPECT_TRUE(entry.hasFont);
  EXPECT_STREQ(entry.fontDesc.faceName, "Serif");
  EXPECT_EQ(entry.fontDesc.height, 28);
  EXPECT_EQ(entry.fontDesc.weight, kFontWeightNormal);
  EXPECT_EQ(entry.fontDesc.italic, 1);
  EXPECT_FALSE(entry.Shown());
  EXPECT_FALSE(entry.Focused());
}

TEST_F(TextEntryCommandsTest, ReturnInTheOpenBoxReportsCmdEditAndTheScriptGoesOn) {
  RunLines({"/EDITOPEN {0,0,100,20} [10]", "/WAIT [100000]", "/EDITGET", "/SET 'typed' \"$ret\"",
            "/SET 'edit' \"$exec\"", "/WAIT [100000]"});
  entry.TypeText("Ren");
  ReportEntryReturn(*game);
  EXPECT_EQ(Var("exec"), 55);
  Run();
  EXPECT_EQ(Value("typed"), "Ren");
  EXPECT_EQ(Var("edit"), 1);  // EDITGET's own report
}

TEST_F(TextEntryCommandsTest, EditgetOfAnEmptyBox) {
  RunLines({"/SET 'ret' \"9\"", "/EDITGET", "/WAIT [100000]"});
  EXPECT_EQ(Value("exec"), "0");
  EXPECT_EQ(Value("ret"), "0");
}

TEST_F(TextEntryCommandsTest, EditgetCutsTheTextToAVariable) {
  RunLines({"/EDITOPEN {0,0,100,20} [40] 'abcdefghijklmnopqrstuvwxyz'", "/EDITGET", "/WAIT [100000]"});
  EXPECT_EQ(Value("exec"), "1");
  EXPECT_EQ(Value("ret"), "abcdefghijklmno");
}

TEST_F(TextEntryCommandsTest, EditattachIntoTheRegisterAndIntoALayer) {
  CLayer& layer = TextLayer(22, 0, 0, 100, 20, 16);
  RunLines({"/ADDTEXT before", "/EDITOPEN {0,0,100,20} [10] 'Mio'", "/EDITATTACH",
            "/EDITATTACH <22>", "/WAIT [100000]"});
  EXPECT_STREQ(game->TextRegister(), "Mio");
  EXPECT_STREQ(layer.style.Text(), "Mio");
}

TEST_F(TextEntryCommandsTest, EditattachOfAnEmptyBoxEmptiesTheRegister) {
  RunLines({"/ADDTEXT before", "/EDITATTACH", "/WAIT [100000]"});
  EXPECT_STREQ(game->TextRegister(), "");
}

TEST_F(TextEntryCommandsTest, AtccomentAndAtcdateWithoutSlotOrLayerTakeTheBoxText) {
  RunLines({"/EDITOPEN {0,0,100,20} [40] 'A rainy day'", "/ATCCOMENT [3]", "/ATCDATE [3]", "/WAIT [100000]"});
  EXPECT_STREQ(game->commentText, "A rainy day");
  EXPECT_STREQ(game->dateText, "A rainy day");
}

TEST_F(TextEntryCommandsTest, AtcdateWithAnEmptySlotAndALayerDrawsTheLocalTime) {
  CLayer& layer = TextLayer(23, 0, 0, 200, 20, 16);
  RunLines({"/ATCDATE [4] <23>", "/WAIT [100000]"});
  EXPECT_EQ(std::string(game->dateText), DateOf(TestTime()));
  EXPECT_EQ(std::string(layer.style.Text()), DateOf(TestTime()));
}

TEST_F(TextEntryCommandsTest, ASlotGivesItsCommentAndDate) {
  CLayer& layer = TextLayer(24, 0, 0, 200, 20, 16);
  RunLines({"/SAVEDATA [2]", "/WAIT [100000]"});
  ASSERT_NE(SlotStateBlock(2), nullptr);
  const std::string slotDate(reinterpret_cast<const char*>(SlotStateBlock(2) + kStateDateOffset));
  SetCommentText(*game, "kept");
  uint32_t length = 0;
  uint8_t* bytes = MutableSlot(2, &length);
  ASSERT_NE(bytes, nullptr);
  SSnapshotView view;
  ASSERT_TRUE(ParseSnapshot(bytes, length, view));
  // The slot's comment differs from the engine's.
  std::memcpy(bytes + view.stateOffset + kStateCommentOffset, "slot note", 10);
  std::memset(game->dateText, 0, sizeof game->dateText);
  RunLines({"/EDITOPEN {0,0,100,20} [40] 'typed'", "/ATCCOMENT [2] <24>", "/ATCDATE [2]", "/WAIT [100000]"});
  EXPECT_STREQ(game->commentText, "slot note");
  EXPECT_STREQ(layer.style.Text(), "slot note");
  EXPECT_EQ(std::string(game->dateText), slotDate);
}

TEST_F(TextEntryCommandsTest, EntryEditsNameAndTheScriptWaitsForIt) {
  RunLines({"/SET 'name' \"Yu\"", "/ENTRY (50,60)", "/SET 'after' \"$name\"", "/WAIT [100000]"});
  ASSERT_TRUE(dialog.IsOpen());
  EXPECT_EQ(dialog.Text(), "Yu");
  EXPECT_EQ(dialog.Placement().left, 50);
  EXPECT_EQ(dialog.Placement().top, 60);
  EXPECT_EQ(Value("after"), "");
  EXPECT_FALSE(Tick());  // ticks do not end it
  EXPECT_EQ(dialog.KeyDown(kVkEscape), NameKeyHandled);
  EXPECT_TRUE(dialog.IsOpen());
  dialog.TypeText("ki");
  ASSERT_EQ(dialog.KeyDown(kVkReturn), NameKeyDone);
  CompleteNameEntry(*game);
  Run();
  EXPECT_EQ(Value("name"), "Yuki");
  EXPECT_EQ(Value("after"), "Yuki");
}

TEST_F(TextEntryCommandsTest, EntryWithoutANameStartsEmptyAndKeepsFifteenBytes) {
  RunLines({"/ENTRY (0,0)", "/WAIT [100000]"});
  ASSERT_TRUE(dialog.IsOpen());
  EXPECT_EQ(dialog.Text(), "");
  dialog.TypeText("ありがとうございます");
  dialog.KeyDown(kVkReturn);
  CompleteNameEntry(*game);
  // Seven two-byte characters are 14 bytes; the eighth would pass the 15 a value holds.
  EXPECT_EQ(Value("name"), Utf8ToSjis("ありがとうござ"));
}

TEST_F(TextEntryCommandsTest, WithoutTheShellsBoxTheCommandsDoNothing) {
  SetMainTextEntry(nullptr);
  SetMainNameDialog(nullptr);
  RunLines({"/EDITOPEN {0,0,100,20}", "/ENTRY (0,0)", "/EDITGET", "/SET 'done' \"1\"", "/WAIT [100000]"});
  EXPECT_EQ(Value("done"), "1");
  EXPECT_EQ(Value("exec"), "0");
}
