#pragma once
// What the process starts with, in UTF-8 on every platform: its arguments and its current
// directory (Windows hands a program both in the ANSI code page otherwise, which loses every
// character outside it).

#include <string>
#include <vector>

// Windows: a window program started from a console (cmd, PowerShell) writes its stdout and stderr
// there, unless they were redirected already. Nothing elsewhere.
void AttachParentConsole();

// The arguments, the program name first. On Windows they are read again from the wide command
// line; elsewhere they are argv as given.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

std::string CurrentDirectory();  // "." when it cannot be read
bool ChangeDirectory(const std::string& path);
// "/x" on POSIX; "C:\x", "C:/x", "\\server\share" and "\x" on Windows.
bool IsAbsolutePath(const std::string& path);
