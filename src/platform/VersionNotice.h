#pragma once
// What --version prints below "PROGRAM VERSION": the copyright and the licence in two lines.

inline constexpr char kVersionNotice[] =
    "Copyright (c) 2026 the velmora developers.\n"
    "MIT License: free to use, copy, change and share, with no warranty (see LICENSE).\n";
