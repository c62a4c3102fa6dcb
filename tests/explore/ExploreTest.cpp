// The static half of the explorer: the catalogue of a small game's message lines, the report
// writers and the story graph, on hand-built inputs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "explore/ExploreReport.h"
#include "explore/MessageCatalogue.h"
#include "explore/StoryGraph.h"
#include "explore/TextFit.h"
#include "layers/Layer.h"
#include "layers/MessageWindow.h"
#include "platform/Sjis.h"

namespace {

namespace fs = std::filesystem;

// Each test gets an empty folder of its own in dir, deleted afterwards, so files written by one
// test can't be seen by another.
class ExploreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmora-explore-XXXXXX";
    // mkdtemp replaces the six X's in place, which is why pattern is a writable array and not a
    // pointer to a literal.
    dir = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Writes a script given in UTF-8 as the engine reads it: Shift-JIS, CR LF.
  void Script(const std::string& name, const std::string& utf8) {
    std::string text;
    // Works on bytes, before the conversion. This can't cut a character apart, because in UTF-8
    // the line feed byte never occurs inside a longer sequence.
    for (char c : utf8) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string sjis;
    // A failed ASSERT leaves only this helper: the calling test is marked as failed but runs on
    // without the script.
    ASSERT_TRUE(TryUtf8ToSjis(text, sjis));
    fs::create_directories((fs::path(dir) / name).parent_path());
    // Binary mode keeps the bytes as converted. The temporary stream closes at the end of the
    // statement, so the file is complete before the catalogue reads it.
    std::ofstream(fs::path(dir) / name, std::ios::binary) << sjis;
  }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string dir;
};

TEST_F(ExploreTest, CatalogueHoldsEveryMessageLineAsTheInterpreterReadsIt) {
  Script("scx/init_system.scx",
         "; start\n"
         "#start\n"
         "/MES [1] \"voice\\00001.ogg\" 'はなこ' こんにちは。\n"
         "/MESWAIT\n"
         "/MES [$n+1] 二行の\n"
         "\n"
         "台詞。\n"
         "/JUMP \"scx\\b.scx\"\n");
  Script("scx/b.scx", "/MES ナレーション/MESWAIT\n/END\n");
  CMessageCatalogue catalogue;
  std::string why;
  ASSERT_TRUE(BuildMessageCatalogue(dir.c_str(), &catalogue, &why)) << why;
  // Scripts come sorted by name, not in the order they were written, as paths below dir with
  // backslashes. The lines follow the same order, so b.scx's narration is lines[0].
  EXPECT_EQ(catalogue.scripts, std::vector<std::string>({"scx\\b.scx", "scx\\init_system.scx"}));
  ASSERT_EQ(catalogue.lines.size(), 3u);
  const SMessageLine& narration = catalogue.lines[0];
  EXPECT_EQ(narration.file, "scx\\b.scx");
  EXPECT_EQ(narration.line, 1);
  EXPECT_EQ(narration.number, -1);
  EXPECT_EQ(narration.text, "ナレーション");
  const SMessageLine& first = catalogue.lines[1];
  EXPECT_EQ(first.line, 3);
  EXPECT_EQ(first.command, 0);
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(first.speaker, "はなこ");
  EXPECT_EQ(first.voice, "voice\\00001.ogg");
  EXPECT_EQ(first.text, "こんにちは。");
  const SMessageLine& computed = catalogue.lines[2];
  EXPECT_EQ(computed.line, 5);
  EXPECT_EQ(computed.command, 2);
  // An expression has no fixed value until the script runs, so number is -1, as for a message
  // without one, and numberExpression keeps the source text.
  EXPECT_EQ(computed.number, -1);
  EXPECT_EQ(computed.numberExpression, "$n+1");
  EXPECT_EQ(computed.text, "二行の\n\n台詞。");  // an empty line between gives two line feeds
  // The driver finds lines by the frame's file name, in any case and with either slash.
  EXPECT_EQ(catalogue.Find("SCX/Init_System.scx", 2), 2);
  // Find takes a command's index in its file and returns an index into lines. Both are 2 above
  // only because b.scx's narration comes first in the catalogue while /MESWAIT takes no place in
  // it.
  EXPECT_EQ(catalogue.Find("scx\\init_system.scx", 1), -1);  // MESWAIT is no message line

  const std::string empty = dir + "/empty";
  fs::create_directories(empty);
  CMessageCatalogue none;
  EXPECT_FALSE(BuildMessageCatalogue(empty.c_str(), &none, &why));
  EXPECT_EQ(why, "no scripts in " + empty);
}

