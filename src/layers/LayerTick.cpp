// One timer tick of a layer: the running transition first, then the motion.
#include <algorithm>

#include "layers/Layer.h"
#include "platform/MessageQueue.h"

namespace {

constexpr int32_t kMoveEnd = 511;

uint8_t ClampByte(int32_t v) { return uint8_t(std::clamp(v, 0, 255)); }

}  // namespace

bool TickLayers(CLayer* const* layers) {
  bool busy = false;
  for (int i = 1; i <= kLayerCount; ++i)
    if (layers[i] && layers[i]->Tick()) busy = true;
  return busy;
}

bool CLayer::Tick() {
  // Busy is judged on the state the tick starts from, so the tick that ends a move or a shake
  // still counts as busy.
  bool busy = transitionStep != 0 || motionMode == MotionMove || motionMode == MotionShake ||
              motionMode == MotionRoll;
  if (transitionStep != 0) TickTransition();
  TickMotion();
  return busy;
}

void CLayer::TickTransition() {
  switch (transition) {
    case TransitionFade:
    case TransitionBlur: {
      int32_t v = int32_t(GetAlpha()) + transitionStep;
      if (v <= alphaLow) {
        v = alphaLow;
        transitionStep = 0;
      }
      if (v >= alphaHigh) {
        v = alphaHigh;
        transitionStep = 0;
      }
      SetAlpha(ClampByte(v));
      if (transition == TransitionBlur) {
        surfaces[0].x = (255 - surfaces[0].alpha) / 32;
        surfaces[1].x = -((255 - surfaces[1].alpha) / 32);
      }
      break;
    }
    case TransitionCross: {
      int32_t v = int32_t(surfaces[1].alpha) - transitionStep;
      if (v <= alphaLow) {
        v = alphaLow;
        transitionStep = 0;
      }
      MarkAllDirty();
      dirty.Union(ImageRect(0));
      dirty.Union(ImageRect(1));
      surfaces[0].alpha = 255;
      surfaces[1].alpha = ClampByte(v);
      if (surfaces[1].alpha == 0) {
        MarkAllDirty();
        surfaces[1].Destroy();
        surfaces[1].SetVisible(false);
        surfaces[1].kind = KindPlain;
        transition = TransitionNone;
      }
      break;
    }
    default:
      // A step without a kind of transition (a damaged saved game) would keep the layer busy
      // for ever: it ends here.
      transitionStep = 0;
      break;
  }
  if (transitionStep == 0) PostMessage(MsgFadeDone, uintptr_t(id), 1);
}

void CLayer::TickMotion() {
  switch (motionMode) {
    case MotionMove: {
      // Speed 0 has no step size: the move completes at once, as speed 1 does.
      const int32_t step = motionSpeed ? 512 / motionSpeed : kMoveEnd;
      const int32_t p = std::min(int32_t(motionCount) + step, kMoveEnd);
      const int64_t nx = motion[0] + (int64_t(motion[2]) - motion[0]) * p / kMoveEnd;
      const int64_t ny = motion[1] + (int64_t(motion[3]) - motion[1]) * p / kMoveEnd;
      SetPosition(int32_t(nx), int32_t(ny));
      if (p == kMoveEnd) {
        motionMode = MotionNone;
      } else {
        motionCount = uint16_t(p);
      }
      break;
    }
    case MotionShake: {
      const int32_t cx = int32_t((int64_t(motion[0]) + motion[2]) / 2);
      const int32_t cy = int32_t((int64_t(motion[1]) + motion[3]) / 2);
      if (motionCount == 1) {
        SetPosition(cx, cy);
        motionMode = MotionNone;
        break;
      }
      switch (motionCount % 4) {
        case 0: SetPosition(motion[0], cy); break;
        case 1: SetPosition(cx, motion[1]); break;
        case 2: SetPosition(motion[2], cy); break;
        default: SetPosition(cx, motion[3]); break;
      }
      --motionCount;  // 16-bit: a start count of 0 wraps to 65535
      break;
    }
    case MotionAnimate: {
      int n = 0;
      for (const CSurface& s : surfaces)
        if (s.HasPixels()) ++n;
      // Without pictures there is nothing to cycle through.
      if (n == 0) break;
      motionCount = uint16_t((motionCount + 1) % (3 * n));
      const int shown = motionCount / 3;
      for (int i = 0; i < kLayerImageCount; ++i) surfaces[i].SetVisible(i == shown);
      if (surfaces[shown].alpha != 0) surfaces[shown].MarkDirty();
      break;
    }
    case MotionRoll: {
      const int64_t ya = motion[0], yb = motion[1], yc = motion[2], yd = motion[3];
      const int64_t ny = int64_t(y) + int8_t(motionSpeed);
      // Each band is tested only where its divisor is positive, so equal or misordered heights
      // give empty bands instead of a division by zero.
      int64_t opacity;
      if (ny > ya || ny < yd) {
        opacity = 0;
      } else if (ny > yb) {
        opacity = (ya - ny) * 255 / (ya - yb);
      } else if (ny >= yc) {
        opacity = 255;
      } else {
        opacity = (ny - yd) * 255 / (yc - yd);
      }
      SetAlpha(ClampByte(int32_t(opacity)));
      SetPosition(x, int32_t(std::clamp<int64_t>(ny, INT32_MIN, INT32_MAX)));
      break;
    }
    case MotionPulse: {
      int32_t v = GetAlpha();
      if (v & 1) {
        v += motionSpeed;
        if (v > 255) v = 254;
      } else {
        v -= motionSpeed;
        if (v < 0) v = 1;
      }
      SetAlpha(uint8_t(v));
      break;
    }
    case MotionDrift:
      SetPosition(int32_t(uint32_t(x) + uint32_t(motion[2])), int32_t(uint32_t(y) + uint32_t(motion[3])));
      break;
    default:
      break;
  }
}
