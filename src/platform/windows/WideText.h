#pragma once
// UTF-8 and UTF-16 for the wide-character Windows API (internal to platform/windows).

#include <string>
#include <string_view>

// A path or text for the wide API: read as UTF-8, or as code page 932 when it is no valid
// UTF-8 (a Shift-JIS name of a game that the path map passed on unconverted).
std::wstring WidenPath(std::string_view text);
std::string NarrowToUtf8(std::wstring_view text);