// A report with one of everything, as a driver would fill it.
SExploreReport SampleReport() {
  SExploreReport report;
  report.game = "game";
  report.statesExplored = 7;
  report.maxStates = 100;
  report.catalogue.scripts = {"scx\\a.scx"};
  report.catalogue.Add({"scx\\a.scx", 3, 0, 1, "", "はなこ", "voice\\00001.ogg", "こんにちは"});
  report.catalogue.Add({"scx\\a.scx", 9, 4, 2, "", "", "", "a \"quoted\"\nline"});
  report.catalogue.Add({"scx\\a.scx", 12, 6, 3, "", "", "", "never read"});
  report.reached = {true, true, false};
  const SScene start{"scx\\a.scx", "START"}, left{"scx\\a.scx", "LEFT"}, right{"scx\\a.scx", "RIGHT"};
  report.endings.push_back({left, "END", {"左へ"}, 120});
  report.problems.push_back({EProblemKind::MessageBox, "bg\\missing.bmp", right, 15, {"右へ"}, ""});
  // The number is an index into the catalogue's lines, here the one with a voice. The empty list
  // of choices is printed as "(no choice)" in the summary.
  report.missingVoices.push_back({0, {}});
  report.overflows.push_back({1, 9, {10, 20, 310, 80}, 420, 3, 2});
  report.edges = {{start, left, "左へ"}, {start, right, "右へ"}, {left, start, ""}};
  return report;
}

TEST(ExploreReport, JsonIsCompleteEscapedAndDeterministic) {
  const SExploreReport report = SampleReport();
  const std::string json = FormatReportJson(report);
  EXPECT_EQ(json, FormatReportJson(SampleReport()));  // the same input gives the same bytes
  for (const char* part : {"\"states\": 7", "\"stateLimitReached\": false", "\"errors\": true",
                           "\"how\": \"END\"", "\"ticks\": 120", "\"choices\": [\"左へ\"]", "\"linesTotal\": 3",
                           "\"linesReached\": 2", "\"text\": \"a \\\"quoted\\\"\\nline\"", "\"kind\": \"messageBox\"",
                           "\"message\": \"bg\\\\missing.bmp\"", "\"voice\": \"voice\\\\00001.ogg\"",
                           "\"layer\": 9", "\"textWidth\": 420", "\"linesThatFit\": 2"})
    EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
  EXPECT_EQ(json.back(), '\n');
  // Each catalogue line appears once, with whether it was reached, in catalogue order.
  const size_t never = json.find("\"text\": \"never read\"");
  ASSERT_NE(never, std::string::npos);
  // The search starts at the text because "reached" follows it within an entry. The 17 characters
  // include the line feed right after false, so a trailing comma would fail the test.
  EXPECT_EQ(json.compare(json.find("\"reached\"", never), 17, "\"reached\": false\n"), 0) << json.substr(never);

  SExploreReport clean;
  clean.game = "g";
  EXPECT_FALSE(ReportHasErrors(clean));
  EXPECT_EQ(FormatReportJson(clean),
            "{\n  \"game\": \"g\",\n  \"states\": 0,\n  \"maxStates\": 0,\n  \"stateLimitReached\": false,\n"
            "  \"errors\": false,\n  \"endings\": [],\n  \"linesTotal\": 0,\n  \"linesReached\": 0,\n"
            "  \"lines\": [],\n  \"problems\": [],\n  \"missingVoices\": [],\n  \"overflows\": []\n}\n");
}

TEST(ExploreReport, SummaryNamesEndingsUnreachedLinesAndErrors) {
  SExploreReport report = SampleReport();
  report.stateLimitReached = true;
  const std::string summary = FormatReportSummary(report);
  // The three errors are the problem, the missing voice and the overflow. Neither the unreached
  // line nor the state limit adds to the count.
  EXPECT_EQ(summary,
            "game: 7 states explored (stopped at --max-states 100: not every branch was played)\n"
            "1 ending\n"
            "  END in scx\\a.scx #LEFT after 120 ticks: 「左へ」\n"
            "lines: 2 of 3 reached; not reached:\n"
            "  scx\\a.scx:12 [MES 3] never read\n"
            "error: scx\\a.scx #RIGHT:15: message box: bg\\missing.bmp; after 「右へ」\n"
            "error: voice missing: voice\\00001.ogg for scx\\a.scx:3 [MES 1] はなこ: こんにちは; after (no choice)\n"
            "error: text does not fit layer 9's area {10,20,310,80} (420 pixels wide, 3 lines, 2 fit): "
            "scx\\a.scx:9 [MES 2] a \"quoted\" line\n"
            "3 errors\n");
}

