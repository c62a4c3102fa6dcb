/*
 * Joins the script reload, the overlay, the warp and the trace for the loop that drives the game.
 * Prepare parses the options, then Attach hooks the tools into a new game; after that ticks, keys,
 * waits and composed frames come in through their own methods. The reload key only leaves a
 * request for the next AtWait, and F1 only toggles the overlay, which AfterCompose then installs
 * or removes. The tick count stamps the notes written to the trace.
 */
#include "dev/DevTools.h"

#include "util/JsonText.h"
#include "platform/Sjis.h"
#include "platform/Timer.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "script/GameSystem.h"
#include "script/Keywords.h"
#include "sound/SoundSystem.h"

namespace {

// Script names and labels are Shift-JIS, so they are converted before quoting. The text ends with
// the closing brace, which DumpJson relies on to insert another member.
std::string PlaceJson(const SPlaceInfo& p) {
  return "{\"file\": " + JsonQuoted(SjisToUtf8(p.file)) + ", \"label\": " + JsonQuoted(SjisToUtf8(p.place.label)) +
         ", \"afterLabel\": " + std::to_string(p.place.afterLabel) + ", \"line\": " + std::to_string(p.line) +
         ", \"command\": " + std::to_string(p.command) + "}";
}

}  // namespace

CDevTools::CDevTools(const SDevOptions& devOptions, std::FILE* output)
    : options(devOptions), out(output), reload(output) {}

CDevTools::~CDevTools() {
  // The installed function captures this object, so it must be gone before the object is.
  if (overlayInstalled) SetPresentOverlay(nullptr);
}

bool CDevTools::Prepare(std::string& error) {
  if (!options.warp.empty()) {
    SWarpTarget target;
    if (!ParseWarpTarget(options.warp, target, error)) return false;
    // The start script is not known yet; Attach builds the warp again from this parsed target.
    warp = std::make_unique<CWarp>(target, "");
  }
  if (!options.traceFile.empty() && !trace.Open(options.traceFile, options.traceLimit)) {
    error = "cannot write the trace " + options.traceFile;
    return false;
  }
  return true;
}

void CDevTools::Attach(CGameSystem& game, const char* startScript) {
  if (warp) warp = std::make_unique<CWarp>(warp->Target(), startScript ? startScript : "");
  reload.Attach(*game.scenario, &game.maps.aliases);
  if (trace.IsOpen()) {
    // These hooks capture this object, so it has to outlive their use by the game. Waiting notes
    // are passed on first, so that a reload stands in the trace before the run that follows it.
    game.services.runStarting = [this](CGameSystem& g) {
      PassNotesToTrace();
      trace.RunStarting(g, ticks);
    };
    // The explorer's hook is not set in a game of the engine; keep any the engine set all the same.
    auto before = game.services.commandStarting;
    game.services.commandStarting = [this, before](CGameSystem& g) {
      if (before) before(g);
      trace.CommandStarting(g, reload.Source().Loads());
    };
    game.services.commandDone = [this](CGameSystem& g, int) { trace.CommandDone(g, ticks); };
  }
  if (out) {
    std::fprintf(out, "velmora: developer tools on: F1 the overlay, F5 or Shift+R reloads; scripts watched by %s\n",
                 reload.WatchMethod()[0] ? reload.WatchMethod() : "nothing");
  }
}

void CDevTools::PassNotesToTrace() {
  // The notes are taken even without a trace, which keeps their queue from growing.
  for (const std::string& note : reload.TakeNotes())
    if (trace.IsOpen()) trace.Note(ticks, note);
}

void CDevTools::OnTick(const CGameSystem& game, uint32_t nowMs) {
  ++ticks;
  tickSeen = true;
  lastTickMs = nowMs;
  if (!game.sound) return;
  // The limit of 4 is the size of the two arrays indexed below.
  for (int c = 0; c < kSoundChannels && c < 4; ++c) {
    SSoundChannelState st;
    if (!game.sound->GetChannelState(c, st)) continue;
    // A changed play count means another sound has started, so its position begins at 0. Otherwise
    // a playing channel gains one timer period per tick and a paused one gains nothing: three
    // ticks after the one that saw the new count, the position is three periods.
    if (st.plays != soundPlays[c]) {
      soundPlays[c] = st.plays;
      soundPositionMs[c] = 0;
    } else if (st.playing && !st.paused) {
      soundPositionMs[c] += CMMTimer::kPeriodMs;
    }
  }
}

