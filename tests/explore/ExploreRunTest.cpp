// The explorer's driver on its fixture games (a fault planted behind each option of a choice;
// ten choices in a row through a shared middle; 12 and 16 choices in a row, every answer kept)
// and on the sample game.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/ExploreRun.h"
#include "app/Run.h"
#include "explore/ExploreReport.h"
#include "explore/MessageCatalogue.h"
#include "explore/StoryGraph.h"

namespace {

namespace fs = std::filesystem;

const std::string kGames = VELMORA_EXPLORE_GAMES;
const std::string kSample = std::string(VELMORA_BINARY_DIR) + "/game/sample";

SExploreReport Explore(const std::string& dir, SExploreOptions options = {}) {
  SExploreReport report;
  report.game = dir;
  std::string why;
  EXPECT_TRUE(BuildMessageCatalogue(dir.c_str(), &report.catalogue, &why)) << why;
  ExploreGame(dir.c_str(), options, &report);
  return report;
}

// The catalogue line of a MES number, -1 when none.
int32_t LineOf(const SExploreReport& report, int32_t mes) {
  for (size_t i = 0; i < report.catalogue.lines.size(); i++)
    if (report.catalogue.lines[i].number == mes) return int32_t(i);
  return -1;
}

const SProblem* FindProblem(const SExploreReport& report, EProblemKind kind, const std::string& part) {
  for (const SProblem& p : report.problems)
    if (p.kind == kind && p.message.find(part) != std::string::npos) return &p;
  return nullptr;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ExploreRun, FindsTheFaultPlantedBehindEachOption) {
  const SExploreReport report = Explore(kGames + "/faults");
  const ChoicePath left{"左の道"}, right{"右の道"}, around{"回り道"}, dead{"行き止まり"};

  ASSERT_EQ(report.endings.size(), 1u);
  EXPECT_EQ(report.endings[0].how, "END");
  EXPECT_EQ(report.endings[0].scene.label, "HOME");
  EXPECT_EQ(report.endings[0].path, (ChoicePath{"左の道", "帰る"}));
  EXPECT_GT(report.endings[0].ticks, 0);

  // The fatal error ends its branch only; its box is the error, not one more message box.
  const SProblem* fatal = FindProblem(report, EProblemKind::FatalError, "NOWHERE");
  ASSERT_NE(fatal, nullptr);
  EXPECT_EQ(fatal->path, (ChoicePath{"左の道", "迷う"}));

  // The missing picture is reported once, with the one path that reaches it.
  const SProblem* picture = FindProblem(report, EProblemKind::MessageBox, "bg\\missing.bmp");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->path, left);
  EXPECT_EQ(picture->scene.label, "LEFT");
  EXPECT_EQ(picture->line, 35);
  EXPECT_EQ(std::count_if(report.problems.begin(), report.problems.end(),
                          [](const SProblem& p) { return p.kind == EProblemKind::MessageBox; }),
            1);

