#pragma once
// The picture of a story: scenes (script file and label) as nodes, choices as edges labelled
// with the option text, endings (double outline) and errors (red) marked. Written as Graphviz
// .dot text, and drawn to .svg by Graphviz's dot program.

#include <string>

#include "explore/ExploreReport.h"

// The .dot text; nodes in scene order, edges in the report's order.
std::string FormatStoryGraphDot(const SExploreReport& report);

// Runs `dot -Tsvg -o svgPath dotPath` without a shell (dotProgram: the program's name, looked
// up on PATH, or a path). False with why set when it cannot be run or fails; a missing dot
// program names the package to install.
bool RenderStoryGraphSvg(const std::string& dotPath, const std::string& svgPath, std::string* why,
                         const char* dotProgram = "dot");

// Writes the graph to path: .dot text, or .svg drawn through a .dot file beside it.
bool WriteStoryGraph(const SExploreReport& report, const std::string& path, std::string* why);
