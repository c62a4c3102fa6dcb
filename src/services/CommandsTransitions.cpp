// The transition and screen-effect commands: each reads the parsed parameters, takes the
// resolved layers and the engine's settings and calls the bodies in layers/. A command that
// starts something to wait for makes the interpreter wait until no layer is busy.

#include "layers/Layer.h"
#include "layers/TransitionCommands.h"
#include "script/CommandIds.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"
#include "script/SystemMemory.h"
#include "services/MessageCommands.h"

namespace {

const CommandParams& P(CGameSystem& game) { return game.Params(); }

// These two have the plain signature that STransitionScene calls back through. The context must be
// the CGameSystem that Scene stores, since the cast does not check it.
void HideName(void* context) { ShowNameWindow(*static_cast<CGameSystem*>(context), false); }
void HideMessage(void* context) { ShowMessageWindow(*static_cast<CGameSystem*>(context), false); }

// A scene is made afresh for each command, so the settings in it are those at the moment of the
// call. The screen and the mask wipe are only borrowed from the game.
STransitionScene Scene(CGameSystem& g) {
  STransitionScene scene;
  scene.layers = g.layers;
  scene.screen = &g.screen;
  scene.maskWipe = g.maskWipe.get();
  // Any value but 0 turns the effects on.
  scene.effectOn = g.systemMemory.GetInt("effect") != 0;
  scene.skipping = g.IsSkipping();
  // ShowMessageWindow makes the same test, so the hideMessageWindow callback does nothing outside
  // mode 0. The name window's callback has no such limit.
  scene.storyMode = g.workMemory.GetInt("mode") == 0;
  scene.context = &g;
  scene.hideNameWindow = HideName;
  scene.hideMessageWindow = HideMessage;
  return scene;
}

// The bodies answer whether they started something to wait for. On false the script goes straight
// on to its next command.
int Result(bool wait) { return wait ? kWaitAnimation : kWaitRun; }

// Seven commands share this path and differ only in the kind. No defaults are filled in: an absent
// number goes on as -1, and the layer is passed without a null test.
int Fade(CGameSystem& g, EFadeKind kind) {
  const CommandParams& p = P(g);
  return Result(FadeCommand(Scene(g), kind, g.Layer1(), p.number, p.string, p.string2, p.posX, p.posY));
}

int FadeOut(CGameSystem& g) { return Fade(g, FadeKindOut); }
int FadeIn(CGameSystem& g) { return Fade(g, FadeKindIn); }
int FadeWait(CGameSystem& g) { return Fade(g, FadeKindWait); }
int BlackFadeIn(CGameSystem& g) { return Fade(g, FadeKindBlackIn); }
int BlackFadeOut(CGameSystem& g) { return Fade(g, FadeKindBlackOut); }
int WhiteFadeIn(CGameSystem& g) { return Fade(g, FadeKindWhiteIn); }
int WhiteFadeOut(CGameSystem& g) { return Fade(g, FadeKindWhiteOut); }

// Of the position pair only posY is handed on, so a posX given in the script has no effect on
// these three commands.
int Cross(CGameSystem& g, ECrossKind kind) {
  const CommandParams& p = P(g);
  return Result(CrossCommand(Scene(g), kind, g.Layer1(), p.number, p.string, p.string2, p.posY));
}

int Change(CGameSystem& g) { return Cross(g, CrossKindChange); }
int Disolve(CGameSystem& g) { return Cross(g, CrossKindDissolve); }
int CrossPicture(CGameSystem& g) { return Cross(g, CrossKindPlain); }

// Both layers are passed on untested, as in the other handlers here, unlike the button commands,
// which test for null first.
int ChrIn(CGameSystem& g) {
  const CommandParams& p = P(g);
  return Result(ChrInCommand(Scene(g), g.Layer1(), g.Layer2(), p.string, p.string2, p.posX, p.posY, p.box));
}

int ChrOut(CGameSystem& g) { return Result(ChrOutCommand(Scene(g), g.Layer1(), g.Layer2())); }

// Blur, Stop and Shake get no scene, so the effect setting, skip and the mode cannot reach them
// from here.
int Blur(CGameSystem& g) { return Result(BlurCommand(g.Layer1(), P(g).number, P(g).string)); }
int Stop(CGameSystem& g) { return Result(StopCommand(g.Layer1())); }
int Shake(CGameSystem& g) { return Result(ShakeCommand(g.Layer1(), P(g).number)); }
int Tateyure(CGameSystem& g) { return Result(TateyureCommand(Scene(g), P(g).posX, P(g).posY)); }
// The number serves only as a switch: any value given, even 0, means true, and only -1 means
// false.
int AllFadeOut(CGameSystem& g) { return Result(AllFadeOutCommand(Scene(g), P(g).number != -1)); }

int ExFadeOut(CGameSystem& g) {
  const CommandParams& p = P(g);
  return Result(ExFadeOutCommand(Scene(g), g.Layer1(), p.number, p.string, p.string2));
}

int ExFade(CGameSystem& g) { return Result(ExFadeCommand(Scene(g), g.Layer1(), g.Layer2(), P(g).number)); }

}  // namespace

// CrossPicture is the handler for kCmdCross because Cross is the helper that takes the kind and
// does not fit the table.
void RegisterTransitionCommands(CCommandTable& table) {
  table.Register(kCmdFadeout, FadeOut);
  table.Register(kCmdFadein, FadeIn);
  table.Register(kCmdFadewait, FadeWait);
  table.Register(kCmdBlackfadein, BlackFadeIn);
  table.Register(kCmdBlackfadeout, BlackFadeOut);
  table.Register(kCmdWhitefadein, WhiteFadeIn);
  table.Register(kCmdWhitefadeout, WhiteFadeOut);
  table.Register(kCmdShake, Shake);
  table.Register(kCmdTateyure, Tateyure);
  table.Register(kCmdAllfadeout, AllFadeOut);
  table.Register(kCmdExfadeout, ExFadeOut);
  table.Register(kCmdExfade, ExFade);
  table.Register(kCmdBlur, Blur);
  table.Register(kCmdStop, Stop);
  table.Register(kCmdChange, Change);
  table.Register(kCmdDisolve, Disolve);
  table.Register(kCmdCross, CrossPicture);
  table.Register(kCmdChrin, ChrIn);
  table.Register(kCmdChrout, ChrOut);
}
