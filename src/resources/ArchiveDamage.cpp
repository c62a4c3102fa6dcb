/*
 * Turns the outcome of extracting an archive entry into a damage verdict, a phrase for messages
 * and a warning. The full check walks the table and hands the index of each damaged entry to a
 * callback. The reporting path instead goes to the current report, or to a temporary one when none
 * is set, and escapes both names before they are printed.
 */
#include "resources/ArchiveDamage.h"

#include <cstdio>
#include <memory>
#include <new>

#include "platform/Report.h"
#include "platform/Sjis.h"
#include "resources/GameFiles.h"

const char* DamagedEntryText(EArcEntryState state) {
  switch (state) {
    case ArcEntryRefused:
      return "its table entry is damaged (a name without its end, or a size larger than the archive can hold)";
    case ArcEntryTruncated:
      return "its data run past the end of the archive";
    case ArcEntryShort:
      return "its data give fewer bytes than its size";
    case ArcEntryReadError:
      return "its data cannot be read";
    default:
      return "intact";
  }
}

std::string NameForTerminal(const char* sjis) {
  std::string utf8;
  // When TrySjisToUtf8 refuses the bytes, SjisToUtf8 supplies the text instead, so a badly encoded
  // name does not stop the message.
  if (!TrySjisToUtf8(sjis, utf8)) utf8 = SjisToUtf8(sjis);
  std::string shown;
  for (unsigned char c : utf8) {
    // Bytes from 0x80 up pass unchanged, which keeps multi-byte UTF-8 characters whole; a newline
    // (0x0A) comes out as the four characters \x0A.
    if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(c));
      shown += escaped;
    } else {
      shown += char(c);
    }
  }
  return shown;
}

bool IsDamagedEntry(EArcEntryState state) {
  return state == ArcEntryRefused || state == ArcEntryTruncated || state == ArcEntryShort ||
         state == ArcEntryReadError;
}

void ReportDamagedEntry(CArcFile& archive, int32_t index, EArcEntryState state) {
  if (!archive.MarkDamageSaid(index)) return;
  CReport terminal;
  CReport* report = CurrentGameFiles().report;
  (report ? *report : terminal)
      .Warning("%s: %s: damaged archive entry: %s", NameForTerminal(archive.file.name).c_str(),
               NameForTerminal(archive.Entry(index).name).c_str(), DamagedEntryText(state));
}

void CheckArchiveEntries(CArcFile& archive, const std::function<void(int32_t index, EArcEntryState state)>& found) {
  std::unique_ptr<uint8_t[]> buffer;
  uint32_t capacity = 0;
  for (int32_t i = 0; i < archive.entryCount; ++i) {
    const SArcEntry& entry = archive.Entry(i);
    if (!entry.usable) {
      found(i, ArcEntryRefused);
      continue;
    }
    // One buffer, grown to the largest entry (sizes are bounded by the archive's own size).
    if (entry.size > capacity || !buffer) {
      buffer.reset(new (std::nothrow) uint8_t[entry.size ? entry.size : 1]);
      capacity = buffer ? entry.size : 0;
    }
    // A failed allocation counts as a read error for this entry alone: the empty buffer makes the
    // next usable entry try to allocate again.
    const EArcEntryState state = buffer ? archive.ExtractEntryChecked(i, buffer.get()) : ArcEntryReadError;
    if (IsDamagedEntry(state)) found(i, state);
  }
}
