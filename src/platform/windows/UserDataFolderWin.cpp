#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shlobj.h>

#include "platform/UserDataFolder.h"
#include "platform/windows/WideText.h"

bool UserDataFolder(const std::string& gameId, std::string* out) {
  if (!IsPlainGameId(gameId)) return false;
  wchar_t* roaming = nullptr;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &roaming) != S_OK) {
    if (roaming) CoTaskMemFree(roaming);
    return false;
  }
  std::wstring path = std::wstring(roaming) + L"\\velmora";
  CoTaskMemFree(roaming);
  CreateDirectoryW(path.c_str(), nullptr);
  path += L"\\" + WidenPath(gameId);
  CreateDirectoryW(path.c_str(), nullptr);
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  *out = NarrowToUtf8(path);
  return true;
}
