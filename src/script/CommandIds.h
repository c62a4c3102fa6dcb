#pragma once
// Ids of the script commands, made from their rows. The numbers are stored in saved games and
// scripts rely on them.

#include <cstdint>

#include "script/CommandRows.h"

#define VELMORA_COMMAND_ID(id, name, ...) kCmd##name = id,
#define VELMORA_COMMAND_COUNT(...) +1
#define VELMORA_COMMAND_SKIP(...)

enum CommandId : int32_t {
  VELMORA_COMMAND_ROWS(VELMORA_COMMAND_ID, VELMORA_COMMAND_SKIP)
  kCommandIdCount = 0 VELMORA_COMMAND_ROWS(VELMORA_COMMAND_COUNT, VELMORA_COMMAND_SKIP),
};

#undef VELMORA_COMMAND_ID
#undef VELMORA_COMMAND_COUNT
#undef VELMORA_COMMAND_SKIP
