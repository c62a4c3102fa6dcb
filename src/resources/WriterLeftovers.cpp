/*
 * Finds temporary files whose writing process is gone and deletes them. Both removal calls share
 * one directory scan, which parses each entry's name, asks whether the process in it still runs,
 * and only then removes the file. The narrow call passes the target's name, the folder-wide one an
 * empty target that matches any name.
 */
#include "resources/WriterLeftovers.h"

#include <climits>
#include <vector>

#include "platform/FileSystem.h"

namespace {

constexpr std::string_view kSuffix = ".tmp";

// A decimal number as printf's %ld or %u writes it: digits, no sign, no leading zero.
bool ParseDecimalField(std::string_view text, unsigned long long limit, unsigned long long* out) {
  if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0')) return false;
  unsigned long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const unsigned digit = unsigned(c - '0');
    // Tested before multiplying, so value can neither pass limit nor wrap. With limit 2147483647
    // and value 214748364, digit 7 passes, while digit 8 gives 2147483639 / 10 = 214748363 and is
    // refused. The limit must be at least 9, or the subtraction would wrap.
    if (value > (limit - digit) / 10) return false;
    value = value * 10 + digit;
  }
  *out = value;
  return true;
}

int RemoveMatching(const std::string& folder, std::string_view target) {
  std::vector<SDirectoryEntry> entries;
  if (!ListDirectory(folder.empty() ? "." : folder, &entries)) return 0;
  int removed = 0;
  for (const SDirectoryEntry& entry : entries) {
    long pid = 0;
    if (entry.directory || !ParseWriterLeftover(entry.name, target, &pid) || IsProcessRunning(pid)) continue;
    const std::string path = folder.empty() ? entry.name : folder + "/" + entry.name;
    // An entry that is no directory may still be something else, such as a pipe, so the type is
    // asked again before removal.
    if (QueryPath(path) == PathRegularFile && RemoveFile(path)) ++removed;
  }
  return removed;
}

}  // namespace

bool ParseWriterLeftover(std::string_view entry, std::string_view target, long* outPid) {
  if (entry.size() <= kSuffix.size() || entry.substr(entry.size() - kSuffix.size()) != kSuffix) return false;
  std::string_view rest = entry.substr(0, entry.size() - kSuffix.size());
  // NAME may itself hold dots and dashes: the two numbers are the last ".<pid>-<n>".
  const size_t dash = rest.rfind('-');
  if (dash == std::string_view::npos) return false;
  // For "a-b.dat.12-3.tmp" the last dash precedes 3 and the last dot before it precedes 12, which
  // leaves "a-b.dat" as the name.
  const size_t dot = rest.rfind('.', dash);
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view name = rest.substr(0, dot);
  if (!target.empty() && name != target) return false;
  unsigned long long pid = 0;
  unsigned long long counter = 0;
  if (!ParseDecimalField(rest.substr(dot + 1, dash - dot - 1), INT_MAX, &pid) || pid == 0) return false;
  if (!ParseDecimalField(rest.substr(dash + 1), UINT_MAX, &counter)) return false;
  if (outPid) *outPid = long(pid);
  return true;
}

bool IsProcessRunning(long pid) { return pid > 0 && IsProcessAlive(static_cast<unsigned long>(pid)); }

int RemoveWriterLeftovers(const std::string& targetPath) {
  const size_t slash = targetPath.rfind('/');
  // A slash at index 0 keeps "/" as the folder, since an empty folder would mean the current
  // directory.
  const std::string folder = slash == std::string::npos ? std::string() : targetPath.substr(0, slash ? slash : 1);
  const std::string name = slash == std::string::npos ? targetPath : targetPath.substr(slash + 1);
  // An empty name must stop here, because RemoveMatching would take it as a match for every name.
  if (name.empty()) return 0;
  return RemoveMatching(folder, name);
}

int RemoveWriterLeftoversIn(const std::string& folder) { return RemoveMatching(folder, std::string_view()); }
