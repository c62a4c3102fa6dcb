/*
 * Edits a line of Shift-JIS text by handing steps, typing and removals to the Shift-JIS helpers,
 * so no byte arithmetic on characters is done here.
 */
#include "textentry/EditLine.h"

#include "platform/VirtualKeys.h"
#include "textentry/SjisEdit.h"

void CEditLine::SetText(std::string_view sjis) {
  text = sjis;
  caret = text.size();
}

bool CEditLine::TypeText(std::string_view utf8, size_t limit) {
  return InsertTypedText(text, caret, utf8, limit) > 0;
}

bool CEditLine::EditKey(uint32_t vk) {
  const size_t was = caret;
  switch (vk) {
    case kVkBack:
      return RemoveCharBefore(text, caret);
    case kVkDelete:
      return RemoveCharAfter(text, caret);
    case kVkLeft:
      caret = PrevCharStart(text, caret);
      break;
    case kVkRight:
      caret = NextCharStart(text, caret);
      break;
    case kVkHome:
      caret = 0;
      break;
    case kVkEnd:
      caret = text.size();
      break;
    default:
      return false;
  }
  // A caret already where the key sends it gives false, as with Home at offset 0.
  return caret != was;
}
