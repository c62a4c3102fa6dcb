/*
 * Turns the window placement into a small text file and back. Reading fills a fresh settings
 * object and hands it over only once the file has been read; writing fills a temporary file beside
 * the target, which then takes its place. The two directions share the keys "window" and
 * "maximized", so a key changed in one must change in the other.
 */
#include "app/PlayerSettings.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/UserDataFolder.h"
#include "resources/SaveFolder.h"

namespace {

constexpr uint64_t kLargestFile = 64 * 1024;
constexpr int kFarthest = 1 << 20;  // coordinates beyond this are no desktop's

bool ParseInt(const std::string& text, int lo, int hi, int& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // "12x" fails because parsing stops at the x. A number too large for long comes back as the
  // largest long, which lies outside the ranges used here.
  if (*end != '\0' || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParsePlacement(const std::string& value, SWindowPlacement& p) {
  std::vector<std::string> parts;
  std::stringstream in(value);
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  // The four numbers go into a copy, so "10,20,0,600", whose width is below 1, leaves p untouched.
  // The copy also carries over maximized, which is not in the list.
  SWindowPlacement q = p;
  return parts.size() == 4 && ParseInt(parts[0], -kFarthest, kFarthest, q.x) &&
         ParseInt(parts[1], -kFarthest, kFarthest, q.y) && ParseInt(parts[2], 1, kFarthest, q.width) &&
         ParseInt(parts[3], 1, kFarthest, q.height) && (p = q, true);
}

}  // namespace

std::string PlayerSettingsFile(const std::string& gameDir, bool make) {
  std::string folder;
  if (!PlayerSettingsFolder(SaveFolderGameId(gameDir), make, &folder)) return "";
  return folder + "/player.ini";
}

bool ReadPlayerSettings(const std::string& path, SPlayerSettings& out) {
  uint64_t size = 0;
  const int fd = OpenFileForReading(path, &size);
  if (fd < 0) return false;
  std::string text(static_cast<size_t>(size < kLargestFile ? size : kLargestFile), '\0');
  uint32_t got = 0;
  const bool read = ReadFully(fd, reinterpret_cast<uint8_t*>(text.data()), static_cast<uint32_t>(text.size()), &got);
  CloseFile(fd);
  if (!read) return false;
  // Cuts off the filler zeros when fewer bytes arrived than were asked for.
  text.resize(got);
  SPlayerSettings s;
  std::stringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
    int flag = 0;
    if (name == "window" && ParsePlacement(value, s.placement)) s.placementKnown = true;
    if (name == "maximized" && ParseInt(value, 0, 1, flag)) s.placement.maximized = flag == 1;
  }
  out = s;
  return true;
}

std::string PlayerSettingsText(const SPlayerSettings& s) {
  std::string text = "# velmora: the player's own settings for this game\n";
  if (s.placementKnown) {
    const SWindowPlacement& p = s.placement;
    text += "window=" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.width) + "," +
            std::to_string(p.height) + "\n";
    text += std::string("maximized=") + (p.maximized ? "1" : "0") + "\n";
  }
  return text;
}

bool WritePlayerSettings(const std::string& path, const SPlayerSettings& s) {
  const std::string text = PlayerSettingsText(s);
  const std::string temp = path + ".tmp-" + std::to_string(CurrentProcessNumber());
  // A file left under the same process number would stand in the way of creating a new one.
  RemoveFile(temp);
  bool exists = false;
  const int fd = CreateNewFile(temp, &exists);
  if (fd < 0) return false;
  const bool written = WriteFully(fd, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size())) ==
                       text.size();
  // The close comes first so that the descriptor is released even after a short write. The old
  // settings are replaced only when both write and sync succeeded.
  if (!SyncAndCloseFile(fd) || !written || !ReplaceFileAtomically(temp, path)) {
    RemoveFile(temp);
    return false;
  }
  return true;
}
