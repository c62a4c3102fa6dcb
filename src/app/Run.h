#pragma once
// The two ways the process runs: with the SDL window, or headless under a drive file.

#include <string>

#include "app/Shell.h"

class CReport;

enum ECommandLineResult {
  CommandLineRun,
  CommandLineVersion,
  CommandLineHelp,
  CommandLineLint,
  CommandLineExplore,
  CommandLineError,
};

// Reads the options; on a bad one CommandLineError with a message naming it.
ECommandLineResult ParseCommandLine(int argc, char** argv, SShellOptions& options,
                                    std::string& error);

// Each run tells through the process's sink (its engine is given it).
int RunHeadless(const SShellOptions& options, CReport& report);
int RunWindowed(const SShellOptions& options, CReport& report);
// --explore: the report, the summary and the graph of every branch; 1 when it holds an error.
int RunExplore(const SShellOptions& options, CReport& report);
