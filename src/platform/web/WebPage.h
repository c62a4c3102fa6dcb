#pragma once
// What the engine, running in a worker, tells the page and takes from it.

#include <string>

// Runs the calls the page has queued for this thread (input events among them).
void ProcessPageCalls();
// A file was written in one step (a save, the system data file, a screenshot): the page stores
// its persistent folders.
void TellPageFileWritten(const std::string& path);
// The story moved on past a wait: progress the page counts as unsaved until the next save.
void TellPageReadOn();
// A block of a game file could not be fetched: the page says that the server cannot be reached.
void TellPageFetchFailed(const std::string& url);
