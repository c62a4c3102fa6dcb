/*
 * Builds the player's folder for a game, velmora and the game's id under the roaming folder,
 * through one helper for both public functions. With make set it creates the missing levels and
 * checks the result; without it the path is returned whether or not it exists. The out string is
 * written only on success.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shlobj.h>

#include "platform/UserDataFolder.h"
#include "platform/windows/WideText.h"

namespace {

bool RoamingFolder(const std::string& gameId, bool make, std::string* out) {
  if (!IsPlainGameId(gameId)) return false;
  wchar_t* roaming = nullptr;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &roaming) != S_OK) {
    if (roaming) CoTaskMemFree(roaming);
    return false;
  }
  std::wstring path = std::wstring(roaming) + L"\\velmora";
  CoTaskMemFree(roaming);
  // CreateDirectoryW makes one level at a time, so the parent comes first.
  if (make) CreateDirectoryW(path.c_str(), nullptr);
  path += L"\\" + WidenPath(gameId);
  if (!make) {
    *out = NarrowToUtf8(path);
    return true;
  }
  CreateDirectoryW(path.c_str(), nullptr);
  // Creation also fails for a folder that exists, so the attributes decide; a plain file of that
  // name is refused.
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  *out = NarrowToUtf8(path);
  return true;
}

}  // namespace

bool UserDataFolder(const std::string& gameId, std::string* out) { return RoamingFolder(gameId, true, out); }

// The settings sit beside the saves of a read-only game, in the player's roaming folder.
bool PlayerSettingsFolder(const std::string& gameId, bool make, std::string* out) {
  return RoamingFolder(gameId, make, out);
}
