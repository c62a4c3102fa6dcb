// velmora-arc list and verify.
#include <cstdio>
#include <memory>
#include <new>

#include "tools/ArcTool.h"

int ListArchive(const char* arcPath) {
  CArcFile archive;
  if (!OpenArchiveOrReport(archive, arcPath)) return 1;
  // Damaged table entries are listed too, marked by an extra last column, and do not change the
  // exit code; verify is the command that fails on them.
  for (int32_t i = 0; i < archive.entryCount; ++i) {
    const SArcEntry& e = archive.Entry(i);
    std::printf("%s\t%u\t%u\t%u\t%04u-%02u-%02u %02u:%02u:%02u%s\n", EntryNameForDisplay(e.name).c_str(), e.storedSize,
                e.size, unsigned(e.compressed), e.year, e.month, e.day, e.hour, e.minute, e.second,
                e.usable ? "" : "\tdamaged");
  }
  return 0;
}

int VerifyArchive(const char* arcPath) {
  CArcFile archive;
  if (!OpenArchiveOrReport(archive, arcPath)) return 1;
  std::printf("%s: checking that every entry decodes to its stated size (the format stores no checksum)\n", arcPath);
  int bad = 0;
  for (int32_t i = 0; i < archive.entryCount; ++i) {
    const SArcEntry& e = archive.Entry(i);
    // Starting as refused with 0 bytes produced covers unusable entries, which are reported
    // without any attempt to decode them.
    EArcEntryState state = ArcEntryRefused;
    uint32_t produced = 0;
    if (e.usable) {
      std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[e.size ? e.size : 1]);
      // A buffer that cannot be allocated counts as a read error, so one huge entry does not stop
      // the check of the rest.
      state = buffer ? archive.ExtractEntryChecked(i, buffer.get(), &produced) : ArcEntryReadError;
    }
    if (state == ArcEntryIntact) continue;
    ++bad;
    // These lines go to stdout as the command's result, while the closing count of damaged entries
    // goes to stderr.
    std::printf("bad: %s: %s (%u of %u bytes)\n", EntryNameForDisplay(e.name).c_str(), EntryStateText(state), produced,
                e.size);
  }
  if (bad) {
    std::fprintf(stderr, "velmora-arc: %s: %d of %d entries are damaged\n", arcPath, bad, archive.entryCount);
    return 1;
  }
  std::printf("%s: %d entries, all intact: each decodes to its stated size (the format stores no checksum)\n", arcPath,
              archive.entryCount);
  return 0;
}
