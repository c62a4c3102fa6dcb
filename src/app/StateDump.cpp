/*
 * Builds the JSON dump of a run by appending to one string, then writes it to disk. StateDumpJson
 * makes the outer object: run status, the engine's part, message boxes, text entry, movie and the
 * optional sections. EngineStateJson makes a fragment without braces, and with no game it still
 * gives the same top-level keys with null or empty values, so a reader of the dump finds them in
 * either case. The state is only read, and commas are placed by hand, so a new member must fit its
 * neighbours.
 */
#include "app/StateDump.h"

#include <cstdio>
#include <cstring>

#include "app/DevHooks.h"
#include "app/Engine.h"
#include "platform/FileSystem.h"
#include "util/JsonText.h"
#include "platform/MessageBox.h"
#include "platform/OutputFile.h"
#include "platform/Sjis.h"
#include "platform/Speech.h"
#include "layers/Layer.h"
#include "services/SaveLoad.h"
#include "script/GameSystem.h"
#include "script/SystemMemory.h"
#include "sound/SoundSystem.h"

namespace {

// Takes UTF-8 only: Shift-JIS text has to pass through SjisToUtf8 or FieldText first.
void AppendJsonString(std::string& out, const std::string& utf8) { out += JsonQuoted(utf8); }

// A Shift-JIS field of at most size bytes, which need not be terminated.
std::string FieldText(const char* field, size_t size) {
  // The size is tested before the byte is read, so a field filled to its last byte is not read
  // past its end.
  size_t n = 0;
  while (n < size && field[n]) ++n;
  return SjisToUtf8(std::string(field, n));
}

// Serves both the work memory and the system memory. A slot with an empty name counts as unused,
// and values are written as strings even when they look like numbers: slots a=1, unused, b=2 give
// {"a": "1", "b": "2"}.
template <class TStore>
void AppendVars(std::string& out, const TStore& store) {
  out += '{';
  bool first = true;
  for (int i = 0; i < kVariableSlots; ++i) {
    const char* name = store.SlotName(i);
    if (!name[0]) continue;
    if (!first) out += ", ";
    first = false;
    AppendJsonString(out, FieldText(name, kNameSize));
    out += ": ";
    AppendJsonString(out, FieldText(store.SlotValue(i), kValueSize));
  }
  out += '}';
}

// Lists the numbers of the set flags instead of a value for each: with only 3 and 7 set, the
// result is [3, 7]. The caller passes the count, since the two stores are scanned to different
// lengths.
template <class TStore>
void AppendFlags(std::string& out, const TStore& store, int count) {
  out += '[';
  bool first = true;
  for (int i = 0; i < count; ++i) {
    if (!store.TestFlag(i)) continue;
    if (!first) out += ", ";
    first = false;
    out += std::to_string(i);
  }
  out += ']';
}

// Compares with a new layer of the same id, so a default that depends on the id is not taken for a
// change. A field added to CLayer has to be added here too, or a layer that differs only in it
// drops out of the dump. The motion data is compared byte by byte, while the bind name is compared
// up to its terminator, so leftovers behind it do not count.
bool DiffersFromNewLayer(const CLayer& layer) {
  const CLayer fresh(layer.id);
  return layer.x != fresh.x || layer.y != fresh.y || layer.layerType != fresh.layerType ||
         layer.buttonState != fresh.buttonState || layer.dragState != fresh.dragState ||
         layer.motionMode != fresh.motionMode || layer.transition != fresh.transition ||
         layer.transitionStep != fresh.transitionStep || layer.alphaHigh != fresh.alphaHigh ||
         layer.alphaLow != fresh.alphaLow || layer.motionSpeed != fresh.motionSpeed ||
         layer.motionCount != fresh.motionCount ||
         std::memcmp(layer.motion, fresh.motion, sizeof layer.motion) != 0 ||
         std::strncmp(layer.bindName, fresh.bindName, sizeof layer.bindName) != 0;
}

void AppendLayer(std::string& out, const CLayer& layer) {
  out += "    {\"id\": " + std::to_string(layer.id) + ", \"x\": " + std::to_string(layer.x) +
         ", \"y\": " + std::to_string(layer.y) + ", \"type\": " + std::to_string(layer.layerType) +
         ", \"buttonState\": " + std::to_string(layer.buttonState) +
         ", \"dragState\": " + std::to_string(layer.dragState) +
         ", \"motionMode\": " + std::to_string(layer.motionMode) +
         ", \"transition\": " + std::to_string(layer.transition) +
         ", \"transitionStep\": " + std::to_string(layer.transitionStep) + ", \"text\": ";
  AppendJsonString(out, SjisToUtf8(layer.style.Text()));
  out += ", \"images\": [";
  bool first = true;
  for (int i = 0; i < kLayerImageCount; ++i) {
    const CSurface& image = layer.surfaces[i];
    // Surfaces without pixels are left out, which is why each entry carries its index: pixels in
    // surfaces 0 and 3 give two entries with index 0 and 3.
    if (!image.HasPixels()) continue;
    out += first ? "" : ", ";
    first = false;
    out += "{\"index\": " + std::to_string(i) + ", \"x\": " + std::to_string(image.x) +
           ", \"y\": " + std::to_string(image.y) + ", \"w\": " + std::to_string(image.width) +
           ", \"h\": " + std::to_string(image.height) +
           ", \"alpha\": " + std::to_string(image.alpha) +
           ", \"flags\": " + std::to_string(image.flags) +
           ", \"visible\": " + (image.IsVisible() ? "true" : "false") +
           ", \"kind\": " + std::to_string(image.kind) +
           ", \"colour\": " + std::to_string(image.colour) + ", \"file\": ";
    AppendJsonString(out, FieldText(image.fileName, sizeof image.fileName));
    out += "}";
  }
  out += "]}";
}

std::string BacklogJson(const CBacklog* b) {
  if (!b) return "null";
  const CMessageWindow& w = b->window;
  return "{\"newest\": " + std::to_string(b->Newest()) + ", \"oldest\": " + std::to_string(b->Oldest()) +
         ", \"current\": " + std::to_string(b->Current()) +
         ", \"revealing\": " + (w.revealing ? "true" : "false") +
         ", \"revealed\": " + std::to_string(w.revealed) + ", \"idleTicks\": " + std::to_string(w.idleTicks) +
         ", \"voicePlaying\": " + (w.voicePlaying ? "true" : "false") + "}";
}

}  // namespace

