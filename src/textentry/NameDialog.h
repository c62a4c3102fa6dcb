#pragma once
// The name-entry dialog: a small borderless box with one edit field, opened over the main
// window at a point of its client area. It is modal: while it is open the keyboard belongs to
// it and the script waits; Return takes its text, Escape does nothing.

#include <cstdint>
#include <string>

#include "graphics/Rect.h"
#include "textentry/EditLine.h"

// 34 x 12 dialog units of its 24-point face: 4 pixels a unit each way.
constexpr int32_t kNameDialogWidth = 136;
constexpr int32_t kNameDialogHeight = 48;
constexpr int32_t kNameDialogTextSize = 32;  // 24 points
constexpr int32_t kNameFieldId = 1011;
extern const char kNameDialogFace[];  // "ＭＳ 明朝"

enum NameDialogKey : int {
  NameKeyIgnored = 0,  // not the dialog's key
  NameKeyHandled,      // eaten (edited, or nothing to do)
  NameKeyDone,         // Return: the dialog has closed with its text
};

class CNameDialog {
 public:
  // Opens at (x, y) of the client area with the initial text (Shift-JIS, null for none).
  void Open(int32_t x, int32_t y, const char* initial);
  bool IsOpen() const { return open; }
  bool TypeText(const std::string& utf8);
  int KeyDown(uint32_t vk);
  // The text the field held when Return closed it (at most 255 bytes).
  const std::string& Text() const { return line.Text(); }
  size_t Caret() const { return line.Caret(); }
  Rect Placement() const;
  uint32_t Revision() const { return revision; }

 private:
  CEditLine line;
  int32_t x = 0;
  int32_t y = 0;
  bool open = false;
  uint32_t revision = 0;
};

