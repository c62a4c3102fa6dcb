// The reveal of the current line, the wait icon and the name plate.
#include "layers/MessageWindow.h"

#include <climits>

#include "graphics/TextStyle.h"
#include "layers/Layer.h"
#include "platform/MessageQueue.h"

bool CMessageWindow::RevealStep(bool force, bool lineShown, const SRevealSettings& settings) {
  if (!messageLayer) return false;
  // Auto-read counts the ticks since the line was complete and its voice ended.
  if (revealPending || voicePlaying)
    idleTicks = 0;
  else if (idleTicks < INT_MAX)
    ++idleTicks;
  if (!revealing || !lineShown) return false;

  int32_t first = revealed;
  int32_t step = kRevealFastStep;
  if (!settings.fastForward && !force) {
    step = settings.speed == 100 ? kRevealWholeStep : settings.speed / 10 + 1;
    // A negative "speed" still moves on: at least one character a step, never a stalled line.
    if (step < 1) step = 1;
  } else if (force) {
    first = 0;
  }

  CSurface& image = messageLayer->surfaces[kLayerTextImage];
  image.kind = KindText;
  int px = 0, py = 0;
  const int32_t end = DrawText(image, messageLayer->style, px, py, first, first + step);
  if (!force && revealed < end) {
    // The end of the text is noticed by the first step that passes no new character.
    revealed += step;
    return true;
  }
  revealed = end;
  revealing = 0;
  PostMessage(MsgTextDone, owner, 0);
  revealPending = false;
  ShowWaitIcon(px, py, true, settings.autoRead);
  return true;
}

void CMessageWindow::ShowWaitIcon(int32_t dx, int32_t dy, bool show, bool autoRead) {
  CLayer* icon = waitIconLayer;
  if (!icon || !icon->HasVisibleImage()) return;
  waitIconShown = show;
  if (!show) {
    icon->SetAlpha(0);
    icon->motionMode = MotionNone;
    if (messageLayer) messageLayer->MarkAllDirty();
    return;
  }
  // Image 1 is the auto-read picture. An icon without one keeps showing image 0, so that it is
  // not lost for good once auto-read had hidden image 0.
  const bool useAuto = autoRead && icon->surfaces[1].HasPixels();
  icon->surfaces[0].SetVisible(!useAuto);
  icon->surfaces[1].SetVisible(useAuto);
  int32_t baseX = 0, baseY = 0;
  if (messageLayer) {
    baseX = messageLayer->x + messageLayer->surfaces[kLayerTextImage].x;
    baseY = messageLayer->y + messageLayer->surfaces[kLayerTextImage].y;
  }
  icon->SetPosition(baseX + dx, baseY + dy - kWaitIconLift);
  icon->SetAlpha(255);
  icon->motionMode = MotionPulse;
  icon->motionSpeed = 16;
  icon->motionCount = 0;
  icon->MarkAllDirty();
  if (messageLayer) messageLayer->MarkAllDirty();
}

void CMessageWindow::ShowLine(const char* text, bool reveal) {
  revealing = 0;
  iconHiddenWithWindow = false;  // a new line brings its own icon
  revealPending = false;
  if (!messageLayer) return;
  CSurface& image = messageLayer->surfaces[kLayerTextImage];
  if (!text || !text[0]) {
    messageLayer->SetAlpha(0);
    messageLayer->DrawTextLine(nullptr);
    return;
  }
  messageLayer->SetAlpha(255);
  image.Fill(0);
  messageLayer->style.SetText(text);
  if (reveal) {
    revealed = 0;
    revealing = 1;
    revealPending = true;
    return;
  }
  image.kind = KindText;
  int px = 0, py = 0;
  DrawText(image, messageLayer->style, px, py, 0, kRevealFastStep);
}

void CMessageWindow::ShowName(const char* displayName) {
  if (!nameLayer) return;
  if (displayName && displayName[0]) {
    nameLayer->SetAlpha(255);
    nameLayer->DrawTextLine(displayName);
  } else {
    nameLayer->SetAlpha(0);
    nameLayer->DrawTextLine(nullptr);
  }
}
