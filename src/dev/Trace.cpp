/*
 * Finds what each command changed by comparing snapshots of the two variable stores. RunStarting
 * and CommandDone take a new image, let Changes compare it with the one in before, pass the line
 * to Write and then make the new image the next before. CommandStarting has to come ahead of
 * CommandDone, because it records the place and name while the scenario still stands at that
 * command. Write alone handles the size limit.
 */
#include "dev/Trace.h"

#include <cstring>

#include "platform/Sjis.h"
#include "script/GameSystem.h"
#include "script/Keywords.h"

namespace {

constexpr int kMostChangesShown = 24;

// The parts of a variable store's image: flag bits, then 128 values, then 128 names.
template <int kFlagCount>
struct SImageView {
  static constexpr int kFlagBytes = kFlagCount / 8;
  const uint8_t* image;
  // Flags are packed lowest bit first: flag 10 is bit 2 of byte 1.
  bool Flag(int i) const { return (image[i >> 3] >> (i & 7)) & 1; }
  std::string Value(int slot) const { return Field(image + kFlagBytes + slot * kValueSize, kValueSize); }
  std::string Name(int slot) const {
    return Field(image + kFlagBytes + kVariableSlots * kValueSize + slot * kNameSize, kNameSize);
  }
  // A field filled to its last byte has no closing zero, so the size bounds the scan as well.
  static std::string Field(const uint8_t* at, size_t size) {
    size_t n = 0;
    while (n < size && at[n]) ++n;
    return std::string(reinterpret_cast<const char*>(at), n);
  }
};

// Compares slot by slot, going by the names in the new image: a slot without a name now is
// skipped, and one whose name differs from before is listed as new, with no old value.
template <int kFlagCount>
void Compare(const uint8_t* was, const uint8_t* now, const char* prefix, std::vector<std::string>& out) {
  const SImageView<kFlagCount> a{was}, b{now};
  for (int slot = 0; slot < kVariableSlots; ++slot) {
    const std::string name = b.Name(slot);
    if (name.empty()) continue;
    const std::string value = b.Value(slot);
    if (a.Name(slot) != name)
      out.push_back(prefix + SjisToUtf8(name) + "=" + SjisToUtf8(value) + " (new)");
    else if (a.Value(slot) != value)
      out.push_back(prefix + SjisToUtf8(name) + "=" + SjisToUtf8(value) + " (was " + SjisToUtf8(a.Value(slot)) + ")");
  }
  for (int byte = 0; byte < SImageView<kFlagCount>::kFlagBytes; ++byte) {
    // Only bytes that differ are taken apart into bits. A change in bit 5 of byte 3 is reported as
    // flag 29.
    if (was[byte] == now[byte]) continue;
    for (int bit = 0; bit < 8; ++bit) {
      const int i = byte * 8 + bit;
      if (a.Flag(i) != b.Flag(i))
        out.push_back(std::string(prefix) + "flag " + std::to_string(i) + (b.Flag(i) ? " on" : " off"));
    }
  }
}

}  // namespace

CDevTrace::~CDevTrace() {
  if (file) std::fclose(file);
}

bool CDevTrace::Open(const std::string& tracePath, uint64_t traceLimit) {
  if (file) std::fclose(file);
  path = tracePath;
  limit = traceLimit < kMinimumLimit ? kMinimumLimit : traceLimit;
  written = 0;
  file = std::fopen(path.c_str(), "wb");
  return file != nullptr;
}

void CDevTrace::Take(const CGameSystem& game, SMemories& into) const {
  game.workMemory.SaveImage(into.work);
  game.systemMemory.SaveImage(into.system);
}

std::string CDevTrace::Changes(const SMemories& now) const {
  // When nothing changed, this comparison of whole images avoids building strings for every slot.
  if (std::memcmp(before.work, now.work, sizeof now.work) == 0 &&
      std::memcmp(before.system, now.system, sizeof now.system) == 0)
    return "";
  std::vector<std::string> changes;
  Compare<2048>(before.work, now.work, "", changes);
  Compare<32768>(before.system, now.system, "sys ", changes);
  std::string text;
  // With 30 changes, 24 are written out and the line ends in ", and 6 more".
  const int shown = int(changes.size()) < kMostChangesShown ? int(changes.size()) : kMostChangesShown;
  for (int i = 0; i < shown; ++i) text += (i ? ", " : "") + changes[size_t(i)];
  if (int(changes.size()) > shown) text += ", and " + std::to_string(changes.size() - size_t(shown)) + " more";
  return text;
}

// The extra 1 in the sums is the line feed. At a limit of 1024 with 1000 bytes written, a line of
// 23 bytes still fits and one of 24 starts a new file. A line longer than the whole limit is still
// written in full once the file is empty, since written is 0 then.
void CDevTrace::Write(const std::string& line) {
  if (!file) return;
  // The file rolls over before it would pass its limit.
  if (written > 0 && written + line.size() + 1 > limit) {
    std::fclose(file);
    const std::string older = path + ".1";
    // On Windows rename does not replace an existing file, so the older one has to go first.
    std::remove(older.c_str());
    std::rename(path.c_str(), older.c_str());
    file = std::fopen(path.c_str(), "wb");
    written = 0;
    // The null file turns later calls into no-ops, so the game runs on without a trace.
    if (!file) return;
  }
  std::fputs(line.c_str(), file);
  std::fputc('\n', file);
  // Flushed line by line, so that the trace reaches up to the last finished command even if the
  // program dies in the next one.
  std::fflush(file);
  written += line.size() + 1;
}

void CDevTrace::RunStarting(const CGameSystem& game, long long ticks) {
  SMemories now;
  Take(game, now);
  // Before the first image there is nothing to compare with, so the first call only records the
  // starting state.
  if (started) {
    const std::string changes = Changes(now);
    if (!changes.empty()) Write("tick " + std::to_string(ticks) + " (between commands) " + changes);
  }
  before = now;
  started = true;
}

void CDevTrace::CommandStarting(const CGameSystem& game, uint64_t textSerial) {
  const CScenario& s = *game.scenario;
  const ScriptFrame& f = s.CurrentFrame();
  // The index covers the whole text, so it is built again only when the serial shows that the text
  // may be another one.
  if (!lines || linesSerial != textSerial) {
    lines = std::make_unique<CLineIndex>(s.ScriptText(), s.ScriptText() ? uint32_t(f.length) : 0);
    linesSerial = textSerial;
  }
  where = SjisToUtf8(f.fileName) + ":" + std::to_string(lines->LineOf(f.position));
  const char* name = CommandName(s.params.commandId);
  command = name ? name : "?";
}

void CDevTrace::CommandDone(const CGameSystem& game, long long ticks) {
  SMemories now;
  Take(game, now);
  const std::string changes = started ? Changes(now) : std::string();
  Write("tick " + std::to_string(ticks) + " " + where + " " + command + (changes.empty() ? "" : "  " + changes));
  before = now;
  started = true;
}

void CDevTrace::Note(long long ticks, const std::string& utf8) {
  Write("tick " + std::to_string(ticks) + " (dev) " + utf8);
}