bool CDevTools::WarpReady(const CGameSystem& game) {
  if (!warp || !warp->Due(game)) return false;
  std::string message;
  if (warp->Resolve(reload.Source(), message)) return true;
  if (out) std::fprintf(out, "velmora: %s\n", message.c_str());
  if (trace.IsOpen()) trace.Note(ticks, message);
  return false;
}

void CDevTools::Warp(CGameSystem& game) {
  std::string message;
  // There is no null check here: the caller must have had true from WarpReady.
  warp->Apply(game, message);
  if (out) std::fprintf(out, "velmora: %s\n", message.c_str());
  if (trace.IsOpen()) trace.Note(ticks, message);
}

bool CDevTools::AtWait(CGameSystem& game, bool force) {
  force = force || reloadAsked;
  // Cleared before the attempt, so one key press asks for one reload even when the new text is
  // refused.
  reloadAsked = false;
  const bool reloaded = reload.AtWait(*game.scenario, force);
  PassNotesToTrace();
  return reloaded;
}

bool CDevTools::KeyDown(CGameSystem& game, uint32_t vk) {
  // The array of swallowed keys has 256 entries; a larger code is left to the engine.
  if (vk >= 256) return false;
  // Noted before the key is given to anyone, so that Shift+R is recognised whoever takes the Shift
  // press.
  if (vk == kVkShift) shiftHeld = true;
  bool mine = true;
  if (vk == kVkF1) {
    overlay.Toggle();
  } else if (vk == kVkF5 || (vk == 'R' && shiftHeld && !overlay.Shown())) {
    reloadAsked = true;  // (a capital R typed on the open overlay's line is a letter)
  } else if (overlay.Shown()) {
    // Shift and Control too: held while typing, they would skip the story under the overlay.
    const std::string before = overlay.LineResult();
    mine = overlay.KeyDown(vk, &game);
    // Only a new, non-empty result is noted, so ordinary typing that leaves the result alone adds
    // nothing to the trace.
    if (overlay.LineResult() != before && !overlay.LineResult().empty()) NoteAssignment(overlay.LineResult());
  } else {
    mine = false;
  }
  // Remembers who took the press, because the overlay may open or close before the key is
  // released.
  if (mine) swallowed[vk] = true;
  return mine;
}

bool CDevTools::KeyUp(uint32_t vk) {
  if (vk >= 256) return false;
  if (vk == kVkShift) shiftHeld = false;
  // The release follows its press: the F1 that closes the overlay is still swallowed on release,
  // while a key pressed before the overlay opened is released to the engine and does not stay down
  // there.
  const bool mine = swallowed[vk];
  swallowed[vk] = false;
  return mine;
}

bool CDevTools::TypeText(const std::string& utf8) {
  if (!overlay.Shown()) return false;
  overlay.TypeText(utf8);
  return true;
}

void CDevTools::ShowOverlay(bool shown) {
  // Kept in step with the installed function, for AfterCompose and the destructor to compare
  // against.
  overlayInstalled = shown;
  if (shown) {
    SetPresentOverlay(
        [this](const SScreenImage& screen, int left, int top, int right, int bottom) -> const SScreenImage& {
          return overlay.Composite(screen, left, top, right, bottom);
        });
  } else {
    SetPresentOverlay(nullptr);
  }
}

bool CDevTools::AfterCompose(const CGameSystem& game) {
  const bool shown = overlay.Shown();
  // While the overlay is closed, neither the lines are built nor the panel drawn.
  bool changed = shown && overlay.Render(overlay.Lines(game, Status()));
  // The two differ on the first frame after a toggle. The change is reported even when nothing was
  // rendered, since a closed panel must also disappear from the picture.
  if (shown != overlayInstalled) {
    ShowOverlay(shown);
    changed = true;
  }
  // The panel covers the whole picture (or has just gone from it).
  return changed;
}

SDevStatus CDevTools::Status() const {
  SDevStatus s;
  s.ticks = ticks;
  s.tickSeen = tickSeen;
  s.lastTickMs = lastTickMs;
  // The reload and the warp are lent as pointers, so the status is for use at once and must not
  // outlive this object.
  s.reload = &reload;
  s.warp = warp.get();
  s.tracePath = trace.IsOpen() ? trace.Path() : "";
  for (int c = 0; c < 4; ++c) s.soundPositionMs[c] = soundPositionMs[c];
  return s;
}