// The result ends with a comma and a line break, so the caller must add at least one more member
// before closing the object. A game passed in must already have its scenario, which is
// dereferenced at once.
std::string EngineStateJson(const CGameSystem* game) {
  std::string out;
  if (game) {
    out += "  \"waitKind\": " + std::to_string(game->waitKind) +
           ", \"waitCounter\": " + std::to_string(game->waitCounter) +
           ", \"waitingForInput\": " + (game->waitingForInput ? "true" : "false") + ",\n";
    const CScenario& s = *game->scenario;
    const ScriptFrame& frame = s.CurrentFrame();
    out += "  \"script\": {\"frameIndex\": " + std::to_string(s.FrameIndex()) + ", \"fileName\": ";
    AppendJsonString(out, FieldText(frame.fileName, sizeof frame.fileName));
    out += ", \"command\": " + std::to_string(frame.command) +
           ", \"commandId\": " + std::to_string(s.params.commandId) + "},\n";
    out += "  \"vars\": ";
    AppendVars(out, game->workMemory);
    out += ",\n  \"flags\": ";
    AppendFlags(out, game->workMemory, 2048);
    out += ",\n";
  } else {
    out += "  \"waitKind\": null, \"waitCounter\": null, \"waitingForInput\": null,\n";
    out += "  \"script\": null,\n  \"vars\": {},\n  \"flags\": [],\n";
  }
  // The system memory is reached through the game, so it is missing exactly when the game is.
  if (const CSystemMemory* system = game ? &game->systemMemory : nullptr) {
    out += "  \"sysVars\": ";
    AppendVars(out, *system);
    out += ",\n  \"sysFlags\": ";
    AppendFlags(out, *system, 32768);
    out += ",\n";
  } else {
    out += "  \"sysVars\": {},\n  \"sysFlags\": [],\n";
  }
  out += "  \"textRegister\": ";
  AppendJsonString(out, game ? FieldText(game->textRegister, sizeof game->textRegister) : "");
  out += ",\n";
  // Layers are listed when an image has pixels, the layer has text or differs from a new one.
  out += "  \"layers\": [";
  bool firstLayer = true;
  // Slot 0 is not listed. The test of game in the loop condition keeps the layer table from being
  // touched without a game.
  for (int slot = 1; game && slot < CGameSystem::kLayerSlots; ++slot) {
    const CLayer* layer = game->layers[slot];
    if (!layer) continue;
    bool hasPixels = false;
    for (int i = 0; i < kLayerImageCount; ++i) hasPixels = hasPixels || layer->surfaces[i].HasPixels();
    // A layer is skipped only when all three tests find nothing, so one that was merely moved is
    // still listed.
    if (!hasPixels && !layer->style.HasText() && !DiffersFromNewLayer(*layer)) continue;
    out += firstLayer ? "\n" : ",\n";
    firstLayer = false;
    AppendLayer(out, *layer);
  }
  // firstLayer is still true when nothing was listed, which closes the array on the same line as
  // [].
  out += firstLayer ? "],\n" : "\n  ],\n";
  out += "  \"backlog\": " + BacklogJson(game ? game->backlog.get() : nullptr) + ",\n";
  // The text entry box reports here once it exists.
  out += "  \"sound\": [";
  if (const CSoundSystem* sound = game ? game->sound.get() : nullptr) {
    for (int channel = 0; channel < kSoundChannels; ++channel) {
      SSoundChannelState c;
      if (!sound->GetChannelState(channel, c)) continue;
      if (channel > 0) out += ", ";
      out += "\n    {\"channel\": " + std::to_string(c.channel) +
             ", \"active\": " + (c.active ? "true" : "false") +
             ", \"playing\": " + (c.playing ? "true" : "false") +
             ", \"paused\": " + (c.paused ? "true" : "false") + ", \"file\": ";
      AppendJsonString(out, SjisToUtf8(c.file));
      out += ", \"volume\": " + std::to_string(c.volume) +
             ", \"channelVolume\": " + std::to_string(c.channelVolume) +
             ", \"loopCount\": " + std::to_string(c.loopCount) + "}";
    }
    out += "\n  ";
  }
  out += "],\n";
  out += "  \"slots\": " + (game ? SnapshotSlotsDumpJson(*game) : std::string("[]")) + ",\n";
  return out;
}