  const SProblem* sound = FindProblem(report, EProblemKind::MissingSound, "se\\se_007.wav");
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->path, right);

  const SProblem* loop = FindProblem(report, EProblemKind::Watchdog, "without a wait");
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->path, around);
  EXPECT_EQ(loop->scene.label, "AROUND");
  const SProblem* deadEnd = FindProblem(report, EProblemKind::Watchdog, "dead end");
  ASSERT_NE(deadEnd, nullptr);
  EXPECT_EQ(deadEnd->path, dead);

  ASSERT_EQ(report.missingVoices.size(), 1u);
  EXPECT_EQ(report.missingVoices[0].catalogueLine, LineOf(report, 2));
  EXPECT_EQ(report.missingVoices[0].path, left);

  // 27 full-width characters at size 22 in an area 400 pixels wide.
  ASSERT_EQ(report.overflows.size(), 1u);
  const SOverflow& o = report.overflows[0];
  EXPECT_EQ(o.catalogueLine, LineOf(report, 3));
  EXPECT_EQ(o.layer, 9);
  EXPECT_EQ(o.area.left, 20);
  EXPECT_EQ(o.area.right, 420);
  EXPECT_EQ(o.textWidth, 27 * 22);
  EXPECT_EQ(o.textLines, 1);
  EXPECT_EQ(o.linesThatFit, 2);

  // Every line but the one nothing jumps to.
  for (int32_t mes : {1, 2, 3, 4}) EXPECT_TRUE(report.reached[size_t(LineOf(report, mes))]) << mes;
  EXPECT_FALSE(report.reached[size_t(LineOf(report, 9))]);
  EXPECT_TRUE(ReportHasErrors(report));

  // The way back to the start is a passage on the picture; the choices are edges with their text.
  bool back = false, choice = false;
  for (const SSceneEdge& e : report.edges) {
    back |= e.from.label == "RIGHT" && e.to.label == "START" && e.option.empty();
    choice |= e.from.label == "START" && e.to.label == "RIGHT" && e.option == "右の道";
  }
  // An option whose branch ends where it was taken still shows.
  const bool lost = std::any_of(report.edges.begin(), report.edges.end(), [](const SSceneEdge& e) {
    return e.from.label == "LEFT" && e.to.label == "LEFT" && e.option == "迷う";
  });
  EXPECT_TRUE(back);
  EXPECT_TRUE(choice);
  EXPECT_TRUE(lost);
}

TEST(ExploreRun, TwoRunsGiveTheSameReportAndTheGraphIsDrawn) {
  const SExploreReport first = Explore(kGames + "/faults");
  const SExploreReport second = Explore(kGames + "/faults");
  EXPECT_EQ(FormatReportJson(first), FormatReportJson(second));
  EXPECT_EQ(FormatStoryGraphDot(first), FormatStoryGraphDot(second));

  char pattern[] = "/tmp/velmora-explore-graph-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  std::string why;
  ASSERT_TRUE(WriteStoryGraph(first, (dir / "story.svg").string(), &why)) << why;
  const std::string svg = Read(dir / "story.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("右の道"), std::string::npos);
  EXPECT_NE(svg.find("LEFT"), std::string::npos);
  fs::remove_all(dir);
}

// 迷う is taken in the scene LEFT and fails there: the graph shows the error after that option,
// not on LEFT, whose own error (the missing picture) stays on it.
TEST(ExploreRun, TheGraphDrawsAnErrorAfterTheOptionThatLedToIt) {
  const SExploreReport report = Explore(kGames + "/faults");
  const SProblem* fatal = FindProblem(report, EProblemKind::FatalError, "NOWHERE");
  ASSERT_NE(fatal, nullptr);
  EXPECT_EQ(fatal->option, "迷う");
  EXPECT_EQ(fatal->scene.label, "LEFT");
  const SProblem* picture = FindProblem(report, EProblemKind::MessageBox, "bg\\missing.bmp");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->option, "");

  const std::string dot = FormatStoryGraphDot(report);
  const size_t leftAt = dot.find("\\n#LEFT");
  ASSERT_NE(leftAt, std::string::npos) << dot;
  const size_t lineStart = dot.rfind("\n  n", leftAt) + 3;
  const std::string left = dot.substr(lineStart, dot.find(' ', lineStart) - lineStart);
  const std::string leftLine = dot.substr(lineStart, dot.find('\n', lineStart) - lineStart);
  EXPECT_NE(leftLine.find("missing.bmp"), std::string::npos) << leftLine;
  EXPECT_EQ(leftLine.find("NOWHERE"), std::string::npos) << leftLine;
  const size_t edge = dot.find("  " + left + " -> e");
  ASSERT_NE(edge, std::string::npos) << dot;
  const std::string edgeLine = dot.substr(edge, dot.find('\n', edge) - edge);
  EXPECT_NE(edgeLine.find("[label=\"迷う\", color=red]"), std::string::npos) << edgeLine;
  const std::string node = edgeLine.substr(edgeLine.find("-> ") + 3, edgeLine.find(" [") - edgeLine.find("-> ") - 3);
  const size_t nodeAt = dot.find("  " + node + " [label=\"error: ");
  ASSERT_NE(nodeAt, std::string::npos) << dot;
  EXPECT_NE(dot.substr(nodeAt, dot.find('\n', nodeAt) - nodeAt).find("NOWHERE"), std::string::npos) << dot;
  EXPECT_EQ(dot.find("  " + left + " -> " + left + " [label=\"迷う\"]"), std::string::npos) << dot;
}

