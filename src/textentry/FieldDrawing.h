#pragma once
// One edit field as the player sees it: white, black text in its font on one line, scrolled
// sideways to keep the caret in view, and the caret drawn while the field has the keyboard.

#include <string_view>

#include "graphics/Rect.h"

class CSurface;

struct SFieldLook {
  const char* faceName = "";  // Shift-JIS; empty: the default face
  int size = 16;              // cell height in pixels
  bool bold = false;
  bool italic = false;
  bool border = false;
  bool caret = false;
};

constexpr int kFieldMargin = 2;  // pixels between the field's edge and its text

// How far the text is scrolled to the left (pixels) once the caret is at caretX of a text whose
// pen ends at textEnd, in a field showing inner pixels: it changes only as much as it must to
// keep the caret in view, and never leaves room after the text while some is hidden before it.
int FieldScroll(int scroll, int caretX, int textEnd, int inner);

// Draws the field with the caret at byte offset caret (a character boundary of text); scroll
// is the field's scroll from its last drawing and is updated.
void DrawField(CSurface& screen, const Rect& placement, std::string_view text, size_t caret,
               const SFieldLook& look, int& scroll);
