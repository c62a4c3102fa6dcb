#pragma once
// The data files a command names literally (pictures, sounds by number or name, voices,
// movies, mask sets, bound scripts), looked up as the engine looks them up when it runs the
// command. Names taken from variables ($) and numbers computed at run time are not checked.

#include <functional>
#include <string>

#include "script/CommandParams.h"

class CGameScripts;
class CStringMap;

// Reports each named file of the parsed command (p, with the text of its brackets) that the
// engine would not find, one message each (names in UTF-8).
void CheckNamedFiles(const CommandParams& p, const std::string& bracket, const CStringMap& aliases,
                     const std::function<void(const std::string& message)>& report);

// The value of a bracket written as a plain decimal number; false for an expression or none.
bool LiteralNumber(const std::string& bracket, int32_t* value);
