// velmora-arc diff: the entries of an archive against the files of the same names under a
// folder (names matched ignoring ASCII case, as the engine looks files up).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Sjis.h"
#include "tools/ArcTool.h"

namespace {

namespace fs = std::filesystem;

// Works byte by byte, which is sound for UTF-8: every byte of a non-ASCII character is 0x80 or
// above and passes unchanged. In Shift-JIS a trail byte can lie between 'a' and 'z', so names are
// converted before they come here.
std::string UpperKey(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return text;
}

// A relative path with '/' between its parts, in UTF-8 on every platform.
std::string GenericText(const fs::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

// Every regular file below root/folder for each folder, by upper-cased relative path.
std::map<std::string, fs::path> FilesBelow(const fs::path& root, const std::set<std::string>& folders) {
  std::map<std::string, fs::path> files;
  std::error_code ec;
  for (const std::string& folder : folders) {
    for (fs::recursive_directory_iterator it(root / FsPath(folder), fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec)) {
      // An error from this test does not end the walk: a successful increment clears ec before the
      // loop condition looks at it again.
      if (!it->is_regular_file(ec)) continue;
      // The key is relative to root, not to folder, so that it has the same form as an entry's
      // key: root/scx/a.txt becomes SCX/A.TXT.
      files.emplace(UpperKey(GenericText(it->path().lexically_relative(root))), it->path());
    }
  }
  return files;
}

bool ReadWhole(const fs::path& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int DiffArchive(const char* arcPath, const char* directory) {
  CArcFile archive;
  if (!OpenArchiveOrReport(archive, arcPath)) return 1;
  if (QueryPath(directory) != PathDirectory) {
    std::fprintf(stderr, "velmora-arc: %s is not a directory\n", directory);
    return 1;
  }
  // The folders the entries live in (their first components), and the archive's own.
  struct SEntry {
    int32_t index;
    std::string key;
  };
  std::vector<SEntry> entries;
  std::set<std::string> folders;
  std::string own = archive.Prefix();
  if (!own.empty() && own.back() == '\\') own.pop_back();
  std::vector<std::string> ownParts;
  // A null result means the name was accepted, hence the negation. Adding the archive's own folder
  // lets files in it be reported as only on disk even when no usable entry names that folder.
  if (!EntryDiskComponents(own.c_str(), &ownParts) && ownParts.size() == 1) folders.insert(ownParts[0]);
  int different = 0, onlyInArchive = 0, onlyOnDisk = 0, undecodable = 0, same = 0;
  // Holds upper-cased keys, so scx/a.txt and SCX/A.TXT count as one name. A repeat adds to no
  // counter, and the totals can therefore be lower than the archive's entry count.
  std::set<std::string> seen;
  for (int32_t i = 0; i < archive.entryCount; ++i) {
    const SArcEntry& e = archive.Entry(i);
    const std::string shown = EntryNameForDisplay(e.name);
    std::vector<std::string> parts;
    // The name of an unusable entry is not split at all; the table damage is the reason given.
    const char* refused = e.usable ? EntryDiskComponents(e.name, &parts) : EntryStateText(ArcEntryRefused);
    if (refused) {
      std::printf("cannot be decoded: %s: %s\n", shown.c_str(), refused);
      ++undecodable;
      continue;
    }
    std::string relative;
    for (const std::string& part : parts) relative += (relative.empty() ? "" : "/") + part;
    // An earlier entry of the same name is the one the engine reads.
    if (!seen.insert(UpperKey(relative)).second) continue;
    if (parts.size() > 1) folders.insert(parts[0]);
    entries.push_back({i, UpperKey(relative)});
  }
  // Needs the complete set of folders, which is why the entries are gathered in one pass and
  // compared in a second.
  std::map<std::string, fs::path> files = FilesBelow(FsPath(directory), folders);
  for (const SEntry& entry : entries) {
    const SArcEntry& e = archive.Entry(entry.index);
    const std::string shown = EntryNameForDisplay(e.name);
    // With nothrow a failed allocation gives null, which the next line turns into a read error for
    // this entry alone, and the comparison goes on.
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[e.size ? e.size : 1]);
    const EArcEntryState state = data ? archive.ExtractEntryChecked(entry.index, data.get()) : ArcEntryReadError;
    auto file = files.find(entry.key);
    // Tested before the lookup result, so an entry that cannot be decoded is counted as such
    // whether or not a file matches it. Each entry in this loop lands in exactly one counter.
    if (state != ArcEntryIntact) {
      std::printf("cannot be decoded: %s: %s\n", shown.c_str(), EntryStateText(state));
      ++undecodable;
    } else if (file == files.end()) {
      std::printf("only in the archive: %s\n", shown.c_str());
      ++onlyInArchive;
    } else {
      std::string bytes;
      if (!ReadWhole(file->second, &bytes)) {
        std::printf("differs: %s (the file cannot be read)\n", shown.c_str());
        ++different;
      } else if (bytes.size() != e.size || bytes.compare(0, bytes.size(), reinterpret_cast<const char*>(data.get()),
                                                         e.size) != 0) {
        // Also reached when the sizes agree and only the contents differ, so both numbers can be
        // the same, such as 120 and 120.
        std::printf("differs: %s (%u bytes in the archive, %zu on disk)\n", shown.c_str(), e.size, bytes.size());
        ++different;
      } else {
        ++same;
      }
    }
    // A matched file leaves the map even if its entry was damaged or the file unreadable. What is
    // left after the loop is then what no compared entry claimed.
    if (file != files.end()) files.erase(file);
  }
  for (const auto& [key, path] : files) {
    std::printf("only in %s: %s\n", directory, GenericText(path.lexically_relative(FsPath(directory))).c_str());
    ++onlyOnDisk;
  }
  // Any difference gives exit code 1, the same as an archive that cannot be opened; only a full
  // match gives 0.
  const int problems = different + onlyInArchive + onlyOnDisk + undecodable;
  if (problems) {
    std::printf("%s: %d the same, %d differ, %d only in the archive, %d only in %s, %d cannot be decoded\n", arcPath,
                same, different, onlyInArchive, onlyOnDisk, directory, undecodable);
    return 1;
  }
  std::printf("%s: all %d entries equal the files under %s\n", arcPath, same, directory);
  return 0;
}
