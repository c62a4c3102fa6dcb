#pragma once
// What the process starts with, in UTF-8 on every platform: its arguments and its current
// directory (Windows hands a program both in the ANSI code page otherwise, which loses every
// character outside it).

#include <string>
#include <vector>

// Windows: a window program started from a console (cmd, PowerShell) writes its stdout and stderr
// there, unless they were redirected already. Nothing elsewhere.
void AttachParentConsole();

// Windows: what the program writes to stdout and stderr reaches a console through WriteConsoleW,
// so that every character shows whatever the console's code page; files and pipes get the UTF-8
// bytes as they are. Nothing elsewhere. Called once at start, after AttachParentConsole.
void WriteConsoleAsText();
// Windows: waits (a moment at most) until what was written has reached the console; for an exit
// that does not return from main. Nothing elsewhere.
void FlushConsoleText();

// The arguments, the program name first. On Windows they are read again from the wide command
// line; elsewhere they are argv as given.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

std::string CurrentDirectory();  // "." when it cannot be read
// The folder holding the running program's file (UTF-8, absolute); empty when it is not known.
std::string ExecutableFolder();
bool ChangeDirectory(const std::string& path);
// "/x" on POSIX; "C:\x", "C:/x", "\\server\share" and "\x" on Windows.
bool IsAbsolutePath(const std::string& path);
