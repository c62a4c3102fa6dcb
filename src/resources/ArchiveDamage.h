#pragma once
// Damaged archive entries: which extraction results make an entry a damaged file, how the engine
// names one on the terminal, and the check of every entry of an archive.

#include <cstdint>
#include <functional>
#include <string>

#include "resources/Archive.h"

// An entry that cannot give its stated size: refused by the table check, its data cut short or
// decoding to fewer bytes, or unreadable. Data that decode past the size still give the size.
bool IsDamagedEntry(EArcEntryState state);

// Why a damaged entry is damaged, for messages.
const char* DamagedEntryText(EArcEntryState state);
// A Shift-JIS name in UTF-8 with its control characters shown as \xNN: names from a damaged
// table may hold anything, and none of it reaches a terminal as a control sequence.
std::string NameForTerminal(const char* sjis);

// Says once per entry of a mounted archive, on stderr, that the engine met it damaged:
// "velmora: ARCHIVE: ENTRY: damaged archive entry: why".
void ReportDamagedEntry(CArcFile& archive, int32_t index, EArcEntryState state);

// Extracts every entry of the archive in table order and calls found for each damaged one.
void CheckArchiveEntries(CArcFile& archive, const std::function<void(int32_t index, EArcEntryState state)>& found);
