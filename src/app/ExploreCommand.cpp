// velmora --explore GAME_DIR: the catalogue of the game's lines, every branch played, then the
// summary on standard output, the JSON report and the story graph.
#include <cstdio>
#include <string>

#include "app/ExploreRun.h"
#include "app/Run.h"
#include "app/Shell.h"
#include "explore/MessageCatalogue.h"
#include "explore/StoryGraph.h"
#include "platform/Report.h"

// Gives the process status: 2 when the catalogue cannot be built or an output file cannot be
// written, 1 when the report has errors, 0 otherwise. A failed write replaces the 1.
int RunExplore(const SShellOptions& options, CReport& sink) {
  SExploreReport report;
  report.game = options.gameDir;
  std::string why;
  if (!BuildMessageCatalogue(options.gameDir.c_str(), &report.catalogue, &why)) {
    sink.Warning("%s", why.c_str());
    return 2;
  }
  SExploreOptions explore;
  explore.nameGiven = options.exploreNameGiven;
  explore.name = options.exploreName;
  explore.quietTicks = options.exploreTicks;
  explore.maxStates = options.maxStates;
  // A negative limit selects the default. Zero is passed on as it is and turns the time bound off,
  // since the explorer checks the clock only for a value above 0.
  explore.secondsWithoutWait = options.maxRunSeconds < 0 ? kDefaultMaxRunSeconds : options.maxRunSeconds;
  explore.depthFirst = options.exploreDepthFirst;
  explore.maxMemoryMb = options.maxMemoryMb;
  explore.startTime = options.startTime;
  explore.progress = &sink;
  ExploreGame(options.gameDir.c_str(), explore, &report);

  // The summary goes out before either file is written, so a failed write does not lose it.
  std::fputs(FormatReportSummary(report).c_str(), stdout);
  std::fflush(stdout);
  int status = ReportHasErrors(report) ? 1 : 0;
  if (!options.reportFile.empty() && !WriteTextFile(options.reportFile, FormatReportJson(report), &why)) {
    sink.Warning("%s", why.c_str());
    status = 2;
  }
  // Tried even when the JSON report failed.
  if (!options.graphFile.empty() && !WriteStoryGraph(report, options.graphFile, &why)) {
    sink.Warning("%s", why.c_str());
    status = 2;
  }
  return status;
}
