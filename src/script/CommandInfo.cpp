/*
 * Builds the table of command descriptions at compile time and looks rows up in it by id. Rows
 * expand into kRowsInTableOrder with their form openers packed into bits, ById checks them and
 * moves them to the slot of their id, and FindCommandInfo indexes the result. Because these tables
 * are constexpr, a throw reached on the way is a build error and not a runtime exception.
 */
#include "script/CommandInfo.h"

#include <array>
#include <cstddef>

#include "script/CommandIds.h"

namespace {

// The forms as the rows write them, as bits; a character that is no form's opener stops the build.
constexpr uint16_t FormsOf(const char* openers) {
  uint16_t forms = 0;
  for (const char* c = openers; *c; c++) {
    switch (*c) {
      // The first '<' sets kFormTarget, a later one kFormTarget2: "<<[" gives 1 | 2 | 4 = 7.
      case '<': forms |= (forms & kFormTarget) ? kFormTarget2 : kFormTarget; break;
      case '[': forms |= kFormNumber; break;
      case '@': forms |= kFormLabel; break;
      case '"': forms |= kFormString; break;
      case '\'': forms |= kFormString2; break;
      case '(': forms |= kFormPair; break;
      case '{': forms |= kFormBox; break;
      case '_': forms |= kFormBody; break;
      default: throw "a command row writes a form that does not exist";
    }
  }
  return forms;
}

constexpr SCommandInfo kRowsInTableOrder[] = {
#define VELMORA_COMMAND_INFO(id, name, keyword, forms, string, string2, bracket, explore) \
  {id, keyword, FormsOf(forms), string, string2, bracket, explore},
#define VELMORA_COMMAND_SKIP(...)
    VELMORA_COMMAND_ROWS(VELMORA_COMMAND_INFO, VELMORA_COMMAND_SKIP)
#undef VELMORA_COMMAND_INFO
#undef VELMORA_COMMAND_SKIP
};

// A form that names a file must be one the command reads.
constexpr bool NamesOnlyWhatItReads(const SCommandInfo& c) {
  return (c.string == kFileNone || c.Reads(kFormString)) && (c.string2 == kFileNone || c.Reads(kFormString2)) &&
         (c.bracket == kFileNone || c.Reads(kFormNumber)) &&
         (c.string != kFileScriptOfLabel || c.Reads(kFormLabel));
}

// There are as many slots as rows, so ids that are unique and in range also leave no gap.
constexpr std::array<SCommandInfo, kCommandIdCount> ById() {
  std::array<SCommandInfo, kCommandIdCount> byId{};
  for (const SCommandInfo& row : kRowsInTableOrder) {
    if (row.id < 0 || row.id >= kCommandIdCount) throw "a command id lies outside 0 to the count";
    // A slot still free has the null name of a default SCommandInfo.
    if (byId[size_t(row.id)].name) throw "two command rows have the same id";
    if (!NamesOnlyWhatItReads(row)) throw "a command row names a file in a form it does not read";
    byId[size_t(row.id)] = row;
  }
  return byId;
}

constexpr std::array<SCommandInfo, kCommandIdCount> kCommands = ById();

}  // namespace

// The row is static, so the pointer stays valid for the whole run.
const SCommandInfo* FindCommandInfo(int32_t id) {
  return id >= 0 && id < kCommandIdCount ? &kCommands[size_t(id)] : nullptr;
}
