#pragma once
// The text of a one-line edit field and its caret, edited by typing and by the field's keys:
// Left and Right step over whole characters, Home and End go to the ends, Backspace takes the
// character before the caret and Delete the one after it. The text is Shift-JIS.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CEditLine {
 public:
  // A text set by the program: taken as it is, with the caret after it.
  void SetText(std::string_view sjis);
  // Inserts at the caret within limit bytes; false when nothing was taken.
  bool TypeText(std::string_view utf8, size_t limit);
  // One of the field's keys; false when it is not one or changed nothing.
  bool EditKey(uint32_t vk);

  const std::string& Text() const { return text; }
  // A byte offset on a character boundary.
  size_t Caret() const { return caret; }

 private:
  std::string text;
  size_t caret = 0;
};
