#pragma once
// The program's own modules: parts loaded at run time, the first time they are needed, so that
// the libraries they link (FFmpeg's) are mapped only in a run that uses them. A module is looked
// for next to the executable, then in the program's folder under the installation's library
// folder, then by its bare name (the library path of the build tree's tests and benchmarks).

#include <cstdint>
#include <string>

// The address of the named entry function of module fileName ("velmora-movie.so"); null, with
// why set, when the module cannot be found or loaded or has no such entry.
void* FindModuleEntry(const char* fileName, const char* entry, std::string* why);

// Calls the module's entry, a function without arguments that returns a table whose first
// member is a uint32_t version, and returns the table when its version is the one given.
// Otherwise null, said on stderr as "velmora: <consequence>: <why>".
const void* LoadModuleTable(const char* fileName, const char* entry, uint32_t version, const char* consequence);