TEST(ExploreRun, SharedMiddleIsPlayedOnceForAThousandPaths) {
  const SExploreReport report = Explore(kGames + "/chain");
  EXPECT_FALSE(ReportHasErrors(report));
  EXPECT_FALSE(report.stateLimitReached);
  ASSERT_EQ(report.endings.size(), 1u);
  EXPECT_EQ(report.endings[0].path.size(), 10u);
  EXPECT_TRUE(std::all_of(report.reached.begin(), report.reached.end(), [](bool r) { return r; }));
  // A few waits a choice (the choice, its two ways, the middle; the button last pressed tells
  // two of them apart until the next choice) and the end, not one for each of the 1024 paths.
  EXPECT_LT(report.statesExplored, 100);
}

TEST(ExploreRun, MaxStatesStopsTheExplorationAndSaysSo) {
  SExploreOptions options;
  options.maxStates = 5;
  const SExploreReport report = Explore(kGames + "/chain", options);
  EXPECT_TRUE(report.stateLimitReached);
  EXPECT_EQ(report.statesExplored, 5);
  EXPECT_TRUE(report.endings.empty());
  EXPECT_NE(FormatReportSummary(report).find("--max-states 5"), std::string::npos);
}

// Depth first finds what breadth first finds, in another order: the same states, lines,
// endings and problems.
TEST(ExploreRun, BothOrdersFindTheSame) {
  for (const char* game : {"/faults", "/chain", "/named"}) {
    SExploreOptions depth;
    depth.depthFirst = true;
    const SExploreReport a = Explore(kGames + game), b = Explore(kGames + game, depth);
    EXPECT_EQ(a.statesExplored, b.statesExplored) << game;
    EXPECT_EQ(a.reached, b.reached) << game;
    auto ends = [](const SExploreReport& r) {
      std::set<std::pair<SScene, std::string>> out;
      for (const SEnding& e : r.endings) out.insert({e.scene, e.how});
      return out;
    };
    auto problems = [](const SExploreReport& r) {
      std::set<std::pair<int, std::string>> out;
      for (const SProblem& p : r.problems) out.insert({int(p.kind), p.message});
      return out;
    };
    EXPECT_EQ(ends(a), ends(b)) << game;
    EXPECT_EQ(problems(a), problems(b)) << game;
  }
}

