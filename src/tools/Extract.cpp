// velmora-arc extract: every entry under DIR, never outside it. Names that are absolute or
// climb with ".." are refused, and no path is followed through a symbolic link.
#include <cstdio>
#include <ctime>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "platform/Sjis.h"
#include "resources/PathMap.h"
#include "tools/ArcTool.h"
#include "tools/ExtractTarget.h"

// Returns null when the name is accepted, otherwise a literal with the reason. Parts are appended
// to out, so it must arrive empty, and after a refusal it may hold the parts before the bad one.
// The parts "scx", ".", "a.txt" leave "scx" and "a.txt".
const char* EntryDiskComponents(const char* name, std::vector<std::string>* out) {
  if (name[0] == '\\' || name[0] == '/') return "absolute name";
  std::vector<std::string> parts = SplitEngineName(name);
  if (!parts.empty() && parts[0].find(':') != std::string::npos) return "absolute name (drive)";
  for (const std::string& part : parts) {
    if (part == "..") return "name contains a \"..\" component";
    if (part == ".") continue;
    std::string utf8;
    out->push_back(TrySjisToUtf8(part, utf8) ? utf8 : part);
  }
  if (out->empty()) return "empty name";
  return nullptr;
}

namespace {

// Gives -1 for a date outside the checked ranges, which tells Write to set no time. The fields are
// read as local time, with mktime deciding on daylight saving; struct tm counts years from 1900
// and months from 0, so March 2003 becomes 103 and 2.
time_t EntryTime(const SArcEntry& e) {
  if (e.year < 1970 || e.month < 1 || e.month > 12 || e.day < 1 || e.day > 31) return -1;
  std::tm tm = {};
  tm.tm_year = e.year - 1900;
  tm.tm_mon = e.month - 1;
  tm.tm_mday = e.day;
  tm.tm_hour = e.hour;
  tm.tm_min = e.minute;
  tm.tm_sec = e.second;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

}  // namespace

int ExtractArchive(const char* arcPath, const char* directory) {
  CArcFile archive;
  // Opened before the target, so an unreadable archive does not leave a newly created folder
  // behind.
  if (!OpenArchiveOrReport(archive, arcPath)) return 1;
  CExtractTarget target;
  std::string problem;
  if (!target.Open(directory, &problem)) {
    std::fprintf(stderr, "velmora-arc: %s\n", problem.c_str());
    return 1;
  }
  std::set<std::string> written;
  int failures = 0;
  int extracted = 0;
  for (int32_t i = 0; i < archive.entryCount; ++i) {
    const SArcEntry& e = archive.Entry(i);
    std::string shown = EntryNameForDisplay(e.name);
    if (!e.usable) {
      std::fprintf(stderr, "velmora-arc: refused %s: %s\n", shown.c_str(), EntryStateText(ArcEntryRefused));
      ++failures;
      continue;
    }
    std::vector<std::string> parts;
    if (const char* why = EntryDiskComponents(e.name, &parts)) {
      std::fprintf(stderr, "velmora-arc: refused %s: %s\n", shown.c_str(), why);
      ++failures;
      continue;
    }
    std::string key;
    for (const std::string& part : parts) key += "/" + part;
    // The name is claimed before decoding: if this entry fails later on, a following one of the
    // same name is still skipped.
    if (!written.insert(key).second) {
      std::fprintf(stderr, "velmora-arc: skipped %s: an earlier entry of the same name wins, as in the engine\n",
                   shown.c_str());
      // A duplicate is no failure and leaves the exit code alone, though the extracted count then
      // stays below the entry count.
      continue;
    }
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[e.size ? e.size : 1]);
    if (!data) {
      std::fprintf(stderr, "velmora-arc: %s: out of memory\n", shown.c_str());
      ++failures;
      continue;
    }
    EArcEntryState state = archive.ExtractEntryChecked(i, data.get());
    if (state != ArcEntryIntact) {
      std::fprintf(stderr, "velmora-arc: damaged %s: %s; written with the fill byte where data are missing\n",
                   shown.c_str(), EntryStateText(state));
      // There is no continue here: the damaged entry is still written, and can count both as a
      // failure and as extracted.
      ++failures;
    }
    std::string why;
    if (!target.Write(parts, data.get(), e.size, EntryTime(e), &why)) {
      std::fprintf(stderr, "velmora-arc: %s: %s\n", shown.c_str(), why.c_str());
      ++failures;
      continue;
    }
    ++extracted;
  }
  std::printf("%s: extracted %d of %d entries to %s\n", arcPath, extracted, archive.entryCount, directory);
  return failures ? 1 : 0;
}
