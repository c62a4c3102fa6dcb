#include "app/ShellServices.h"

#include "layers/Compose.h"
#include "script/GameSystem.h"

SShellServices& ShellServices() {
  static SShellServices services;
  return services;
}

void InstallShellServices() {
  InstallInterimServices();
  SShellServices& s = ShellServices();
  // Frame composition: the changed areas of the layers into the screen and the window.
  s.updateScreen = [](CGameSystem& game) { UpdateScreen(&game.screen, game.layers); };
  s.paintScreen = [](CGameSystem& game) { Present(game.screen, true); };
}
