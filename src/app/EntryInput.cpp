#include "app/EntryInput.h"

#include "app/DevHooks.h"
#include "app/Engine.h"
#include "platform/Messages.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "script/CommandsTextEntry.h"
#include "script/GameSystem.h"
#include "services/CommandsButtons.h"

namespace {

void PresentNow(CEngine& engine) {
  if (engine.MoviePlaying()) return;  // the movie has the picture
  engine.UpdateScreen();
}

intptr_t DialogKeys(CEngine& engine, CNameDialog& dialog, uint32_t id, uintptr_t wParam) {
  switch (id) {
    case kWmKeyDown:
      if (dialog.KeyDown(uint32_t(wParam)) == NameKeyDone) {
        // The command that opened the dialog is over: the script goes on after it.
        if (CGameSystem* game = engine.Game()) CompleteNameEntry(*game);
        engine.RunInterpreter();
      }
      PresentNow(engine);
      return 0;
    case kWmKeyUp:
    case kWmLButtonDown:
    case kWmLButtonUp:
    case kWmRButtonDown:
    case kWmRButtonUp:
    case kWmMouseWheel:
      return 0;  // the main window takes no input under a modal dialog
    default:
      return 1;
  }
}

intptr_t BoxKeys(CEngine& engine, CTextEntry& entry, uint32_t id, uintptr_t wParam) {
  if (id == kWmKeyUp) return 0;
  if (id != kWmKeyDown) return 1;
  if (wParam == kVkReturn) {
    CGameSystem* game = engine.Game();
    if (!game) return 0;
    ReportEntryReturn(*game);
    engine.RunInterpreter();
    PresentNow(engine);
    if ((game = engine.Game())) ClearFocus(*game);
    return 0;
  }
  if (entry.EditKey(uint32_t(wParam))) PresentNow(engine);
  return 0;  // every other key is the field's own
}

// The pointer over the open box is the box's, not the main window's; a press focuses it.
intptr_t BoxPointer(CEngine& engine, CTextEntry& entry, uint32_t id, intptr_t lParam) {
  switch (id) {
    case kWmMouseMove:
    case kWmLButtonDown:
    case kWmLButtonUp:
    case kWmRButtonDown:
    case kWmRButtonUp:
      break;
    default:
      return 1;
  }
  const Rect& r = entry.Placement();
  const int x = PointX(lParam), y = PointY(lParam);
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return 1;
  if (id == kWmLButtonDown) {
    entry.TakeFocus();
    PresentNow(engine);
  }
  return 0;
}

}  // namespace

// Typed text goes where the keyboard focus is: the modal dialog first, then the box.
bool CEngine::TypeIntoFocus(const std::string& utf8) {
  if (!game) return false;
  if (DevTypeText(*this, utf8)) return true;
  if (CNameDialog* dialog = game->nameDialog.get(); dialog && dialog->IsOpen()) {
    if (dialog->TypeText(utf8)) PresentNow(*this);
    return true;
  }
  if (CTextEntry* entry = game->textEntry.get(); entry && entry->Focused()) {
    if (entry->TypeText(utf8)) PresentNow(*this);
    return true;
  }
  return false;
}

intptr_t EntryWindowProc(CEngine& engine, uint32_t id, uintptr_t wParam, intptr_t lParam) {
  CGameSystem* game = engine.Game();
  if (!game) return 1;
  if (CNameDialog* dialog = game->nameDialog.get(); dialog && dialog->IsOpen())
    return DialogKeys(engine, *dialog, id, wParam);
  if (CTextEntry* entry = game->textEntry.get(); entry && entry->Shown() && BoxPointer(engine, *entry, id, lParam) == 0)
    return 0;
  if (CTextEntry* entry = game->textEntry.get(); entry && entry->Focused()) return BoxKeys(engine, *entry, id, wParam);
  return 1;
}
