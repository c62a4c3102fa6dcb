#include "app/ShellServices.h"

#include "app/MovieBinding.h"
#include "layers/Compose.h"
#include "script/CommandsButtons.h"
#include "script/GameSystem.h"
#include "services/ButtonScan.h"
#include "services/SystemModes.h"
#include "textentry/EntryOverlay.h"

SShellServices& ShellServices() {
  static SShellServices services;
  return services;
}

void InstallShellServices() {
  InstallMovieServices();
  SShellServices& s = ShellServices();
  // System modes: when waits end, skip, auto-read, system scripts.
  s.onTimerTick = OnTimerTick;
  s.dispatchInputEvent = DispatchInputEvent;
  s.onClick = OnClick;
  s.onCancel = OnCancel;
  s.onScroll = OnScroll;
  s.runSystemScript = RunSystemScript;
  s.setSkip = SetSkip;
  s.setAutoRead = SetAutoRead;
  s.isSkipping = IsSkipping;
  s.endInputWait = EndInputWait;
  s.setBacklogIdleTicks = SetBacklogIdleTicks;
  s.setVoicePlaying = SetVoicePlaying;
  // Buttons: the keyboard focus and the keyboard click.
  s.focusedButton = FocusedButtonAt;
  s.pressButton = PressButton;
  s.clearFocus = ClearFocus;
  InstallButtonScans();
  // Frame composition: the changed areas of the layers into the screen and the window.
  s.updateScreen = [](CGameSystem& game) {
    UpdateScreenWithEntry(&game.screen, game.layers, game.maskWipe && game.maskWipe->IsActive());
  };
  s.paintScreen = [](CGameSystem& game) { Present(game.screen, true); };
}
