#pragma once
// Editing of Shift-JIS text one character at a time, as an edit field does it. Offsets are
// bytes; a caret offset always lies on a character boundary, found by walking from the start
// with the engine's lead-byte rule (IsSjisLeadByte).

#include <cstddef>
#include <string>
#include <string_view>

// The boundary after the character that starts at pos (pos itself at the end of the text).
size_t NextCharStart(std::string_view text, size_t pos);

// The boundary before pos (0 at the start); pos need not be a boundary itself.
size_t PrevCharStart(std::string_view text, size_t pos);

// Inserts what was typed (UTF-8) at caret character by character and moves caret past it:
// control characters and characters without a Shift-JIS form are dropped, and so is every
// character that would take the text past limit bytes. Returns how many characters were taken.
int InsertTypedText(std::string& text, size_t& caret, std::string_view utf8, size_t limit);

// Removes the character before caret (both bytes of a two-byte one) and moves caret back to
// where it began; false at the start.
bool RemoveCharBefore(std::string& text, size_t& caret);

// Removes the character after caret; false at the end.
bool RemoveCharAfter(std::string& text, size_t caret);

// The longest start of text of at most maxBytes bytes that ends on a character boundary.
std::string_view CutSjis(std::string_view text, size_t maxBytes);
