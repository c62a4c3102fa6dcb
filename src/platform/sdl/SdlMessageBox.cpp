/*
 * Shows the engine's message box through SDL's own modal box. The record's texts are converted to
 * UTF-8, its style bits choose the buttons and the icon, and the call blocks until the box is
 * answered. Each button carries the engine's answer as its id, so SDL's result is returned without
 * a further mapping.
 */
#include <SDL.h>

#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "platform/sdl/SdlBackEnd.h"

SDL_Window* SdlMainWindow();  // SdlWindow.cpp

int ShowSdlBox(const SMessageBoxRecord& box) {
  const std::string text = SjisToUtf8(box.text);
  const std::string caption = SjisToUtf8(box.caption);
  SDL_MessageBoxButtonData buttons[2];
  int count = 0;
  const int enter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
  const int escape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  switch (box.style & kMbButtonMask) {
    case kMbOkCancel:
      buttons[count++] = {static_cast<Uint32>(enter), kIdOk, "OK"};
      buttons[count++] = {static_cast<Uint32>(escape), kIdCancel, "Cancel"};
      break;
    case kMbRetryCancel:
      buttons[count++] = {static_cast<Uint32>(enter), kIdRetry, "Retry"};
      buttons[count++] = {static_cast<Uint32>(escape), kIdCancel, "Cancel"};
      break;
    default:
      // A single button takes both keys, so Escape answers OK here.
      buttons[count++] = {static_cast<Uint32>(enter | escape), kIdOk, "OK"};
      break;
  }
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  switch (box.style & kMbIconMask) {
    case kMbIconError: flags = SDL_MESSAGEBOX_ERROR; break;
    case kMbIconWarning: flags = SDL_MESSAGEBOX_WARNING; break;
    default: break;
  }
  SDL_MessageBoxData data{};
  data.flags = flags;
  data.window = SdlMainWindow();
  // SDL gets bare pointers, so both strings and the button array have to live until the box
  // returns.
  data.title = caption.c_str();
  data.message = text.c_str();
  data.numbuttons = count;
  data.buttons = buttons;
  // A negative value means no button was chosen, so no button's id may be negative.
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0) {
    // The box could not be shown or was closed without a button: as its cancel button would.
    return (box.style & kMbButtonMask) == kMbOk ? kIdOk : kIdCancel;
  }
  return pressed;
}
