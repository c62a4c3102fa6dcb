#pragma once
// The table of command handlers, indexed by command id. Each subsystem's command file
// registers its handlers into it; the application fills one table from its registration list
// and hands it to the engine.

#include <cstdint>

#include "script/CommandIds.h"

class CGameSystem;

// Returns the wait kind: 1 goes on, 2 to 8 stop the interpreter.
using CommandHandler = int (*)(CGameSystem& game);

class CCommandTable {
 public:
  void Register(int32_t id, CommandHandler handler);
  // The handler of an id; null for an id without one or outside the table.
  CommandHandler Find(int32_t id) const;
  // Puts a handler in place of the current one; returns the one replaced.
  CommandHandler Replace(int32_t id, CommandHandler handler);
  // How many registrations an id got (exactly one each in a table filled right).
  int RegistrationCount(int32_t id) const;

 private:
  static bool Valid(int32_t id) { return id >= 0 && id < kCommandIdCount; }

  CommandHandler handlers[kCommandIdCount] = {};
  int registrations[kCommandIdCount] = {};
};

// The filling functions of the script library's command files (the application's registration
// list calls them with those of the services).
void RegisterFlowCommands(CCommandTable& table);          // IF ELSE ENDIF JUMP CALL RETURN END
void RegisterWaitCommands(CCommandTable& table);          // WAIT KEYWAIT AUTOPILOT AUTOWAIT
void RegisterSystemCommands(CCommandTable& table);        // EXIT SHELLEXEC SYSTEMBOOT GETSYSTEXT
void RegisterMemoryCommands(CCommandTable& table);        // CALC SET ADD SUB SETFLAG RESETFLAG RESETTEXT ADDTEXT
void RegisterSystemMemoryCommands(CCommandTable& table);  // SYSSET SYSRESET SYSGET
void RegisterAliasCommands(CCommandTable& table);         // ALIASINIT ALIASSET ALIASGET
void RegisterDisplayCommands(CCommandTable& table);       // SCREENMODE
void RegisterResourceCommands(CCommandTable& table);      // ARCHIVE OPENARCHIVE
void RegisterSoundCommands(CCommandTable& table);         // the sound commands, 78 to 96
void RegisterLayerCommands(CCommandTable& table);         // the layer image, layer text and filter commands
void RegisterMovieCommands(CCommandTable& table);         // MOVIE
void RegisterTextEntryCommands(CCommandTable& table);     // EDITOPEN EDITFONT EDITCLOSE EDITATTACH EDITGET ENTRY
void RegisterQuietCommands(CCommandTable& table);         // the ids that have no handler of their own
