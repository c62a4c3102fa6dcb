// velmora-arc: the archive tool for game authors and players.
#include "tools/ArcTool.h"

#include <cstdio>
#include <cstring>

#include "platform/Sjis.h"
#include "platform/VersionNotice.h"

namespace {

// The synopsis lines in the form help2man reads for the man page ("Usage:", then "or:").
const char kUsage[] =
    "Usage: velmora-arc list ARC\n"
    "  or:  velmora-arc extract ARC [DIR]\n"
    "  or:  velmora-arc pack DIR\n"
    "  or:  velmora-arc verify ARC\n"
    "  or:  velmora-arc diff ARC DIR\n"
    "  or:  velmora-arc --version | --help\n"
    "\n"
    "Commands:\n"
    "  list ARC            name, stored size, size, compressed flag, date of every entry\n"
    "  extract ARC [DIR]   write every entry under DIR (default: the current directory)\n"
    "  pack DIR            write DIR.arc as the engine's ARCHIVE command does\n"
    "  verify ARC          check that every entry decodes to its stated size (the format\n"
    "                      stores no checksum, so a changed byte inside an entry goes unseen)\n"
    "  diff ARC DIR        list the entries that differ from the files of the same name under\n"
    "                      DIR, are missing on either side or cannot be decoded\n"
    "\n"
    "Entry names begin with DIR as given to pack: run it from the game directory (pack scx).\n";

int Usage(FILE* out, int code) {
  std::fputs(kUsage, out);
  return code;
}

}  // namespace

bool OpenArchiveOrReport(CArcFile& archive, const char* arcPath) {
  if (archive.Open(arcPath)) return true;
  std::fprintf(stderr, "velmora-arc: %s: %s\n", arcPath, archive.problem ? archive.problem : "cannot be read");
  return false;
}

std::string EntryNameForDisplay(const char* name) {
  std::string utf8;
  if (TrySjisToUtf8(name, utf8)) return utf8;
  return SjisToUtf8(name);
}

const char* EntryStateText(EArcEntryState state) {
  switch (state) {
    case ArcEntryIntact:
      return "intact";
    case ArcEntryRefused:
      return "damaged table entry (name without its NUL, or a size larger than the archive could hold)";
    case ArcEntryTruncated:
      return "its data run past the end of the archive";
    case ArcEntryShort:
      return "its data give fewer bytes than its size";
    case ArcEntryLong:
      return "its data give more bytes than its size";
    case ArcEntryReadError:
      return "read error";
  }
  return "unknown";
}

int main(int argc, char** argv) {
  if (argc < 2) return Usage(stderr, 2);
  const char* command = argv[1];
  if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0 || std::strcmp(command, "help") == 0) {
    return Usage(stdout, 0);
  }
  if (std::strcmp(command, "--version") == 0 && argc == 2) {
    std::printf("velmora-arc %s\n%s", VELMORA_VERSION, kVersionNotice);
    return 0;
  }
  if (std::strcmp(command, "list") == 0 && argc == 3) return ListArchive(argv[2]);
  if (std::strcmp(command, "extract") == 0 && (argc == 3 || argc == 4)) {
    return ExtractArchive(argv[2], argc == 4 ? argv[3] : ".");
  }
  if (std::strcmp(command, "pack") == 0 && argc == 3) return PackDirectory(argv[2]);
  if (std::strcmp(command, "verify") == 0 && argc == 3) return VerifyArchive(argv[2]);
  if (std::strcmp(command, "diff") == 0 && argc == 4) return DiffArchive(argv[2], argv[3]);
  return Usage(stderr, 2);
}