std::string StateDumpJson(const CEngine& engine, const SDumpStatus& status) {
  std::string out = "{\n";
  out += "  \"ticks\": " + std::to_string(status.ticks) + ",\n";
  out += std::string("  \"closed\": ") + (status.closed ? "true" : "false") + ",\n";
  out += "  \"stop\": " + (status.stop ? "\"" + std::string(status.stop) + "\"" : std::string("null")) + ",\n";
  // null until the run has ended, so that a run still going is not mistaken for one that ended
  // with code 0.
  out += "  \"exitCode\": " + (status.ended ? std::to_string(status.exitCode) : "null") + ",\n";
  // This part brings its own trailing comma, so the next key can follow directly.
  out += engine.EngineStateJson();
  out += "  \"messageBoxes\": [";
  bool first = true;
  for (const SMessageBoxRecord& box : MessageBoxHistory()) {
    out += first ? "\n    " : ",\n    ";
    first = false;
    out += "{\"caption\": ";
    AppendJsonString(out, SjisToUtf8(box.caption));
    out += ", \"text\": ";
    AppendJsonString(out, SjisToUtf8(box.text));
    out += ", \"buttons\": \"";
    out += MessageBoxButtonsName(box.style);
    out += "\", \"answer\": \"";
    out += MessageBoxAnswerName(box.answer);
    out += "\"";
    // Written only above 0: a record without the key was not repeated.
    if (box.repeated > 0) out += ", \"repeated\": " + std::to_string(box.repeated);
    out += "}";
  }
  out += first ? "],\n" : "\n  ],\n";
  const SEntryDumpState entry = engine.EntryState();
  out += std::string("  \"entryBox\": {\"shown\": ") + (entry.shown ? "true" : "false") + ", \"text\": ";
  AppendJsonString(out, SjisToUtf8(entry.text));
  out += std::string("},\n  \"nameDialog\": {\"open\": ") + (entry.dialogOpen ? "true" : "false") + ", \"text\": ";
  AppendJsonString(out, SjisToUtf8(entry.dialogText));
  out += "},\n";
  // No comma follows here, because the sections below may both be absent. Each brings its own
  // leading comma instead.
  out += std::string("  \"movie\": {\"playing\": ") + (engine.MoviePlaying() ? "true" : "false") + "}";
  // What was read aloud, only in runs that speak (other dumps stay as they were).
  const std::vector<std::string>& spoken = SpokenHistory();
  // A history alone is enough, so text spoken before reading aloud was switched off still appears.
  // Speaking with nothing said yet gives an empty array.
  if (Speaking() || !spoken.empty()) {
    out += ",\n  \"spoken\": [";
    for (size_t i = 0; i < spoken.size(); ++i) {
      out += i ? ",\n    " : "\n    ";
      AppendJsonString(out, spoken[i]);
    }
    out += spoken.empty() ? "]" : "\n  ]";
  }
  // The author's tools report only in a run with --dev.
  const std::string dev = DevDumpJson(engine);
  if (!dev.empty()) out += ",\n  \"dev\": " + dev;
  out += "\n}\n";
  return out;
}

// The whole text is built before the path is touched. The result and the reason in why are those
// of WriteWholeFile.
bool WriteStateDump(const CEngine& engine, const std::string& path, const SDumpStatus& status, std::string* why) {
  const std::string json = StateDumpJson(engine, status);
  return WriteWholeFile(path, json.data(), json.size(), why);
}
