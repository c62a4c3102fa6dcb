/*
 * Runs the modal name field: Open fills the edit line and starts a session, TypeText and KeyDown
 * act only while it is open, and Return closes it with the text still readable. Changes raise the
 * revision counter.
 */
#include "textentry/NameDialog.h"

#include "platform/VirtualKeys.h"
#include "textentry/SjisEdit.h"
#include "textentry/TextEntry.h"

// "ＭＳ 明朝"
const char kNameDialogFace[] = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";

void CNameDialog::Open(int32_t px, int32_t py, const char* initial) {
  x = px;
  y = py;
  // Null counts as empty text, and CutSjis keeps a two-byte character from being split at the
  // 255-byte maximum.
  line.SetText(CutSjis(initial ? initial : "", kEntryFieldMax));
  open = true;
  ++revision;
}

bool CNameDialog::TypeText(const std::string& utf8) {
  if (!open || !line.TypeText(utf8, kEntryFieldMax)) return false;
  ++revision;
  return true;
}

int CNameDialog::KeyDown(uint32_t vk) {
  if (!open) return NameKeyIgnored;
  switch (vk) {
    case kVkReturn:
      open = false;
      ++revision;
      return NameKeyDone;
    default:
      // Escape and every other key: the dialog has no way to be dismissed but Return.
      if (line.EditKey(vk)) ++revision;
      return NameKeyHandled;
  }
}

Rect CNameDialog::Placement() const {
  Rect r;
  r.Set(x, y, kNameDialogWidth, kNameDialogHeight);
  return r;
}
