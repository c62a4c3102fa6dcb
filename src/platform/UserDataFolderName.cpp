#include "platform/UserDataFolder.h"

#include <string_view>

bool IsPlainGameId(const std::string& gameId) {
  if (gameId.empty() || gameId == "." || gameId == ".." || gameId.size() > 100) return false;
  for (unsigned char c : gameId) {
    // The characters Windows refuses in a file name, and every control character.
    if (c < 0x20 || c == 0x7F || std::string_view("/\\:*?\"<>|").find(char(c)) != std::string_view::npos) {
      return false;
    }
  }
  return gameId.back() != '.' && gameId.back() != ' ';
}
