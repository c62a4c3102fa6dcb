#pragma once
// Starting other programs (the script's SHELLEXEC) and ending the engine's own process.
// Programs are started with their arguments kept apart: no shell ever sees script text.

#include <functional>
#include <string>
#include <vector>

// Splits a Windows-style parameter line into arguments: blanks separate, double quotes group
// ("a b" is one argument), a backslash before a quote makes it literal.
std::vector<std::string> SplitParameters(const std::string& line);

// Opens a target the way the desktop does: an executable file is started with args, anything
// else (a document, a folder, a URL) is handed to the document opener ("xdg-open" unless set
// otherwise). With wait, returns only after the started program has ended. Paths are UTF-8.
// False when nothing could be started.
bool OpenTarget(const std::string& target, const std::vector<std::string>& args, bool wait);

// Runs a program found along PATH with its arguments and waits for it to end: its exit status,
// or -1 when it could not be started (notFound tells whether there was no such program).
int RunProgramAndWait(const std::vector<std::string>& argv, bool* notFound);

// The program that opens documents; empty restores "xdg-open".
void SetDocumentOpener(const std::string& program);

// Ends the process with the exit code. An installed exit handler runs first (the headless
// shell writes its dump there; tests throw from it to observe the exit without dying);
// if it returns, the process exits with the code as the handler left it (a dump that could not
// be written makes it 2).
[[noreturn]] void ExitProcess(int code);

void SetExitHandler(std::function<void(int& code)> handler);  // an empty function removes it
