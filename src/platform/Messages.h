#pragma once
// Message ids of the engine's one message queue. They keep the numeric values the engine's
// window procedure was written against.

#include <cstdint>

enum : uint32_t {
  kWmDestroy = 0x0002,
  kWmPaint = 0x000F,
  kWmClose = 0x0010,
  kWmQuit = 0x0012,
  kWmKeyDown = 0x0100,
  kWmKeyUp = 0x0101,
  kWmChar = 0x0102,
  kWmSysKeyDown = 0x0104,
  kWmTimer = 0x0113,
  kWmMouseMove = 0x0200,
  kWmLButtonDown = 0x0201,
  kWmLButtonUp = 0x0202,
  kWmRButtonDown = 0x0204,
  kWmRButtonUp = 0x0205,
  kWmMouseWheel = 0x020A,
  kWmDropFiles = 0x0233,
  kWmUser = 0x0400,
  kWmApp = 0x8000,

  MsgSoundState = kWmApp + 20,
  MsgFadeDone = kWmApp + 21,
  MsgTextDone = kWmApp + 22,
  MsgMovieEvent = kWmApp + 100,
};

struct SMessage {
  uint32_t id = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};