TEST_F(ExploreTest, StoryGraphMarksEndingsAndErrorsAndDrawsThroughDot) {
  const SExploreReport report = SampleReport();
  // Nodes are numbered in sorted scene order (LEFT, RIGHT, START) although the first edge begins
  // at START; the edges keep the report's order. A script's backslash is doubled so that dot
  // doesn't take it for an escape such as its line break \n.
  EXPECT_EQ(FormatStoryGraphDot(report),
            "digraph story {\n  rankdir=TB;\n  node [shape=box, style=rounded];\n"
            "  n0 [label=\"scx\\\\a.scx\\n#LEFT\\nEND\", peripheries=2, color=darkgreen];\n"
            "  n1 [label=\"scx\\\\a.scx\\n#RIGHT\\nerror: bg\\\\missing.bmp\", color=red, fontcolor=red];\n"
            "  n2 [label=\"scx\\\\a.scx\\n#START\"];\n"
            "  n2 -> n0 [label=\"左へ\"];\n"
            "  n2 -> n1 [label=\"右へ\"];\n"
            "  n0 -> n2 [style=dashed];\n"
            "}\n");
  std::string why;
  const std::string dot = dir + "/story.dot", svg = dir + "/story.svg";
  // The extension chooses the output: .dot gets the text itself, while .svg is drawn by Graphviz,
  // which must be installed for this test to pass.
  ASSERT_TRUE(WriteStoryGraph(report, dot, &why)) << why;
  EXPECT_EQ(Read(dot), FormatStoryGraphDot(report));
  ASSERT_TRUE(WriteStoryGraph(report, svg, &why)) << why;
  const std::string picture = Read(svg);
  EXPECT_NE(picture.find("<svg"), std::string::npos);
  EXPECT_NE(picture.find("右へ"), std::string::npos);  // the option texts label the edges

  // The last argument names the program to run, so the not-found message can be tested on a
  // machine that has dot.
  EXPECT_FALSE(RenderStoryGraphSvg(dot, dir + "/none.svg", &why, "velmora-no-such-dot"));
  EXPECT_EQ(why, "Graphviz's velmora-no-such-dot program was not found: install graphviz (scripts/deps.sh) to draw " +
                     dir + "/none.svg");
  EXPECT_FALSE(fs::exists(dir + "/none.svg"));
  // dot itself refusing the input is reported too.
  std::ofstream(dir + "/bad.dot") << "digraph {";
  EXPECT_FALSE(RenderStoryGraphSvg(dir + "/bad.dot", dir + "/bad.svg", &why));
  EXPECT_EQ(why, "dot failed to draw " + dir + "/bad.svg");
}

// The text area is SETTEXTAREA's box: 110 x 46 at size 22 holds 5 full-width characters a line
// (half-width ones count half) and 2 lines (22 + 2 + 22).
TEST(ExploreTextFit, WidthAndLinesAgainstTheTextArea) {
  CLayer layer(kLayerMesWin);
  const int32_t box[4] = {10, 20, 120, 66};
  MakeTextSurface(&layer, box);
  layer.style.size = 22;
  struct SCase {
    const char* utf8;
    bool overflows;
    int32_t width, lines;
  };
  // Six characters make 6 * 22 = 132 > 110, and three lines need 3 * 22 + 2 * 2 = 70 > 46. The
  // nine half-width letters make 8 * 11 + 22 = 110, which still fits, since a width equal to the
  // area's is no overflow. An empty text counts as no lines, not one.
  const SCase cases[] = {
      {"あいうえお", false, 110, 1},
      {"あいうえおか", true, 132, 1},
      {"あいうえお\nかきくけこ", false, 110, 2},
      {"あ\nい\nう", true, 22, 3},
      {"abcdefghi", false, 110, 1},  // each advances 11, the last one is measured whole
      {"", false, 0, 0},
  };
  for (const SCase& c : cases) {
    std::string sjis;
    ASSERT_TRUE(TryUtf8ToSjis(c.utf8, sjis));
    SOverflow o;
    // With a text area, o is filled whatever the result, so the measurements of a text that fits
    // can be read too.
    EXPECT_EQ(TextOverflows(layer, sjis, &o), c.overflows) << c.utf8;
    EXPECT_EQ(o.textWidth, c.width) << c.utf8;
    EXPECT_EQ(o.textLines, c.lines) << c.utf8;
    EXPECT_EQ(o.linesThatFit, 2);
    EXPECT_EQ(o.layer, kLayerMesWin);
    EXPECT_EQ(o.area.left, 10);
    EXPECT_EQ(o.area.top, 20);
    EXPECT_EQ(o.area.right, 120);
    EXPECT_EQ(o.area.bottom, 66);
  }
  // Without a text area there is nothing to overflow.
  CLayer bare(kLayerMesWin);
  SOverflow o;
  EXPECT_FALSE(TextOverflows(bare, "\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0", &o));
}

}  // namespace
