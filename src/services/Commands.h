#pragma once
// The filling functions of the services' command files (the application's registration list
// calls them with those of the script library).

class CCommandTable;

void RegisterButtonCommands(CCommandTable& table);      // the buttons, bars and choices
void RegisterTransitionCommands(CCommandTable& table);  // the fades, cross-fades, shakes and wipes
void RegisterMessageCommands(CCommandTable& table);     // MES MESWAIT MESCLS CREATEMESWIN SETTEXT* SETFONT SYSTEMMODE MESSKIP
void RegisterBacklogCommands(CCommandTable& table);     // INITLOG GETLOG GETLOGNAME LOGVOICE DRAWLOG
void RegisterSaveLoadCommands(CCommandTable& table);    // SAMNAIL SAVEDATA LOADDATA SCANDATA RESTORE REBUILD READSYSDAT
