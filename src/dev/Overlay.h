#pragma once
// The developer overlay (F1 with --dev): a panel of text over the game's picture, laid over it
// each time the picture is presented and never drawn into the screen surface, so screenshots and
// save thumbnails stay as they are. Its first page shows where the script stands (file, label,
// line, command), the wait, the call stack, the last reload and any refused edit, the ticks and
// the time of the last tick, the four sound channels, and the work and system variables and flags
// that are set, narrowed by what is typed on its input line; typing "name = value" and Return sets
// a work variable (a number for a name sets or clears that flag). The second page lists the 50
// layers. The overlay has the keyboard while it is open: Tab turns the page, Page Up and Page Down
// scroll the variables, Escape empties the line (or closes the overlay when it is empty).

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Surface.h"
#include "platform/ScreenSize.h"
#include "platform/Window.h"

class CGameSystem;
class CLiveReload;
class CWarp;

struct SOverlayLine {
  int column = 0;    // 0 left, 1 right
  std::string text;  // UTF-8
  uint32_t colour = 0;
};

// What the overlay shows beyond the game itself.
struct SDevStatus {
  long long ticks = 0;
  bool tickSeen = false;
  uint32_t lastTickMs = 0;  // the clock's tick count when the last tick was handled
  const CLiveReload* reload = nullptr;
  const CWarp* warp = nullptr;
  std::string tracePath;
  // The position of each sound channel: milliseconds played of its current sound.
  int64_t soundPositionMs[4] = {};
};

class CDevOverlay {
 public:
  static constexpr int kPages = 2;
  static constexpr int kWidth = kScreenWidth;
  static constexpr int kHeight = kScreenHeight;

  bool Shown() const { return shown; }
  void Toggle() { shown = !shown; }
  int Page() const { return page; }
  const std::string& Line() const { return line; }
  const std::string& LineResult() const { return lineResult; }

  // A key while the overlay is open; game is the running game (the line sets its variables).
  // False for the keys the overlay leaves to the engine (full screen, the screenshot).
  bool KeyDown(uint32_t vk, CGameSystem* game);
  void TypeText(const std::string& utf8);

  // The lines of the open page.
  std::vector<SOverlayLine> Lines(const CGameSystem& game, const SDevStatus& status) const;

  // Draws the lines into the panel; true when its picture changed.
  bool Render(const std::vector<SOverlayLine>& lines);
  // The screen with the panel over it in the rectangle (the image of the present overlay).
  const SScreenImage& Composite(const SScreenImage& screen, int left, int top, int right, int bottom);
  // The whole picture the window shows: the screen, with the panel over it when it is open.
  void WindowPicture(const CSurface& screen, CSurface& out) const;

 private:
  bool shown = false;
  int page = 0;
  int scroll = 0;          // lines of the variable list scrolled away
  std::string line;        // UTF-8
  std::string lineResult;  // what the last Return did
  std::vector<SOverlayLine> drawn;
  std::vector<uint32_t> panel;      // top-down 0xAARRGGBB, alpha: how much of the panel covers
  std::vector<uint32_t> composite;  // bottom-up, as the screen
  SScreenImage compositeImage;
};

// "name = value": the work variable (or flag) named is set; the result says what was done.
std::string AssignFromLine(CGameSystem& game, const std::string& utf8Line);
