#pragma once
// The entry box: a one-line edit field placed over the game screen. It stands where a child
// edit window of the main window would be: scripts move it, give it a font, a length limit and
// a text, show and hide it, and read back what the player typed. The text is Shift-JIS.

#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/Rect.h"
#include "textentry/EditLine.h"

constexpr size_t kEntryTextSize = 256;       // the read buffer: at most 255 bytes and a zero
constexpr size_t kEntryFieldMax = 255;       // what the field holds at most
constexpr int32_t kEntryControlId = 1000;
constexpr int32_t kFontWeightNormal = 400;
constexpr int32_t kFontWeightBold = 700;

// The font description a script asked for last.
struct SEntryFont {
  int32_t height = 0;
  int32_t width = 0;
  int32_t weight = kFontWeightNormal;
  uint8_t italic = 0;
  uint8_t charSet = 1;          // the default character set
  uint8_t pitchAndFamily = 1;
  char faceName[32] = {};
};

class CTextEntry {
 public:
  // Placed at (0, 0) with no size, hidden, with the system font.
  void Create();
  void ShowEntryBox(bool show);
  // With a face: the font of that face, height, weight and slant; without: the system font.
  void SetEntryFont(const char* face, int32_t height, bool bold, bool italic);
  // Not held to the limit, as a text set by the program never is; kept within the field. The
  // caret goes to its end.
  void SetText(const char* text);
  // The text in the read buffer (overwritten by each call), or null when the field is empty.
  const char* EntryText();
  // n bytes at most from now on (0 or less: the field's own maximum).
  void SetLimit(int32_t n);
  void Move(int32_t x, int32_t y, int32_t width, int32_t height);

  // Typing at the caret and the field's keys (CEditLine) while the box has the keyboard focus;
  // false when nothing changed.
  bool TypeText(const std::string& utf8);
  bool EditKey(uint32_t vk);
  // The keyboard goes to the main window; the box stays where it is.
  void DropFocus();
  // A click on the open box gives it the keyboard back.
  void TakeFocus();

  bool Shown() const { return shown; }
  bool Focused() const { return shown && focused; }
  const std::string& Text() const { return line.Text(); }
  size_t Caret() const { return line.Caret(); }
  size_t Limit() const { return limit; }
  const Rect& Placement() const { return placement; }
  // Counts every change of what the box looks like, so the screen knows when to redraw it.
  uint32_t Revision() const { return revision; }

  SEntryFont fontDesc;
  bool hasFont = false;  // false: the system font

 private:
  void Changed() { ++revision; }

  Rect placement;
  CEditLine line;
  size_t limit = kEntryFieldMax;
  bool shown = false;
  bool focused = false;
  uint32_t revision = 0;
  char readBuffer[kEntryTextSize] = {};
};

