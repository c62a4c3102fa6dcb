#pragma once
// Mapping of engine file names (Shift-JIS, backslashes, Windows case rules) onto the disk.

#include <string>
#include <string_view>
#include <vector>

// '\' (and '/') separate components; each component is matched exactly first, then ignoring
// ASCII case, and a Shift-JIS component is also tried in its UTF-8 form. For a name that does
// not exist, the best path for creating it: existing directories as matched, the rest as given,
// converted to UTF-8 where it converts.
std::string MapPathToDisk(const char* name);
// The same for a name below folder, a disk path (UTF-8) taken as it is: it is no engine name, and
// its UTF-8 bytes are never split or matched as Shift-JIS.
std::string MapPathToDiskIn(const std::string& folder, const char* name);

// The components of an engine name, split at '\' and '/' but never inside a two-byte
// Shift-JIS character (whose second byte may be 0x5C). Empty components are dropped.
std::vector<std::string> SplitEngineName(std::string_view name);

// Equality ignoring ASCII case, byte by byte.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
