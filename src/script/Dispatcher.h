#pragma once
// The table of command handlers, indexed by command id. Each subsystem's command file in
// script/ registers its handlers; commands whose subsystem has not landed yet sit in the one
// scaffolding list (CommandsScaffolding.cpp), do nothing and return 1.

#include <cstdint>

class CGameSystem;

// Returns the wait kind: 1 goes on, 2 to 8 stop the interpreter.
using CommandHandler = int (*)(CGameSystem& game);

// The handler of an id (the table is filled on first use); null for an id outside the table.
CommandHandler FindCommandHandler(int32_t id);

// Puts a handler in place of the current one (a subsystem outside script/ plugging in at
// start-up); returns the one replaced.
CommandHandler ReplaceCommandHandler(int32_t id, CommandHandler handler);

// Called by the per-subsystem command files while the table is filled.
void RegisterCommand(int32_t id, CommandHandler handler);

// How many registrations the table got for an id while it was filled (exactly one each).
int CommandRegistrationCount(int32_t id);

// The scaffolding list: ids whose handlers have not landed yet.
const int32_t* ScaffoldedCommands(int* count);
bool IsScaffolded(int32_t id);

// The filling functions of the command files.
void RegisterFlowCommands();      // IF ELSE ENDIF JUMP CALL RETURN END
void RegisterWaitCommands();      // WAIT KEYWAIT AUTOPILOT AUTOWAIT
void RegisterSystemCommands();    // EXIT SHELLEXEC SYSTEMBOOT GETSYSTEXT
void RegisterMemoryCommands();    // CALC SET ADD SUB SETFLAG RESETFLAG RESETTEXT ADDTEXT
void RegisterSystemMemoryCommands();  // SYSSET SYSRESET SYSGET
void RegisterAliasCommands();     // ALIASINIT ALIASSET ALIASGET
void RegisterDisplayCommands();   // SCREENMODE
void RegisterResourceCommands();  // ARCHIVE OPENARCHIVE
void RegisterSoundCommands();     // the sound commands, 78 to 96
void RegisterButtonCommands();    // the buttons, bars and choices (CommandsButtons.cpp)
void RegisterLayerCommands();     // the layer image, layer text and filter commands (CommandsLayers.cpp)
void RegisterTransitionCommands();  // the fades, cross-fades, shakes and wipes (CommandsTransitions.cpp)
void RegisterMessageCommands();   // MES MESWAIT MESCLS CREATEMESWIN SETTEXT* SETFONT SYSTEMMODE MESSKIP
void RegisterBacklogCommands();   // INITLOG GETLOG GETLOGNAME LOGVOICE DRAWLOG
void RegisterSaveLoadCommands();  // SAMNAIL SAVEDATA LOADDATA SCANDATA RESTORE REBUILD READSYSDAT
void RegisterMovieCommands();     // MOVIE (CommandsMovie.cpp)
void RegisterTextEntryCommands();  // EDITOPEN EDITFONT EDITCLOSE EDITATTACH ATCCOMENT ATCDATE EDITGET ENTRY
void RegisterQuietCommands();     // the ids that have no handler of their own
void RegisterScaffoldedCommands();
