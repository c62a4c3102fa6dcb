#pragma once
// SIGINT and SIGTERM in the window build: they end the engine at once, without the quit
// question, through the same orderly shutdown as a confirmed quit. The handler only records the
// request; the message loop, the interpreter's periodic check and an open message box look at it.

// Installs the handlers (again after a back end may have put its own).
void InstallQuitSignals();
// True once SIGINT or SIGTERM arrived.
bool QuitSignalled();