// Sixteen choices in a row, every answer kept, take far more than the bound of states: breadth
// first plays the first choices widely until the branches still open outnumber the states left,
// then the newest first, so that it still reaches the ending and says where it cut; depth first
// plays the first path to its end at once. A tight memory bound stops breadth first and says so.
TEST(ExploreRun, DepthFirstReachesTheEndOfADeepGameAndMemoryBoundsBreadthFirst) {
  SExploreOptions breadth;
  breadth.maxStates = 2000;
  const SExploreReport wide = Explore(kGames + "/choices16", breadth);
  EXPECT_TRUE(wide.stateLimitReached);
  ASSERT_EQ(wide.endings.size(), 1u);
  EXPECT_EQ(wide.endings[0].path.size(), 16u);
  // About five states a choice: breadth first had played every path of the first seven choices.
  EXPECT_GT(wide.deepenedAt, 1000);
  EXPECT_LT(wide.deepenedAt, 2000);
  ASSERT_FALSE(wide.cut.empty());
  int64_t cutBranches = 0;
  for (const SCutBranches& cut : wide.cut) {
    cutBranches += cut.branches;
    EXPECT_EQ(cut.scene.label.substr(0, 1), "Q") << cut.scene.label;  // options of a choice
    ASSERT_FALSE(cut.path.empty());
    EXPECT_EQ(cut.path.size(), size_t(std::stoi(cut.scene.label.substr(1)))) << cut.scene.label;
  }
  EXPECT_GT(cutBranches, 100);
  const std::string wideJson = FormatReportJson(wide);
  EXPECT_NE(wideJson.find("\"deepenedAt\": " + std::to_string(wide.deepenedAt)), std::string::npos);
  EXPECT_NE(wideJson.find("\"cut\": ["), std::string::npos);
  EXPECT_NE(FormatReportSummary(wide).find("not played: "), std::string::npos);

  SExploreOptions depth = breadth;
  depth.depthFirst = true;
  const SExploreReport deep = Explore(kGames + "/choices16", depth);
  EXPECT_TRUE(deep.stateLimitReached);
  ASSERT_EQ(deep.endings.size(), 1u);
  EXPECT_EQ(deep.endings[0].how, "END");
  ASSERT_EQ(deep.endings[0].path.size(), 16u);
  EXPECT_EQ(deep.endings[0].path.front(), "1番目の東");  // the options in the order offered
  EXPECT_EQ(deep.endings[0].path.back(), "16番目の東");

  SExploreOptions tight;
  tight.maxMemoryMb = 1;
  const SExploreReport bounded = Explore(kGames + "/choices16", tight);
  EXPECT_TRUE(bounded.memoryLimitReached);
  EXPECT_FALSE(bounded.stateLimitReached);
  EXPECT_GT(bounded.statesExplored, 100);
  EXPECT_LT(bounded.statesExplored, 20000);
  EXPECT_GT(bounded.deepenedAt, 0);
  EXPECT_EQ(bounded.endings.size(), 1u);
  EXPECT_NE(FormatReportSummary(bounded).find("--max-memory 1 MB"), std::string::npos);
  const std::string json = FormatReportJson(bounded);
  EXPECT_NE(json.find("\"memoryLimitReached\": true"), std::string::npos);
  EXPECT_NE(json.find("\"maxMemory\": 1"), std::string::npos);
  // A report the bound did not stop says nothing of it, as reports always were.
  EXPECT_EQ(wideJson.find("memoryLimitReached"), std::string::npos);
  const SExploreReport whole = Explore(kGames + "/chain");
  EXPECT_EQ(whole.deepenedAt, 0);
  for (const char* key : {"memoryLimitReached", "deepenedAt", "\"cut\""})
    EXPECT_EQ(FormatReportJson(whole).find(key), std::string::npos) << key;
  EXPECT_EQ(FormatReportSummary(whole).find("not played"), std::string::npos);
}

TEST(ExploreRun, WatchdogsStopALoopWithoutAWaitAndABranchWithoutLines) {
  SExploreOptions options;
  options.commandsWithoutWait = 50;
  const SExploreReport loop = Explore(kGames + "/faults", options);
  const SProblem* stop = FindProblem(loop, EProblemKind::Watchdog, "50 commands ran without a wait");
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->path, ChoicePath{"回り道"});

  // The choices fade in for longer than three ticks: the branch ends before it reaches them.
  SExploreOptions quiet;
  quiet.quietTicks = 3;
  const SExploreReport stuck = Explore(kGames + "/faults", quiet);
  const SProblem* ticks = FindProblem(stuck, EProblemKind::Watchdog, "3 ticks without a new line");
  ASSERT_NE(ticks, nullptr);
  EXPECT_TRUE(ticks->path.empty());
  EXPECT_EQ(stuck.problems.size(), 1u);
}

// A jump through a line of a megabyte takes milliseconds: the count of 100000 commands would
// take minutes, the time bound ends the branch.
TEST(ExploreRun, TheTimeBoundStopsALoopOfSlowCommands) {
  char pattern[] = "/tmp/velmora-explore-slow-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  fs::create_directories(dir / "scx");
  std::ofstream(dir / "scx" / "init_system.scx", std::ios::binary)
      << "/WAIT\r\n#L\r\n/JUMP @L ;" << std::string(1 << 20, 'x') << "\r\n";
  SExploreOptions options;
  options.secondsWithoutWait = 0.3;
  const auto start = std::chrono::steady_clock::now();
  const SExploreReport report = Explore(dir.string(), options);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  const SProblem* stop = FindProblem(report, EProblemKind::Watchdog, "the script ran 0.3 s without a wait");
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->line, 3);
  fs::remove_all(dir);
}

