#pragma once
// Lookup of data files: the mounted archives first (in slot order, only those whose prefix
// begins the name), then the disk.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// True when a mounted archive holds the name or the disk has it (no path macros here).
bool FileExists(const char* name);

// The file's contents in a new buffer (null and length 0 when nothing provides it). The name's
// path macros are expanded first; a loose file named with a leading '*' is decoded. limit is
// the longest a file of its kind can be: a longer archive entry or loose file is refused (null)
// before it is read.
std::unique_ptr<uint8_t[]> LoadFile(const char* name, uint32_t* outLength, uint32_t limit = UINT32_MAX);

// The name with its path macros expanded once, as LoadFile does first (unchanged without a hook).
// The image loading of layers expands a picture's name this way before it hands the result to
// LoadFile, which expands it once more: a macro whose value names another macro works there.
std::string ExpandFileName(const char* name);

// The engine object installs its path-macro expansion here while it exists; without a hook
// names pass unchanged. Returns the hook it replaces (an engine puts it back when it goes).
using PathMacroHook = std::function<std::string(const char* name)>;
PathMacroHook SetPathMacroHook(PathMacroHook hook);
