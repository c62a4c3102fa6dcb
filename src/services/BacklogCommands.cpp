// INITLOG, GETLOG, GETLOGNAME, LOGVOICE and DRAWLOG: scripts read the log counting back from the
// current entry.
#include <climits>
#include <string>

#include "layers/Layer.h"
#include "script/GameSystem.h"
#include "script/Backlog.h"
#include "services/MessageCommands.h"

namespace {

// Entry current - n as an absolute number; -1 when it cannot be one (no backlog, below 0 or
// beyond the numbers). Huge or negative counts are computed without overflow.
int64_t CountBack(const CBacklog* backlog, int32_t n) {
  if (!backlog) return -1;
  const int64_t k = int64_t(backlog->Current()) - n;
  return k < 0 || k > INT32_MAX ? -1 : k;
}

using FieldReader = const char* (*)(const CBacklog& backlog, int32_t k);

void GetLogField(CGameSystem& game, CLayer* layer, int32_t n, FieldReader read) {
  if (n == -1) return;  // no count given
  const CBacklog* backlog = game.backlog.get();
  const int64_t k = CountBack(backlog, n);
  const char* field = k >= 0 ? read(*backlog, int32_t(k)) : nullptr;
  if (!field) {
    game.SetResult(0);
    return;
  }
  const std::string copy = field;  // the display form's buffer is shared
  if (layer)
    layer->DrawTextLine(copy.c_str());
  else
    game.AppendText(copy.c_str());
  game.SetResult(int32_t(k));
}

}  // namespace

void InitLogCommand(CGameSystem& game) {
  if (CBacklog* backlog = game.backlog.get()) backlog->Clear();
}

void GetLogCommand(CGameSystem& game, CLayer* layer, int32_t n) {
  GetLogField(game, layer, n, [](const CBacklog& b, int32_t k) { return b.GetText(k); });
}

void GetLogNameCommand(CGameSystem& game, CLayer* layer, int32_t n) {
  GetLogField(game, layer, n, [](const CBacklog& b, int32_t k) { return b.GetSpeakerDisplay(k); });
}

void LogVoiceCommand(CGameSystem& game, int32_t n) {
  CBacklog* backlog = game.backlog.get();
  const int64_t k = CountBack(backlog, n);
  if (k >= 0) backlog->PlayEntryVoice(int32_t(k));
}

void DrawLogCommand(CGameSystem& game, CLayer* layer, int32_t n) {
  if (!layer || n == -1) return;
  const CBacklog* backlog = game.backlog.get();
  const int64_t k = CountBack(backlog, n);
  const char* text = k >= 0 ? backlog->GetText(int32_t(k)) : nullptr;
  if (!text) {
    layer->style.ClearText();
    layer->surfaces[kLayerTextImage].Fill(0);
    game.SetResult(0);
  } else {
    std::string shown;
    const char* display = backlog->GetSpeakerDisplay(int32_t(k));
    if (display) shown = std::string(display) + "\n";
    shown += text;
    if (backlog->GetVoice(int32_t(k)))
      layer->style.colour = display && backlog->IsMaleSpeaker(display) ? kLogColourMale : kLogColourVoiced;
    else
      layer->style.colour = kLogColourPlain;
    layer->DrawTextLine(shown.c_str());
    game.SetResult(int32_t(k - backlog->Oldest()));  // how many older entries remain
  }
  layer->SetAlpha(255);
  layer->MarkAllDirty();
}
