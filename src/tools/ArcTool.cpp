// velmora-arc: the archive tool for game authors and players.
#include "tools/ArcTool.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ProcessStart.h"
#include "platform/Sjis.h"
#include "platform/VersionNotice.h"

namespace {

// The synopsis lines in the form help2man reads for the man page ("Usage:", then "or:").
const char kUsage[] =
    "Usage: velmora-arc list ARC\n"
    "  or:  velmora-arc extract ARC [DIR]\n"
    "  or:  velmora-arc pack [--follow] DIR\n"
    "  or:  velmora-arc verify ARC\n"
    "  or:  velmora-arc diff ARC DIR\n"
    "  or:  velmora-arc --version | --help\n"
    "\n"
    "Commands:\n"
    "  list ARC            name, stored size, size, compressed flag, date of every entry\n"
    "  extract ARC [DIR]   write every entry under DIR (default: the current directory)\n"
    "  pack [--follow] DIR write DIR.arc as the engine's ARCHIVE command does; files the format\n"
    "                      cannot hold (4 GiB or more, FIFOs, devices, links to nothing) are\n"
    "                      refused, and links out of DIR are packed only with --follow\n"
    "  verify ARC          check that every entry decodes to its stated size (the format\n"
    "                      stores no checksum, so a changed byte inside an entry goes unseen)\n"
    "  diff ARC DIR        list the entries that differ from the files of the same name under\n"
    "                      DIR, are missing on either side or cannot be decoded\n"
    "\n"
    "Entry names begin with DIR as given to pack: run it from the game directory (pack scx).\n";

// Hands the code back so that main can return it directly: help that was asked for goes to stdout
// with 0, a wrong command line to stderr with 2.
int Usage(FILE* out, int code) {
  std::fputs(kUsage, out);
  return code;
}

}  // namespace

// Prints the reason for a failure itself, so a command that gets false only has to return 1.
bool OpenArchiveOrReport(CArcFile& archive, const char* arcPath) {
  if (archive.Open(arcPath)) return true;
  std::fprintf(stderr, "velmora-arc: %s: %s\n", arcPath, archive.problem ? archive.problem : "cannot be read");
  return false;
}

std::string EscapeForTerminal(const std::string& utf8) {
  std::string out;
  char hex[8];
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Taken as unsigned: where char is signed, bytes from 0x80 up would be negative and pass the
    // test for being below 0x20, escaping every non-ASCII character.
    const unsigned char c = utf8[i];
    // Zero stands in past the end, so a final 0xC2 with nothing after it matches no escape and is
    // copied as it is.
    const unsigned char next = i + 1 < utf8.size() ? utf8[i + 1] : 0;
    if (c < 0x20 || c == 0x7F) {
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      // U+0080..U+009F: the C1 controls (CSI among them) in their UTF-8 form.
      std::snprintf(hex, sizeof hex, "\\x%02X", next);
      out += hex;
      // The second byte is already in the escape and must be stepped over: C2 9B comes out as the
      // single text \x9B.
      ++i;
    } else {
      out += char(c);
    }
  }
  return out;
}

std::string EntryNameForDisplay(const char* name) {
  std::string utf8;
  if (!TrySjisToUtf8(name, utf8)) utf8 = SjisToUtf8(name);
  // Escaping has to follow the conversion, because it looks for UTF-8 pairs; in Shift-JIS a lone
  // C2 byte is a half-width kana.
  return EscapeForTerminal(utf8);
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
  // Reached only by a value that is none of the states listed above.
  return "unknown";
}

int main(int argc, char** rawArgv) {
  WriteConsoleAsText();
  // Paths in UTF-8 on every platform (Windows hands argv over in its ANSI code page).
  std::vector<std::string> arguments = Utf8Arguments(argc, rawArgv);
  std::vector<char*> argvUtf8;
  // These pointers lead into the strings' own buffers, so the arguments vector must outlive argv
  // and must not grow or be reassigned after this loop.
  for (std::string& a : arguments) argvUtf8.push_back(a.data());
  // The count is taken from the converted list, so the checks below never index past what argvUtf8
  // holds.
  argc = int(argvUtf8.size());
  char** argv = argvUtf8.data();
  if (argc < 2) return Usage(stderr, 2);
  const char* command = argv[1];
  if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0 || std::strcmp(command, "help") == 0) {
    return Usage(stdout, 0);
  }
  if (std::strcmp(command, "--version") == 0 && argc == 2) {
    std::printf("velmora-arc %s\n%s", VELMORA_VERSION, kVersionNotice);
    return 0;
  }
  // From here on a command is matched together with its argument count, so a known command with
  // too few or too many arguments falls through to the usage text and exit code 2.
  if (std::strcmp(command, "list") == 0 && argc == 3) return ListArchive(argv[2]);
  if (std::strcmp(command, "extract") == 0 && (argc == 3 || argc == 4)) {
    return ExtractArchive(argv[2], argc == 4 ? argv[3] : ".");
  }
  // Excluding --follow here makes "pack --follow" without a folder a usage error instead of an
  // attempt to pack a folder of that name; such a folder can still be given as ./--follow.
  if (std::strcmp(command, "pack") == 0 && argc == 3 && std::strcmp(argv[2], "--follow") != 0)
    return PackDirectory(argv[2], false);
  if (std::strcmp(command, "pack") == 0 && argc == 4 && std::strcmp(argv[2], "--follow") == 0)
    return PackDirectory(argv[3], true);
  if (std::strcmp(command, "verify") == 0 && argc == 3) return VerifyArchive(argv[2]);
  if (std::strcmp(command, "diff") == 0 && argc == 4) return DiffArchive(argv[2], argv[3]);
  return Usage(stderr, 2);
}
