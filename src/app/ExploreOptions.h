#pragma once
// What a waiting game offers the explorer: the options of a choice (the choice layers that
// show) and of a menu (the buttons of the button range that show), each with its text as the
// path shows it and the point a click takes it at; and a point a click ends a wait at without
// taking anything.

#include <string>
#include <vector>

class CGameSystem;

struct SExploreOption {
  std::string text;  // UTF-8, on one line
  int x = 0, y = 0;
};

std::vector<SExploreOption> ChoiceOptions(const CGameSystem& game);
// In the story ("mode" 0) the buttons bound to system scripts (save, load, the backlog, ...) are
// the reader's tools, not the story's choices.
std::vector<SExploreOption> ButtonOptions(const CGameSystem& game);
// A point of the screen on no button.
void FreePoint(const CGameSystem& game, int& x, int& y);
