#pragma once
// One edit field as the player sees it: white, black text in its font on one line, the tail
// shown when the text is wider than the field, a caret while it has the keyboard.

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

void DrawField(CSurface& screen, const Rect& placement, std::string_view text, const SFieldLook& look);
