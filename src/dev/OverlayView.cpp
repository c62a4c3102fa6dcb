// The text of the developer overlay: what each page shows, as lines for its two columns.
#include <algorithm>
#include <cstdio>

#include "dev/LiveReload.h"
#include "dev/Overlay.h"
#include "dev/Warp.h"
#include "layers/Layer.h"
#include "platform/Sjis.h"
#include "script/GameSystem.h"
#include "script/Keywords.h"
#include "sound/SoundSystem.h"

namespace {

constexpr uint32_t kText = 0xFFE6E6E6;
constexpr uint32_t kHeading = 0xFF7FC8FF;
constexpr uint32_t kGood = 0xFF9BE39B;
constexpr uint32_t kWarn = 0xFFFFD27F;
constexpr uint32_t kError = 0xFFFF7B7B;
constexpr uint32_t kInput = 0xFFFFFFFF;
constexpr uint32_t kDim = 0xFFA0A0A0;
// Kept in step with the panel's column positions; Fit and FlagLines cut and wrap by it.
constexpr int kColumnUnits = 64;  // half-width characters a column holds
constexpr int kColumnLines = 40;  // lines of the variable list the right column shows
constexpr int kLayersPerColumn = 25;

// Indexed by waitKind, 0 to 8; Lines checks the upper end before it reads.
const char* const kWaitNames[] = {"no further command", "run on", "message", "click or time",         "choice",
                                  "effects to end",     "time",   "movie",   "end of the main script"};
// Indexed by the channel number, so there must be a name for each of the kSoundChannels.
const char* const kChannelNames[] = {"VOICE", "BGM", "SE", "ENV"};

std::string Utf8(const char* sjis) { return SjisToUtf8(sjis ? sjis : ""); }

// A field of at most size bytes that need not end with a NUL.
std::string Field(const char* field, size_t size) {
  // The size is tested before the byte is read, so a full field without a NUL is not read past its
  // end.
  size_t n = 0;
  while (n < size && field[n]) ++n;
  return SjisToUtf8(std::string(field, n));
}

// Columns a UTF-8 text takes: one for ASCII, two for everything else (as the panel draws them).
int Units(const std::string& utf8) {
  int units = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80)
      ++units;
    else if ((c & 0xC0) != 0x80)
      units += 2;
  }
  return units;
}

// The text cut to the column, ending in '~' when something was cut.
std::string Fit(const std::string& utf8, int units = kColumnUnits) {
  // A text that fits is returned as it is, without the mark.
  if (Units(utf8) <= units) return utf8;
  std::string out;
  int used = 0;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells the length of the character, so a cut never falls inside one.
    const size_t bytes = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    const int w = c < 0x80 ? 1 : 2;
    // One unit is kept for the '~'. With 64 units the text may use 63; a full-width character that
    // would start at 62 no longer fits and is left out.
    if (used + w > units - 1) break;
    out.append(utf8, i, bytes);
    used += w;
    i += bytes;
  }
  return out + "~";
}

std::string Lower(std::string s) {
  // Only ASCII letters change; the bytes of longer UTF-8 characters are outside A to Z and stay
  // whole.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return s;
}

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

// Consecutive flag numbers as ranges: "10-12, 40".
template <class TStore>
std::vector<int> SetFlags(const TStore& store, int count, const std::string& search) {
  // The search matches any part of the number: "12" finds 12, 112 and 1200. The result is in
  // rising order, which FlagLines needs to find its ranges.
  std::vector<int> out;
  for (int i = 0; i < count; ++i)
    if (store.TestFlag(i) && (search.empty() || std::to_string(i).find(search) != std::string::npos)) out.push_back(i);
  return out;
}

