#pragma once
// The display-mode command of scripts, plugged into the interpreter's command table.

void InstallScreenModeCommand();