// The line that shows the text fits its window with the dialog's own text (or none typed into
// the box) and overflows with a long --explore-name.
TEST(ExploreRun, NameDialogAndEntryBoxGetTheExploreName) {
  for (const char* game : {"/named", "/entry"}) {
    const SExploreReport opened = Explore(kGames + game);
    EXPECT_TRUE(opened.overflows.empty()) << game;
    ASSERT_EQ(opened.endings.size(), 1u) << game;
    EXPECT_TRUE(opened.reached[0]) << game;

    SExploreOptions options;
    options.nameGiven = true;
    options.name = "ながいなまえ";
    const SExploreReport named = Explore(kGames + game, options);
    ASSERT_EQ(named.overflows.size(), 1u) << game;
    EXPECT_EQ(named.overflows[0].textWidth, 9 * 22) << game;
    EXPECT_EQ(named.endings.size(), 1u) << game;
  }
}

// The command line: the summary, the report and the graph, and exit status 1 for errors.
int RunVelmora(const std::string& args) {
  const std::string command = std::string(VELMORA_BINARY_DIR) + "/velmora " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ExploreRun, CommandLineWritesReportAndGraphAndFailsOnErrors) {
  char pattern[] = "/tmp/velmora-explore-cli-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  const std::string report = (dir / "report.json").string(), graph = (dir / "story.dot").string();
  EXPECT_EQ(RunVelmora("--explore '" + kGames + "/faults' --report '" + report + "' --graph '" + graph + "'"), 1);
  EXPECT_NE(Read(report).find("\"errors\": true"), std::string::npos);
  EXPECT_NE(Read(graph).find("digraph story"), std::string::npos);
  EXPECT_EQ(RunVelmora("--explore '" + kGames + "/chain'"), 0);
  EXPECT_EQ(RunVelmora("--explore '" + dir.string() + "'"), 2);  // no scripts
  EXPECT_EQ(RunVelmora("--explore --max-states 0 '" + kGames + "/chain'"), 2);
  fs::remove_all(dir);
}

// The explorer clicks a wait as a player does: the click ends auto-read before the script goes
// on, so the line the script shows after it is the one a headless run with a click shows.
TEST(ExploreRun, AClickEndsAutoReadAsAPlayersClickDoes) {
  const std::string game = kGames + "/automode";
  const SExploreReport report = Explore(game);
  const int32_t clicked = LineOf(report, 3), byItself = LineOf(report, 2);
  ASSERT_GE(clicked, 0);
  ASSERT_GE(byItself, 0);
  EXPECT_TRUE(report.reached[size_t(clicked)]);
  EXPECT_FALSE(report.reached[size_t(byItself)]);

  char pattern[] = "/tmp/velmora-explore-click-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  fs::copy(game, dir / "game", fs::copy_options::recursive);
  std::ofstream(dir / "drive.txt") << "tick 10\nclick 400 300\ntick 10\n";
  const std::string dump = (dir / "dump.json").string();
  EXPECT_EQ(RunVelmora("--headless --drive '" + (dir / "drive.txt").string() + "' --dump '" + dump + "' '" +
                       (dir / "game").string() + "'"),
            0);
  const std::string state = Read(dump);
  EXPECT_NE(state.find("クリックで自動読みが止まった。"), std::string::npos) << state;
  EXPECT_EQ(state.find("自動のまま次の行へ。"), std::string::npos);
  fs::remove_all(dir);
}

