#pragma once
// Drive files of headless runs: one directive per line, '#' starts a comment, names are
// case-insensitive, coordinates are client (screen) coordinates.

#include <string>
#include <vector>

enum EDirectiveKind {
  DirectiveTick,
  DirectiveMove,
  DirectiveDown,
  DirectiveUp,
  DirectiveClick,
  DirectiveRightDown,
  DirectiveRightUp,
  DirectiveRightClick,
  DirectiveWheel,
  DirectiveKeyDown,
  DirectiveKeyUp,
  DirectiveKey,
  DirectiveType,
  DirectiveDrop,
  DirectiveClose,
  DirectiveAnswer,
  DirectiveScreenshot,
  DirectiveDump,
  DirectiveWindowShot,  // what the window shows: the screen with the developer overlay over it
};

struct SDirective {
  EDirectiveKind kind = DirectiveTick;
  int line = 0;
  int x = 0;
  int y = 0;
  int count = 1;       // tick, wheel
  int wheelDelta = 0;  // +120 per notch up (away from the player), -120 down
  int key = 0;         // virtual-key code
  int answer = 0;      // message box button id
  std::string text;    // type (UTF-8), drop, screenshot, windowshot and dump paths
};

// Parses the whole text; on the first bad line false with "LINE: message" in error.
bool ParseDriveText(const std::string& text, std::vector<SDirective>& out, std::string& error);
// A drive file has no length of its own: 16 MiB holds millions of directives, far more than
// any run takes; a longer file is refused before it is read.
constexpr long long kMaxDriveFileLength = 16ll << 20;
// Reads and parses FILE; errors name the file and the line ("FILE:LINE: message").
bool LoadDriveFile(const std::string& path, std::vector<SDirective>& out, std::string& error);