std::vector<std::string> FlagLines(const char* title, const std::vector<int>& flags) {
  std::string text;
  // j runs to the last flag of an unbroken run: 10, 11, 12, 40 gives "10-12" and then "40". The
  // flags must be in rising order without duplicates.
  for (size_t i = 0; i < flags.size();) {
    size_t j = i;
    while (j + 1 < flags.size() && flags[j + 1] == flags[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += std::to_string(flags[i]);
    if (j > i) text += "-" + std::to_string(flags[j]);
    i = j + 1;
  }
  std::vector<std::string> lines{std::string(title) + " (" + std::to_string(flags.size()) + ")" +
                                 (flags.empty() ? ": none" : "")};
  // Wrapped at commas to the column.
  std::string row = "  ";
  for (size_t at = 0; at < text.size();) {
    size_t next = text.find(", ", at);
    const std::string part = text.substr(at, next == std::string::npos ? std::string::npos : next + 2 - at);
    // A row that holds only its indent takes the next part whatever its width, so no blank row is
    // written. The comma stays with the part before it.
    if (Units(row) + Units(part) > kColumnUnits && row.size() > 2) {
      lines.push_back(row);
      row = "  ";
    }
    row += part;
    at = next == std::string::npos ? text.size() : next + 2;
  }
  if (row.size() > 2) lines.push_back(row);
  return lines;
}

template <class TStore>
void VariableLines(const char* title, const TStore& store, const std::string& search, std::vector<std::string>& out) {
  // set counts the used slots and shown those that match; the heading needs both, so the rows are
  // gathered first and added after it.
  int set = 0, shown = 0;
  std::vector<std::string> rows;
  for (int i = 0; i < kVariableSlots; ++i) {
    const char* name = store.SlotName(i);
    // An empty name marks a slot that is not in use.
    if (!name[0]) continue;
    ++set;
    const std::string utf8Name = Field(name, kNameSize);
    // Both sides are lowered, so the search ignores the case of ASCII letters and matches anywhere
    // in the name.
    if (!search.empty() && Lower(utf8Name).find(Lower(search)) == std::string::npos) continue;
    ++shown;
    rows.push_back(Fit("  " + utf8Name + " = " + Field(store.SlotValue(i), kValueSize)));
  }
  out.push_back(std::string(title) + ": " + std::to_string(set) + " set" +
                (search.empty() ? "" : ", " + std::to_string(shown) + " matching \"" + search + "\""));
  out.insert(out.end(), rows.begin(), rows.end());
}

std::string PlaceLine(const SPlaceInfo& p, const char* commandName) {
  std::string text = PlaceText(p.place);
  if (p.line > 0) text += ", line " + std::to_string(p.line);
  if (commandName) text += ", /" + std::string(commandName);
  return text + " (command " + std::to_string(p.command) + ")";
}

std::string LayerName(int id) {
  if (id > 12) return "";
  // The table ends with an entry whose name is null.
  for (const SKeyword* k = LayerNames; k->name; ++k)
    if (k->id == id) return k->name;
  return "";
}

std::string LayerRow(const CLayer& layer) {
  char head[24];
  // Number and name are padded to 12 characters so the rows line up; snprintf cuts a name too long
  // for the buffer.
  std::snprintf(head, sizeof head, "%2d %-8s ", int(layer.id), LayerName(layer.id).c_str());
  const CSurface& image = layer.surfaces[0];
  bool any = false;
  for (const CSurface& s : layer.surfaces) any = any || s.HasPixels();
  // A layer without pixels in any surface and without text is shown as "-", with no position.
  if (!any && !layer.style.HasText()) return head + std::string("-");
  std::string row = head + std::string(layer.IsShowing() ? "show" : "hide") + " (" + std::to_string(layer.x) + "," +
                    std::to_string(layer.y) + ")";
  // Size, alpha and file come from surface 0 alone. Pixels there without a file name are shown as
  // "(drawn)".
  if (image.HasPixels()) {
    row += " " + std::to_string(image.width) + "x" + std::to_string(image.height) + " a" + std::to_string(image.alpha);
    const std::string file = Field(image.fileName, sizeof image.fileName);
    row += " " + (file.empty() ? std::string("(drawn)") : file);
  } else if (layer.style.HasText()) {
    row += " text";
  } else {
    // Reached when surface 0 is empty and there is no text, so one of the other surfaces has the
    // pixels.
    row += " (images 1-3)";
  }
  return Fit(row);
}

}  // namespace

std::vector<SOverlayLine> CDevOverlay::Lines(const CGameSystem& game, const SDevStatus& status) const {
  std::vector<SOverlayLine> out;
  // Both helpers cut to the column width, so a long path or value cannot run on without end into
  // the other column.
  auto left = [&](const std::string& text, uint32_t colour = kText) { out.push_back({0, Fit(text), colour}); };
  auto right = [&](const std::string& text, uint32_t colour = kText) { out.push_back({1, Fit(text), colour}); };
  // The scenario must exist before this is called; the sound system may still be null and is
  // checked below.
  const CScenario& s = *game.scenario;
  // The word after Tab names the page the key leads to, not the open one.
  left(std::string("velmora dev  F1 close  F5 reload  Tab ") + (page == 0 ? "layers" : "script") + "  page " +
           std::to_string(page + 1) + "/" + std::to_string(kPages),
       kHeading);
  const SPlaceInfo here = CurrentPlace(s);
  left("position " + (s.FrameIndex() < 0 ? std::string("(no script)") : Utf8(here.file.c_str())), kHeading);
  // The command's name is only looked up when the frame stands at a command; a negative number
  // means there is none.
  if (s.FrameIndex() >= 0) left("  " + PlaceLine(here, here.command >= 0 ? CommandName(s.params.commandId) : nullptr));
  const int kind = game.waitKind;
  // A kind above 8 has no entry in the table and reads as no further command.
  left("wait     " + std::to_string(kind) + " " + (kind <= 8 ? kWaitNames[kind] : "no further command") + "  counter " +
       std::to_string(game.waitCounter) + (game.waitingForInput ? "  takes input" : ""));
  left("ticks    " + std::to_string(status.ticks) +
       (status.tickSeen ? "  last tick at " + std::to_string(status.lastTickMs) + " ms" : "  no tick yet"));

  if (page == 1) {
    // The 50 layers in two columns, side by side below the lines above.
    for (size_t i = 0, above = out.size(); i < above; ++i) right("");
    // Slot 0 is passed over. Layers up to 25 go left and from 26 on right; an empty slot gives no
    // row, so those below it move up.
    for (int id = 1; id < CGameSystem::kLayerSlots; ++id) {
      const CLayer* layer = game.layers[id];
      if (!layer) continue;
      const std::string row = LayerRow(*layer);
      out.push_back({id <= kLayersPerColumn ? 0 : 1, row, layer->IsShowing() ? kText : kDim});
    }
    return out;
  }

  left("call stack (" + std::to_string(s.FrameIndex() + 1) + ")", kHeading);
  // The innermost frame comes first. Its place is read from the scenario, that of a lower frame
  // from the memo live reload took when it was left; without a memo only the file and the command
  // number can be told.
  for (int i = s.FrameIndex(); i >= 0; --i) {
    SPlaceInfo p;
    if (i == s.FrameIndex()) {
      left("  " + std::to_string(i) + " " + Utf8(here.file.c_str()) + "  " + PlaceText(here.place) +
           (here.line ? ", line " + std::to_string(here.line) : ""));
    } else if (status.reload && status.reload->LeftPlace(i, &p)) {
      left("  " + std::to_string(i) + " " + Utf8(p.file.c_str()) + "  " + PlaceText(p.place) +
           (p.line ? ", line " + std::to_string(p.line) : ""));
    } else {
      left("  " + std::to_string(i) + " " + Utf8(s.Frame(i).fileName) + "  command " +
           std::to_string(s.Frame(i).command));
    }
  }
  if (const CLiveReload* r = status.reload) {
    const SReloadInfo& last = r->LastReload();
    if (last.happened) {
      left(std::string(last.onReturn ? "read again on return " : "reloaded ") + Utf8(last.to.file.c_str()) + " (" +
               std::to_string(r->Reloads()) + ")",
           kGood);
      auto where = [](const SPlaceInfo& p) {
        return PlaceText(p.place) + (p.line ? " line " + std::to_string(p.line) : "");
      };
      // The place before the reload and the one after it, so the author sees where the script went
      // on.
      left("  " + where(last.from) + " -> " + where(last.to), kGood);
      if (last.nearest) left("  the nearest: " + last.note, kWarn);
    } else {
      left(
          std::string("reload   nothing yet; watching by ") + (r->WatchMethod()[0] ? r->WatchMethod() : "nothing (F5)"),
          kDim);
    }
    for (const std::string& file : r->Pending())
      left("  " + Utf8(file.c_str()) + " changed: read again on return", kWarn);
    // A refused file stays listed for as long as live reload keeps its fault, whatever the last
    // reload did.
    for (const auto& [key, fault] : r->Faults()) {
      left("refused  " + Utf8(fault.file.c_str()) + ":" + std::to_string(fault.line) + ": " + fault.message, kError);
      left("  the text before the edit goes on running", kError);
    }
  }
  if (const CWarp* w = status.warp) {
    // Pending is tested first, because success or an error is only told once the warp is no longer
    // waiting.
    if (w->Pending())
      left("warp     " + w->TargetText() + ": waiting for the start script", kWarn);
    else
      left("warp     " + w->TargetText() + (w->Succeeded() ? ": done" : ": " + w->Error()),
           w->Succeeded() ? kGood : kError);
  }
  if (!status.tracePath.empty()) left("trace    " + status.tracePath);
  left("sound", kHeading);
  if (!game.sound) {
    left("  no sound system yet");
  } else {
    for (int c = 0; c < kSoundChannels; ++c) {
      SSoundChannelState st;
      // A false result means the channel has no state to show; the loop goes on so the others are
      // still listed.
      if (!game.sound->GetChannelState(c, st)) {
        left("  " + std::to_string(c) + " " + kChannelNames[c] + " (no device)", kDim);
        continue;
      }
      if (st.file.empty()) {
        left("  " + std::to_string(c) + " " + kChannelNames[c] + " -", kDim);
        continue;
      }
      char when[32];
      // Milliseconds are shown as seconds with one decimal: 12345 becomes "12.3 s".
      std::snprintf(when, sizeof when, "%.1f s", double(status.soundPositionMs[c]) / 1000.0);
      // Paused is only looked at while the channel plays; a channel that is not playing reads as
      // stopped.
      left("  " + std::to_string(c) + " " + kChannelNames[c] + " " + Utf8(st.file.c_str()) + "  volume " +
               std::to_string(st.volume) + " (channel " + std::to_string(st.channelVolume) + ")  " + when + "  " +
               (st.playing ? (st.paused ? "paused" : "playing") : "stopped"),
           st.playing ? kText : kDim);
    }
  }
  left("> " + line + "_", kInput);
  left("  " + (lineResult.empty() ? std::string("type to search; name = value and Return sets a work variable")
                                  : lineResult),
       lineResult.empty() ? kDim : kWarn);

  // The variables, narrowed by the line (the name before a '=' while an assignment is typed).
  std::string search = Trim(line.substr(0, line.find('=')));
  // A leading '$' is dropped as in AssignFromLine, so "$hp = 5" narrows the list to "hp" while it
  // is typed.
  if (!search.empty() && search[0] == '$') search.erase(0, 1);
  // An empty search is not a number, so the flag lists below test for it separately: no search
  // lists every set flag, a number those that contain it, and other text none.
  bool digits = !search.empty();
  for (char c : search) digits = digits && c >= '0' && c <= '9';
  std::vector<std::string> rows;
  VariableLines("work variables", game.workMemory, search, rows);
  const std::vector<std::string> workFlags =
      FlagLines("work flags", search.empty() || digits ? SetFlags(game.workMemory, 2048, search) : std::vector<int>{});
  rows.insert(rows.end(), workFlags.begin(), workFlags.end());
  VariableLines("system variables", game.systemMemory, search, rows);
  const std::vector<std::string> systemFlags = FlagLines(
      "system flags", search.empty() || digits ? SetFlags(game.systemMemory, 32768, search) : std::vector<int>{});
  rows.insert(rows.end(), systemFlags.begin(), systemFlags.end());
  // KeyDown does not know the number of rows, so the upper limit is applied here: at least the
  // last row stays in view.
  const int first = std::clamp(scroll, 0, std::max(0, int(rows.size()) - 1));
  // 40 rows and one for the note about more, 41 in all, within the 42 lines that Render can draw.
  const int room = kColumnLines + 1;
  for (int i = first; i < int(rows.size()) && i < first + room; ++i) {
    // Headings are told from entries by the missing two-space indent, so whatever adds rows has to
    // keep to that form.
    const bool heading = rows[size_t(i)].rfind("  ", 0) != 0;
    // The last place is given to the note only when more rows follow it. Of 100 rows from the top,
    // rows 0 to 39 are shown and the note says 60 more; exactly 41 rows are shown whole.
    if (i == first + room - 1 && i + 1 < int(rows.size())) {
      right("  ... " + std::to_string(int(rows.size()) - i) + " more lines (Page Down)", kDim);
      break;
    }
    right(rows[size_t(i)], heading ? kHeading : kText);
  }
  return out;
}
