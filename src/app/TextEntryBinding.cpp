/*
 * Routes typed text and window messages to a name dialog or an entry box, and redraws the screen
 * when they may have changed. An open dialog comes first on both paths; the box gets text and keys
 * only while focused, but pointer messages whenever it is shown. Return in the box, or a key that
 * finishes the dialog, passes control back to the script by running the interpreter. Creation
 * installs the hooks that lead here, and destruction removes them and keeps a last snapshot for
 * the dump.
 */
#include "app/TextEntryBinding.h"

#include "app/Shell.h"
#include "app/ShellServices.h"
#include "platform/Messages.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "script/CommandsButtons.h"
#include "script/CommandsTextEntry.h"
#include "script/GameSystem.h"
#include "textentry/EntryOverlay.h"
#include "textentry/NameDialog.h"
#include "textentry/TextEntry.h"

namespace {

// Filled by DestroyTextEntry; holds the defaults until then.
SEntryDumpState g_lastState;

SEntryDumpState CurrentState() {
  SEntryDumpState s;
  if (CTextEntry* entry = MainTextEntry()) {
    s.shown = entry->Shown();
    s.text = entry->Text();
  }
  if (CNameDialog* dialog = MainNameDialog()) {
    s.dialogOpen = dialog->IsOpen();
    s.dialogText = dialog->Text();
  }
  return s;
}

void PresentNow() {
  const SShellServices& s = ShellServices();
  // moviePlaying may be unset, but updateScreen must be set whenever a game exists.
  if (s.moviePlaying && s.moviePlaying()) return;  // the movie has the picture
  if (CGameSystem* game = ShellGame()) s.updateScreen(*game);
}

// Typed text goes where the keyboard focus is: the modal dialog first, then the box.
bool TypeIntoFocus(const std::string& utf8) {
  if (CNameDialog* dialog = MainNameDialog(); dialog && dialog->IsOpen()) {
    if (dialog->TypeText(utf8)) PresentNow();
    // The text counts as taken even when it changed nothing; only the redraw depends on a change.
    return true;
  }
  if (CTextEntry* entry = MainTextEntry(); entry && entry->Focused()) {
    if (entry->TypeText(utf8)) PresentNow();
    return true;
  }
  return false;
}

intptr_t DialogKeys(CNameDialog& dialog, uint32_t id, uintptr_t wParam) {
  switch (id) {
    case kWmKeyDown:
      if (dialog.KeyDown(uint32_t(wParam)) == NameKeyDone) {
        // The command that opened the dialog is over: the script goes on after it.
        if (CGameSystem* game = ShellGame()) CompleteNameEntry(*game);
        RunInterpreter();
      }
      PresentNow();
      return 0;
    case kWmKeyUp:
    case kWmLButtonDown:
    case kWmLButtonUp:
    case kWmRButtonDown:
    case kWmRButtonUp:
    case kWmMouseWheel:
      return 0;  // the main window takes no input under a modal dialog
    default:
      // Timer and paint messages among others pass on, so ticks continue under the dialog.
      return 1;
  }
}

intptr_t BoxKeys(CTextEntry& entry, uint32_t id, uintptr_t wParam) {
  // The release is swallowed like the press, so the main window never sees half a keystroke.
  if (id == kWmKeyUp) return 0;
  if (id != kWmKeyDown) return 1;
  if (wParam == kVkReturn) {
    CGameSystem* game = ShellGame();
    if (!game) return 0;
    ReportEntryReturn(*game);
    RunInterpreter();
    PresentNow();
    // The script just run may have ended the game, so the pointer is fetched again before use.
    if ((game = ShellGame())) ShellServices().clearFocus(*game);
    return 0;
  }
  if (entry.EditKey(uint32_t(wParam))) PresentNow();
  return 0;  // every other key is the field's own
}

}  // namespace

void CreateTextEntry() {
  CTextEntry* entry = new CTextEntry;
  entry->Create();
  SetMainTextEntry(entry);
  SetMainNameDialog(new CNameDialog);
  SetTypedTextSink(TypeIntoFocus);
  ButtonHooks().focusMainWindow = [] {
    if (CTextEntry* box = MainTextEntry()) box->DropFocus();
  };
}

void DestroyTextEntry() {
  ForgetEntryOverlay();
  // Must precede the deletes, since the snapshot reads both objects.
  g_lastState = CurrentState();
  // The hooks go before the objects they reach.
  ButtonHooks().focusMainWindow = nullptr;
  SetTypedTextSink(nullptr);
  delete MainNameDialog();
  SetMainNameDialog(nullptr);
  delete MainTextEntry();
  SetMainTextEntry(nullptr);
}

// The pointer over the open box is the box's, not the main window's; a press focuses it.
intptr_t BoxPointer(CTextEntry& entry, uint32_t id, intptr_t lParam) {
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
  // Right and bottom are exclusive: a box from 100 to 300 takes x from 100 to 299.
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return 1;
  if (id == kWmLButtonDown) {
    entry.TakeFocus();
    PresentNow();
  }
  return 0;
}

intptr_t EntryWindowProc(uint32_t id, uintptr_t wParam, intptr_t lParam) {
  // The dialog's answer is final, even a 1: nothing falls through to the box beneath it.
  if (CNameDialog* dialog = MainNameDialog(); dialog && dialog->IsOpen()) return DialogKeys(*dialog, id, wParam);
  // A press outside the box gives 1 here and again in BoxKeys, so it reaches the main window.
  if (CTextEntry* entry = MainTextEntry(); entry && entry->Shown() && BoxPointer(*entry, id, lParam) == 0) return 0;
  if (CTextEntry* entry = MainTextEntry(); entry && entry->Focused()) return BoxKeys(*entry, id, wParam);
  return 1;
}

SEntryDumpState EntryDumpState() { return MainTextEntry() ? CurrentState() : g_lastState; }
