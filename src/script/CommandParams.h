#pragma once
// The parameters of the command parsed last; every command handler reads them.

#include <cstdint>

struct CommandParams {
  int32_t commandId = -1;  // through CommandNames
  int32_t target1 = -1;    // the first <...> form
  int32_t target2 = -1;    // the second and any later <...> form
  int32_t number = -1;     // the [...] bracket expression
  bool numberGiven = false;  // a bracket was written (its value may be -1 too)
  char label[32] = {};     // @...
  char string[128] = {};   // "..."
  char string2[128] = {};  // '...'
  int32_t posX = -1;       // (...,...)
  int32_t posY = -1;
  int32_t box[4] = {};  // {...,...,...,...}
  char body[1024] = {};  // all text outside forms

  void Reset() { *this = CommandParams(); }
};
