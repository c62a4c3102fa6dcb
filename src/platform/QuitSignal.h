#pragma once
// SIGINT and SIGTERM in the window build: they end the engine at once, without the quit
// question, through the same orderly shutdown as a confirmed quit. The window run's stop signals
// (CStopSignals) only record the request here; the message loop, the interpreter's periodic
// check and an open message box look at it. A flag of the process: signals are the process's.

// Records the request; what a signal handler may do (it sets an atomic only).
void MarkQuitSignalled();
// True once SIGINT or SIGTERM arrived.
bool QuitSignalled();
