// The field's keys moving the caret over Shift-JIS text and editing on either side of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Sjis.h"
#include "platform/VirtualKeys.h"
#include "textentry/EditLine.h"

namespace {

// One step: a key (0 for none) or typed text, then the text and the caret expected after it,
// the caret as the UTF-8 text before it.
struct SStep {
  // Nonzero sends the step through EditKey and leaves typed unused; zero sends typed through
  // TypeText.
  uint32_t vk;
  const char* typed;
  const char* text;
  const char* beforeCaret;
  // The result expected from the call. For keys it is true when only the caret moved, as with Left
  // in unchanged text, and false when the key had no effect.
  bool changed;
};

void RunSteps(const char* start, const std::vector<SStep>& steps) {
  CEditLine line;
  line.SetText(Utf8ToSjis(start));
  EXPECT_EQ(line.Caret(), line.Text().size());
  int n = 0;
  for (const SStep& s : steps) {
    SCOPED_TRACE("step " + std::to_string(n++));
    const bool changed = s.vk ? line.EditKey(s.vk) : line.TypeText(s.typed, 255);
    EXPECT_EQ(changed, s.changed);
    EXPECT_EQ(line.Text(), Utf8ToSjis(s.text));
    // The caret is a byte offset into the Shift-JIS text, so the bytes before it are compared with
    // the converted prefix. A caret inside a two-byte character would fail here.
    EXPECT_EQ(line.Text().substr(0, line.Caret()), Utf8ToSjis(s.beforeCaret));
  }
}

}  // namespace

TEST(EditLine, ArrowsStepOverWholeCharactersAndStopAtTheEnds) {
  // The text is 1 + 2 + 2 = 5 bytes, so the caret may only rest at 0, 1, 3 and 5.
  RunSteps("aソ名", {
                       {kVkRight, nullptr, "aソ名", "aソ名", false},
                       {kVkLeft, nullptr, "aソ名", "aソ", true},
                       {kVkLeft, nullptr, "aソ名", "a", true},
                       {kVkLeft, nullptr, "aソ名", "", true},
                       {kVkLeft, nullptr, "aソ名", "", false},
                       {kVkRight, nullptr, "aソ名", "a", true},
                       {kVkRight, nullptr, "aソ名", "aソ", true},
                       {kVkEnd, nullptr, "aソ名", "aソ名", true},
                       {kVkHome, nullptr, "aソ名", "", true},
                       {kVkHome, nullptr, "aソ名", "", false},
                   });
}

TEST(EditLine, EditingHappensAtTheCaret) {
  // Typing leaves the caret behind the new character, so the first Delete takes the one after it.
  // The second finds nothing there and reports no change, as does Backspace at the start.
  RunSteps("前", {
                    {kVkHome, nullptr, "前", "", true},
                    {0, "名", "名前", "名", true},
                    {kVkDelete, nullptr, "名", "名", true},
                    {kVkDelete, nullptr, "名", "名", false},
                    {kVkLeft, nullptr, "名", "", true},
                    {kVkBack, nullptr, "名", "", false},
                    {kVkDelete, nullptr, "", "", true},
                    {0, "ac", "ac", "ac", true},
                    {kVkLeft, nullptr, "ac", "a", true},
                    {0, "b", "abc", "ab", true},
                    {kVkBack, nullptr, "ac", "a", true},
                    {kVkEscape, nullptr, "ac", "a", false},
                    {kVkEnd, nullptr, "ac", "ac", true},
                });
}

TEST(EditLine, SettingTheTextPutsTheCaretAtItsEnd) {
  CEditLine line;
  line.SetText("abc");
  // Moves the caret to 0, so "xy" has to bring it to 2. The empty text must then take it back to
  // 0, where a caret left at 2 would lie past the end.
  line.EditKey(kVkHome);
  for (const char* text : {"xy", "", "\x96\xbc\x91\x4f"}) {
    line.SetText(text);
    EXPECT_EQ(line.Caret(), std::string(text).size());
  }
}
