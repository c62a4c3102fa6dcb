#pragma once
// The message window's commands on the engine: a new line (MES), the wait on it (MESWAIT),
// showing and hiding the windows (MESCLS), the message layer (CREATEMESWIN); and the backlog's
// commands. Values come parsed: an absent number is -1, an absent string empty, a null layer
// means the command names none.

#include <cstdint>

class CGameSystem;
class CLayer;

// The message window with its system buttons (nothing while "mode" is not 0).
void ShowMessageWindow(CGameSystem& game, bool on);
// The name plate, shown only when the current line has a speaker.
void ShowNameWindow(CGameSystem& game, bool on);

void CreateMesWinCommand(CGameSystem& game, CLayer* layer, const char* file);
void MesCommand(CGameSystem& game, int32_t number, const char* voice, const char* speaker, const char* body);
int MesWaitCommand(CGameSystem& game, int32_t ms);
void MesClsCommand(CGameSystem& game, int32_t n);

// Backlog commands; results go to "ret".
void InitLogCommand(CGameSystem& game);
void GetLogCommand(CGameSystem& game, CLayer* layer, int32_t n);
void GetLogNameCommand(CGameSystem& game, CLayer* layer, int32_t n);
void LogVoiceCommand(CGameSystem& game, int32_t n);
void DrawLogCommand(CGameSystem& game, CLayer* layer, int32_t n);

// DRAWLOG's colours: voiced lines of male speakers, other voiced lines, lines without voice.
constexpr uint32_t kLogColourMale = 0xFFFFC0C0;
constexpr uint32_t kLogColourVoiced = 0xFFFFC0FF;
constexpr uint32_t kLogColourPlain = 0xFFFFFFFF;
