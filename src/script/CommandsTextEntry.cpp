// The text entry commands: EDITOPEN EDITFONT EDITCLOSE EDITATTACH ATCCOMENT ATCDATE EDITGET
// ENTRY. The box and the dialog are the shell's; before the shell has made them (the start
// script runs before the main window exists) the commands find none and do nothing.

#include "script/CommandsTextEntry.h"

#include <cstring>
#include <string>

#include "layers/Layer.h"
#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"
#include "textentry/NameDialog.h"
#include "textentry/SjisEdit.h"
#include "textentry/TextEntry.h"

namespace {

constexpr int32_t kCmdEditEvent = 55;  // CMD_EDIT
constexpr int32_t kDefaultLimit = 4;
// The dialog is modal: the script stands still until Return closes it, and only that resumes
// it. The movie wait is the one wait that neither ticks nor clicks end.
constexpr int kWaitNameDialog = kWaitMovie;

// The layer a command names; null when it names none (no default layer stands in).
CLayer* NamedLayer(CGameSystem& game) { return game.Params().target1 == -1 ? nullptr : game.Layer1(); }

// The box's text, or "" when the box is empty or missing.
const char* EntryTextOrEmpty(CGameSystem& game) {
  CTextEntry* entry = game.textEntry.get();
  const char* text = entry ? entry->EntryText() : nullptr;
  return text ? text : "";
}

void CopyText(char* field, size_t size, const char* text) {
  const std::string_view kept = CutSjis(text ? text : "", size - 1);
  std::memcpy(field, kept.data(), kept.size());
  field[kept.size()] = 0;
}

void OpenOverLayer(CTextEntry& entry, CLayer& layer) {
  Rect r = layer.ScreenRect(kLayerTextImage);
  if (r.Width() == 0) return;
  entry.Move(r.left, r.top, r.Width(), r.Height());
  // As many half-width characters as fit; a style without a size leaves the field's maximum.
  const int32_t size = layer.style.size;
  entry.SetLimit(size > 0 ? r.Width() / size * 2 : 0);
  entry.SetEntryFont(layer.style.faceName, size, layer.style.bold != 0, layer.style.italic != 0);
  if (layer.style.HasText()) entry.SetText(layer.style.Text());
  entry.ShowEntryBox(true);
}

int CommandEditopen(CGameSystem& game) {
  CTextEntry* entry = game.textEntry.get();
  if (!entry) return kWaitRun;
  const CommandParams& p = game.Params();
  if (p.target1 != -1) {
    if (CLayer* layer = game.Layer1()) OpenOverLayer(*entry, *layer);
    return kWaitRun;
  }
  // The four numbers are x, y, width and height here.
  entry->Move(p.box[0], p.box[1], p.box[2], p.box[3]);
  entry->SetLimit(p.number == -1 ? kDefaultLimit : p.number);
  entry->SetText(p.string2[0] ? p.string2 : game.TextRegister());
  entry->ShowEntryBox(true);
  return kWaitRun;
}

int CommandEditfont(CGameSystem& game) {
  const CommandParams& p = game.Params();
  if (CTextEntry* entry = game.textEntry.get())
    entry->SetEntryFont(p.string2[0] ? p.string2 : nullptr, p.number, p.posX != 0, p.posY != 0);
  return kWaitRun;
}

int CommandEditclose(CGameSystem& game) {
  if (CTextEntry* entry = game.textEntry.get()) entry->ShowEntryBox(false);
  return kWaitRun;
}

int CommandEditattach(CGameSystem& game) {
  CTextEntry* entry = game.textEntry.get();
  const char* text = entry ? entry->EntryText() : nullptr;
  if (game.Params().target1 != -1) {
    if (CLayer* layer = game.Layer1()) layer->DrawTextLine(text);
    return kWaitRun;
  }
  CopyText(game.textRegister, CGameSystem::kTextRegisterSize, text);
  return kWaitRun;
}

int CommandAtccoment(CGameSystem& game) {
  const uint8_t* slot = game.slots.StateBlock(game.Params().number);
  CLayer* layer = NamedLayer(game);
  if (slot) {
    char comment[sizeof(game.commentText)] = {};
    std::memcpy(comment, slot + kStateCommentOffset, sizeof(comment) - 1);
    game.SetCommentText(comment);
  }
  if (layer) layer->DrawTextLine(game.commentText);
  if (!slot && !layer) game.SetCommentText(EntryTextOrEmpty(game));
  return kWaitRun;
}

int CommandAtcdate(CGameSystem& game) {
  const uint8_t* slot = game.slots.StateBlock(game.Params().number);
  CLayer* layer = NamedLayer(game);
  if (slot) {
    char date[sizeof(game.dateText)] = {};
    std::memcpy(date, slot + kStateDateOffset, sizeof(date) - 1);
    CopyText(game.dateText, sizeof(game.dateText), date);
  } else {
    game.RefreshDateText();
  }
  if (layer) layer->DrawTextLine(game.dateText);
  if (!slot && !layer) CopyText(game.dateText, sizeof(game.dateText), EntryTextOrEmpty(game));
  return kWaitRun;
}

int CommandEditget(CGameSystem& game) {
  CTextEntry* entry = game.textEntry.get();
  const char* text = entry ? entry->EntryText() : nullptr;
  if (text) {
    game.workMemory.AssignInt("exec", 1);
    char ret[16];
    CopyText(ret, sizeof(ret), text);
    game.workMemory.Assign("ret", ret);
  } else {
    game.workMemory.AssignInt("exec", 0);
    game.workMemory.AssignInt("ret", 0);
  }
  return kWaitRun;
}

int CommandEntry(CGameSystem& game) {
  CNameDialog* dialog = game.nameDialog.get();
  if (!dialog) return kWaitRun;
  const CommandParams& p = game.Params();
  // An undefined "name" starts the field empty.
  dialog->Open(p.posX, p.posY, game.workMemory.GetValue("name"));
  return kWaitNameDialog;
}

}  // namespace

void CompleteNameEntry(CGameSystem& game) {
  CNameDialog* dialog = game.nameDialog.get();
  if (!dialog) return;
  char name[16];
  CopyText(name, sizeof(name), dialog->Text().c_str());
  game.workMemory.Assign("name", name);
}

void ReportEntryReturn(CGameSystem& game) { game.workMemory.AssignInt("exec", kCmdEditEvent); }

void RegisterTextEntryCommands(CCommandTable& table) {
  table.Register(kCmdEditopen, CommandEditopen);
  table.Register(kCmdEditfont, CommandEditfont);
  table.Register(kCmdEditclose, CommandEditclose);
  table.Register(kCmdEditattach, CommandEditattach);
  table.Register(kCmdAtccoment, CommandAtccoment);
  table.Register(kCmdAtcdate, CommandAtcdate);
  table.Register(kCmdEditget, CommandEditget);
  table.Register(kCmdEntry, CommandEntry);
}