// The order and the memory bound, as given on the command line and by default.
TEST(ExploreRun, CommandLineOrderAndMemory) {
  const struct {
    std::vector<std::string> args;
    bool depthFirst;
    long long maxMemoryMb;
  } cases[] = {
      {{"--explore", "g"}, false, 1024},
      {{"--explore", "g", "--explore-order", "depth", "--max-memory", "64"}, true, 64},
      {{"--explore", "g", "--explore-order", "breadth"}, false, 1024},
  };
  for (const auto& c : cases) {
    std::vector<char*> argv{const_cast<char*>("velmora")};
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    SShellOptions o;
    std::string error;
    ASSERT_EQ(ParseCommandLine(int(argv.size()), argv.data(), o, error), CommandLineExplore) << error;
    EXPECT_EQ(o.exploreDepthFirst, c.depthFirst);
    EXPECT_EQ(o.maxMemoryMb, c.maxMemoryMb);
  }
}

TEST(ExploreRun, CommandLineOptions) {
  struct SCase {
    std::vector<std::string> args;
    ECommandLineResult result;
  };
  const SCase cases[] = {
      {{"--explore", "g", "--report", "r.json", "--graph", "s.svg", "--explore-name", "蒼", "--explore-ticks", "7",
        "--max-states", "9", "--max-run-time", "2.5"},
       CommandLineExplore},
      {{"--explore", "g", "--max-run-time", "-1"}, CommandLineError},
      {{"--explore", "g", "--max-run-time", "soon"}, CommandLineError},
      {{"--explore"}, CommandLineError},
      {{"--explore", "g", "--lint"}, CommandLineError},
      {{"--explore", "g", "--max-states", "0"}, CommandLineError},
      {{"--explore", "g", "--explore-ticks", "x"}, CommandLineError},
      {{"--explore", "g", "--report"}, CommandLineError},
      {{"--report", "r.json", "g"}, CommandLineError},
      {{"--explore", "g", "--explore-order", "sideways"}, CommandLineError},
      {{"--explore", "g", "--explore-order"}, CommandLineError},
      {{"--explore", "g", "--max-memory", "0"}, CommandLineError},
      {{"--explore", "g", "--max-memory", "12MB"}, CommandLineError},
  };
  for (const SCase& c : cases) {
    std::vector<char*> argv{const_cast<char*>("velmora")};
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    SShellOptions o;
    std::string error;
    EXPECT_EQ(ParseCommandLine(int(argv.size()), argv.data(), o, error), c.result) << c.args.size() << " " << error;
    if (c.result == CommandLineExplore) {
      EXPECT_EQ(o.gameDir, "g");
      EXPECT_EQ(o.reportFile, "r.json");
      EXPECT_EQ(o.graphFile, "s.svg");
      EXPECT_TRUE(o.exploreNameGiven);
      EXPECT_EQ(o.exploreName, "蒼");
      EXPECT_EQ(o.exploreTicks, 7);
      EXPECT_EQ(o.maxStates, 9);
      EXPECT_EQ(o.maxRunSeconds, 2.5);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

// Every file of a folder with its size and time, to see that nothing was written.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> Listing(const fs::path& dir) {
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> out;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) out[entry.path().string()] = {entry.file_size(), entry.last_write_time()};
  return out;
}

TEST(ExploreRun, SampleGameReachesEveryLineAndIsLeftAsItWas) {
  if (!fs::exists(kSample + "/scx.arc")) GTEST_SKIP() << "the sample game is not built";
  const auto before = Listing(kSample);
  SExploreOptions options;
  options.nameGiven = true;
  options.name = "蒼";
  const SExploreReport report = Explore(kSample, options);
  EXPECT_EQ(Listing(kSample), before);
  EXPECT_FALSE(ReportHasErrors(report)) << FormatReportSummary(report);
  EXPECT_TRUE(std::all_of(report.reached.begin(), report.reached.end(), [](bool r) { return r; }))
      << FormatReportSummary(report);
  ASSERT_EQ(report.endings.size(), 1u);
  EXPECT_EQ(report.endings[0].how, "EXIT");
  EXPECT_EQ(report.endings[0].path, (ChoicePath{"終了", "はい"}));
}

}  // namespace