void CDevTools::NoteAssignment(const std::string& result) {
  if (trace.IsOpen()) trace.Note(ticks, "overlay: " + result);
}

// Builds the object as text, each section writing its own trailing comma. Without a game the
// overlay has no lines, the position is null and the call stack is empty.
std::string CDevTools::DumpJson(const CGameSystem* game) const {
  std::string o = "{\n    \"overlay\": {\"shown\": ";
  o += overlay.Shown() ? "true" : "false";
  o += ", \"page\": " + std::to_string(overlay.Page() + 1) + ", \"line\": " + JsonQuoted(overlay.Line()) +
       ", \"lineResult\": " + JsonQuoted(overlay.LineResult()) + ", \"lines\": [";
  if (game) {
    const std::vector<SOverlayLine> lines = OverlayLines(*game);
    for (size_t i = 0; i < lines.size(); ++i) o += std::string(i ? ", " : "") + JsonQuoted(lines[i].text);
  }
  o += "]},\n";
  const CScenario* s = game ? game->scenario.get() : nullptr;
  if (s && s->FrameIndex() >= 0) {
    const SPlaceInfo here = CurrentPlace(*s);
    const char* name = here.command >= 0 ? CommandName(s->params.commandId) : nullptr;
    o += "    \"position\": " + PlaceJson(here);
    // Inserts the name before the closing brace: {"command": 3} becomes {"command": 3,
    // "commandName": "..."}.
    o.insert(o.size() - 1, ", \"commandName\": " + JsonQuoted(name ? name : ""));
    o += ",\n    \"callStack\": [";
    // Runs from the current frame outwards. The place of an outer frame comes from what the reload
    // stored when that frame was left; without that, only its file and command number are filled
    // in.
    for (int i = s->FrameIndex(); i >= 0; --i) {
      SPlaceInfo p;
      if (i == s->FrameIndex()) {
        p = here;
      } else if (!reload.LeftPlace(i, &p)) {
        p.file = s->Frame(i).fileName;
        p.command = s->Frame(i).command;
      }
      o += (i == s->FrameIndex() ? "" : ", ") + PlaceJson(p);
    }
    o += "],\n";
  } else {
    o += "    \"position\": null,\n    \"callStack\": [],\n";
  }
  o += "    \"watch\": " + JsonQuoted(reload.WatchMethod()) + ", \"reloads\": " + std::to_string(reload.Reloads()) +
       ",\n";
  const SReloadInfo& last = reload.LastReload();
  if (last.happened) {
    o += "    \"lastReload\": {\"onReturn\": " + std::string(last.onReturn ? "true" : "false") +
         ", \"from\": " + PlaceJson(last.from) + ", \"to\": " + PlaceJson(last.to) +
         ", \"nearest\": " + (last.nearest ? "true" : "false") + ", \"note\": " + JsonQuoted(last.note) + "},\n";
  } else {
    o += "    \"lastReload\": null,\n";
  }
  o += "    \"refused\": [";
  bool first = true;
  // Faults still standing: edits that were refused, with the earlier text running on.
  for (const auto& [key, fault] : reload.Faults()) {
    o += std::string(first ? "" : ", ") + "{\"file\": " + JsonQuoted(SjisToUtf8(fault.file)) +
         ", \"line\": " + std::to_string(fault.line) + ", \"message\": " + JsonQuoted(fault.message) + "}";
    first = false;
  }
  o += "],\n    \"pending\": [";
  first = true;
  for (const std::string& file : reload.Pending()) {
    o += std::string(first ? "" : ", ") + JsonQuoted(SjisToUtf8(file));
    first = false;
  }
  o += "],\n    \"warp\": ";
  if (warp) {
    // The error is null, not an empty string, while the warp has none.
    o += "{\"target\": " + JsonQuoted(warp->TargetText()) + ", \"done\": " + (warp->Pending() ? "false" : "true") +
         ", \"error\": " + (warp->Error().empty() ? "null" : JsonQuoted(warp->Error())) + "}";
  } else {
    o += "null";
  }
  o += ",\n    \"trace\": " + (trace.IsOpen() ? JsonQuoted(trace.Path()) : std::string("null")) + "\n  }";
  return o;
}
