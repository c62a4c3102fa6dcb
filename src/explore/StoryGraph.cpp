/*
 * Turns an exploration report into a Graphviz drawing. FormatStoryGraphDot first gathers every
 * scene named by edges, endings and problems, then numbers them, and only then writes nodes and
 * edges, since the edges refer to those numbers. WriteStoryGraph saves that text directly or, for
 * an .svg path, saves it beside the picture and has RenderStoryGraphSvg run the drawing program on
 * it.
 */
#include "explore/StoryGraph.h"

#include <cstring>
#include <map>
#include <set>

#include "platform/Process.h"

namespace {

// A double-quoted dot string.
std::string Quoted(const std::string& text) {
  // Backslashes and quotes gain a backslash, so "scx\a.scx" is written with two. A line feed
  // becomes the two characters \n, which dot reads as a line break in a label.
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

bool EndsWith(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  // The length test comes first, as the subtraction would wrap for a text shorter than the suffix.
  // Case matters: a path ending in ".SVG" does not match ".svg".
  return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

}  // namespace

std::string FormatStoryGraphDot(const SExploreReport& report) {
  std::map<SScene, int> ids;
  std::map<SScene, std::set<std::string>> endings;
  std::map<SScene, std::set<std::string>> errors;
  // An error right after an option, still in the scene of the choice, hangs off that option:
  // its own red node, reached by the option's edge, which then needs no loop back to the scene.
  std::map<std::pair<SScene, std::string>, std::set<std::string>> optionErrors;
  for (const SSceneEdge& edge : report.edges) {
    // The 0 is a placeholder; emplace leaves a scene that is already present alone.
    ids.emplace(edge.from, 0);
    ids.emplace(edge.to, 0);
  }
  for (const SEnding& ending : report.endings) {
    ids.emplace(ending.scene, 0);
    endings[ending.scene].insert(ending.how);
  }
  for (const SProblem& problem : report.problems) {
    ids.emplace(problem.scene, 0);
    if (problem.option.empty())
      errors[problem.scene].insert(problem.message);
    else
      optionErrors[{problem.scene, problem.option}].insert(problem.message);
  }
  int next = 0;
  // Numbering waits until the map is complete, so the ids follow scene order rather than the order
  // of discovery.
  for (auto& [scene, id] : ids) id = next++;

  std::string out = "digraph story {\n  rankdir=TB;\n  node [shape=box, style=rounded];\n";
  for (const auto& [scene, id] : ids) {
    std::string label = scene.file + (scene.label.empty() ? "" : "\n#" + scene.label);
    std::string attributes;
    if (auto it = endings.find(scene); it != endings.end()) {
      for (const std::string& how : it->second) label += "\n" + how;
      attributes += ", peripheries=2, color=darkgreen";
    }
    if (auto it = errors.find(scene); it != errors.end()) {
      for (const std::string& message : it->second) label += "\nerror: " + message;
      attributes += ", color=red, fontcolor=red";
    }
    out += "  n" + std::to_string(id) + " [label=" + Quoted(label) + attributes + "];\n";
  }
  // Error nodes count as e0, e1 and so on, apart from the scenes' n0, n1, so the names cannot
  // collide.
  int errorNode = 0;
  for (const auto& [where, messages] : optionErrors) {
    std::string label;
    for (const std::string& message : messages) label += (label.empty() ? "error: " : "\nerror: ") + message;
    const std::string node = "e" + std::to_string(errorNode++);
    out += "  " + node + " [label=" + Quoted(label) + ", color=red, fontcolor=red];\n";
    // The lookup finds an existing id, because every problem's scene was entered in the first
    // pass.
    out += "  n" + std::to_string(ids[where.first]) + " -> " + node + " [label=" + Quoted(where.second) +
           ", color=red];\n";
  }
  for (const SSceneEdge& edge : report.edges) {
    if (edge.from == edge.to && optionErrors.count({edge.from, edge.option})) continue;
    out += "  n" + std::to_string(ids[edge.from]) + " -> n" + std::to_string(ids[edge.to]);
    // A move between scenes without a choice has no option text and is drawn dashed.
    out += edge.option.empty() ? " [style=dashed]" : " [label=" + Quoted(edge.option) + "]";
    out += ";\n";
  }
  return out + "}\n";
}

bool RenderStoryGraphSvg(const std::string& dotPath, const std::string& svgPath, std::string* why,
                         const char* dotProgram) {
  bool notFound = false;
  const int status = RunProgramAndWait({dotProgram, "-Tsvg", "-o", svgPath, dotPath}, &notFound);
  // A negative status means the program could not be run; a positive one means it ran and reported
  // failure.
  if (status < 0) {
    *why = notFound ? std::string("Graphviz's ") + dotProgram +
                          " program was not found: install graphviz (scripts/deps.sh) to draw " + svgPath
                    : std::string("cannot run ") + dotProgram;
    return false;
  }
  if (status != 0) {
    *why = std::string(dotProgram) + " failed to draw " + svgPath;
    return false;
  }
  return true;
}

bool WriteStoryGraph(const SExploreReport& report, const std::string& path, std::string* why) {
  const std::string dot = FormatStoryGraphDot(report);
  if (!EndsWith(path, ".svg")) return WriteTextFile(path, dot, why);
  // Drops the four characters of ".svg", so "story.svg" is drawn from "story.dot". Drawing starts
  // only if that file was written, and it stays there afterwards.
  const std::string dotPath = path.substr(0, path.size() - 4) + ".dot";
  return WriteTextFile(dotPath, dot, why) && RenderStoryGraphSvg(dotPath, path, why);
}
