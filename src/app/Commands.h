#pragma once
// The registration list: every command file of the script library and the services puts its
// handlers into the one table the engine runs with.

class CCommandTable;

void RegisterEngineCommands(CCommandTable& table);
