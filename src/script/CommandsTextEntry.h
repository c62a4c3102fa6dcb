#pragma once
// The text entry commands' side of the shell: what happens when the player answers the box or
// the name dialog.

class CGameSystem;

// The name dialog was closed with Return: its text becomes "name" (at most 15 bytes).
void CompleteNameEntry(CGameSystem& game);

// Return in the open entry box: "exec" = CMD_EDIT. The shell then runs the script.
void ReportEntryReturn(CGameSystem& game);
