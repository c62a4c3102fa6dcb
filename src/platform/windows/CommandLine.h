#pragma once
// Command lines for CreateProcessW (internal to platform/windows).

#include <string>

// One argument as the C runtime's parser (and CommandLineToArgvW) reads it back: quoted when it
// holds a blank or a quote (or is empty), a quote escaped, the backslashes before a quote doubled.
std::wstring QuoteArgument(const std::wstring& arg);
