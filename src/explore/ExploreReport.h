#pragma once
// What an exploration of a game found, as plain data, and the writers of its report.
//
// The explorer's driver fills an SExploreReport while it plays every branch:
//   - catalogue: BuildMessageCatalogue before the run (every MES of every script);
//   - reached: one flag per catalogue line, set when a branch executes that MES (find the line
//     with CMessageCatalogue::Find(the frame's file name in UTF-8, its command index));
//   - endings: one per distinct end (END of the main script, EXIT), with the option texts chosen
//     on the way, in order, and the ticks from the start;
//   - problems: every fatal script error, message box, watchdog stop and sound file that is not
//     there, with the choice path, and every damaged archive entry of the game (no path);
//   - missingVoices: catalogue lines reached whose voice file the engine could not play;
//   - overflows: catalogue lines whose text does not fit the text area of their message layer;
//   - edges: the scenes (script file and the label last passed) joined by the option chosen
//     between them; an empty option is a passage without a choice (a jump or a call).
// Everything is written in the order the driver gives it: the same input gives the same bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "explore/MessageCatalogue.h"

using ChoicePath = std::vector<std::string>;  // the option texts chosen, in order (UTF-8)

struct SScene {
  std::string file;   // script engine name in UTF-8
  std::string label;  // the label last passed, empty before the first one
  bool operator<(const SScene& o) const { return file != o.file ? file < o.file : label < o.label; }
  bool operator==(const SScene& o) const { return file == o.file && label == o.label; }
};

struct SEnding {
  SScene scene;
  std::string how;  // "END" or "EXIT"
  ChoicePath path;
  int64_t ticks = 0;
};

// A missing sound shows no box (the channel stays silent): the explorer reports it all the same.
// A damaged archive (one that cannot be read, or each entry that cannot give its size) is found
// before the first branch is played, whether or not a branch loads from it.
enum class EProblemKind { FatalError, MessageBox, Watchdog, MissingSound, DamagedArchive };

struct SProblem {
  EProblemKind kind = EProblemKind::FatalError;
  std::string message;  // the box's text, or what the watchdog saw (UTF-8)
  SScene scene;
  int32_t line = 0;     // the script line of the command, 0 when unknown
  ChoicePath path;
  // The option just taken when the branch had not yet left the scene where it was chosen: the
  // graph draws the error after that option, not on the scene (its other options may be fine).
  std::string option;
};

struct SMissingVoice {
  int32_t catalogueLine = -1;  // index into the catalogue
  ChoicePath path;             // a path that reaches the line
};

struct SAreaRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct SOverflow {
  int32_t catalogueLine = -1;
  int32_t layer = 0;           // the message layer
  SAreaRect area;              // its text area, in layer coordinates
  int32_t textWidth = 0;       // the widest line of the text, in pixels
  int32_t textLines = 0;       // lines the text takes
  int32_t linesThatFit = 0;    // lines the area holds
};

struct SSceneEdge {
  SScene from;
  SScene to;
  std::string option;  // empty: no choice between them
};

// The options a bound left unplayed at the choices of one scene, and the shortest path that
// takes one of them (its option last).
struct SCutBranches {
  SScene scene;
  int64_t branches = 0;
  ChoicePath path;
};

struct SExploreReport {
  std::string game;            // the game folder as given
  CMessageCatalogue catalogue;
  std::vector<bool> reached;   // per catalogue line
  int64_t statesExplored = 0;
  int64_t maxStates = 0;       // the --max-states bound; 0 = none
  bool stateLimitReached = false;
  int64_t maxMemoryMb = 0;     // the --max-memory bound; 0 = none
  bool memoryLimitReached = false;
  // Breadth first turned to the newest branches when the bounds could no longer hold the
  // branches still open, so that the deepest paths are played to their endings: the states
  // explored by then (0: it never did).
  int64_t deepenedAt = 0;
  std::vector<SCutBranches> cut;  // when a bound stopped it, in the order the scenes were found
  std::vector<SEnding> endings;
  std::vector<SProblem> problems;
  std::vector<SMissingVoice> missingVoices;
  std::vector<SOverflow> overflows;
  std::vector<SSceneEdge> edges;
};

// Errors make the explorer exit 1: problems, missing voices and overflowing lines. Unreached
// lines are findings, not errors.
bool ReportHasErrors(const SExploreReport& report);

// The report as JSON (--report FILE.json), two-space indented, ending in a line feed.
std::string FormatReportJson(const SExploreReport& report);
// The readable summary for standard output.
std::string FormatReportSummary(const SExploreReport& report);
// Writes text to path whole (through a temporary file that replaces it); false with why set.
bool WriteTextFile(const std::string& path, const std::string& text, std::string* why);
