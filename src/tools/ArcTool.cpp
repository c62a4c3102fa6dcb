// velmora-arc: the archive tool for game authors and players.
#include "tools/ArcTool.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ProcessStart.h"
#include "platform/Sjis.h"

namespace {

const char kUsage[] =
    "usage: velmora-arc list ARC            name, stored size, size, compressed flag, date of every entry\n"
    "       velmora-arc extract ARC [DIR]   write every entry under DIR (default: the current directory)\n"
    "       velmora-arc pack DIR            write DIR.arc as the engine's ARCHIVE command does\n"
    "       velmora-arc verify ARC          check that every entry decodes to its stated size (the format\n"
    "                                       stores no checksum, so a changed byte inside an entry goes unseen)\n"
    "       velmora-arc diff ARC DIR        list the entries that differ from the files of the same name under\n"
    "                                       DIR, are missing on either side or cannot be decoded\n"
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

int main(int argc, char** rawArgv) {
  WriteConsoleAsText();
  // Paths in UTF-8 on every platform (Windows hands argv over in its ANSI code page).
  std::vector<std::string> arguments = Utf8Arguments(argc, rawArgv);
  std::vector<char*> argvUtf8;
  for (std::string& a : arguments) argvUtf8.push_back(a.data());
  argc = int(argvUtf8.size());
  char** argv = argvUtf8.data();
  if (argc < 2) return Usage(stderr, 2);
  const char* command = argv[1];
  if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0 || std::strcmp(command, "help") == 0) {
    return Usage(stdout, 0);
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
