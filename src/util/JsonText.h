#pragma once
// JSON string literals for the dumps and reports the engine writes: UTF-8 passes through;
// quotes, backslashes and control characters are escaped.

#include <string>

std::string JsonQuoted(const std::string& utf8);
