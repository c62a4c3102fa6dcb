/*
 * Holds the state of an on-screen edit box: placement, font, text, byte limit, visibility and
 * keyboard focus. Create puts these back to their defaults. Typing and editing keys take effect
 * only while the box is both shown and focused. Whatever alters the look raises the revision;
 * SetLimit does not.
 */
#include "textentry/TextEntry.h"

#include <cstring>

#include "textentry/SjisEdit.h"


void CTextEntry::Create() {
  placement.Zero();
  line.SetText("");
  limit = kEntryFieldMax;
  fontDesc = SEntryFont();
  hasFont = false;
  shown = false;
  focused = false;
  Changed();
}

void CTextEntry::ShowEntryBox(bool show) {
  // Showing gives the box the keyboard; hiding gives it back to the main window.
  focused = show;
  shown = show;
  Changed();
}

void CTextEntry::SetEntryFont(const char* face, int32_t height, bool bold, bool italic) {
  if (!face || !face[0]) {
    hasFont = false;
    Changed();
    return;
  }
  fontDesc = SEntryFont();
  fontDesc.height = height;
  fontDesc.weight = bold ? kFontWeightBold : kFontWeightNormal;
  fontDesc.italic = italic ? 1 : 0;
  // At most 31 of the 32 bytes are copied, so the zeros of the fresh SEntryFont above still end
  // the name.
  const std::string_view name = CutSjis(face, sizeof(fontDesc.faceName) - 1);
  std::memcpy(fontDesc.faceName, name.data(), name.size());
  hasFont = true;
  Changed();
}

void CTextEntry::SetText(const char* value) {
  line.SetText(CutSjis(value ? value : "", kEntryFieldMax));
  Changed();
}

const char* CTextEntry::EntryText() {
  if (line.Text().empty()) return nullptr;
  const std::string_view kept = CutSjis(line.Text(), kEntryTextSize - 1);
  std::memcpy(readBuffer, kept.data(), kept.size());
  readBuffer[kept.size()] = 0;
  return readBuffer;
}

void CTextEntry::SetLimit(int32_t n) {
  // Without the n <= 0 test, 0 would become a limit that refuses every typed character. Text
  // already in the field is not shortened to a new limit.
  limit = n <= 0 || size_t(n) > kEntryFieldMax ? kEntryFieldMax : size_t(n);
}

void CTextEntry::Move(int32_t x, int32_t y, int32_t width, int32_t height) {
  placement.Set(x, y, width, height);
  Changed();
}

bool CTextEntry::TypeText(const std::string& utf8) {
  if (!Focused()) return false;
  if (!line.TypeText(utf8, limit)) return false;
  Changed();
  return true;
}

bool CTextEntry::EditKey(uint32_t vk) {
  if (!Focused() || !line.EditKey(vk)) return false;
  Changed();
  return true;
}

void CTextEntry::TakeFocus() {
  if (!shown || focused) return;
  focused = true;
  Changed();
}

void CTextEntry::DropFocus() {
  if (!focused) return;
  focused = false;
  Changed();
}
