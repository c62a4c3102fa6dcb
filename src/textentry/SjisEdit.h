#pragma once
// Editing of Shift-JIS text one character at a time, as an edit field does it.

#include <cstddef>
#include <string>
#include <string_view>

// Appends what was typed (UTF-8) character by character: control characters and characters
// without a Shift-JIS form are dropped, and so is every character that would take the text
// past limit bytes. Returns how many characters were taken.
int AppendTypedText(std::string& text, std::string_view utf8, size_t limit);

// Removes the last character (both bytes of a two-byte one); false when the text is empty.
bool RemoveLastChar(std::string& text);

// The longest start of text of at most maxBytes bytes that ends on a character boundary.
std::string_view CutSjis(std::string_view text, size_t maxBytes);
