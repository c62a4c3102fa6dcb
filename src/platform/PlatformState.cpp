/*
 * Ends a platform: LetGo first, then the instance release, if set.
 */
#include "platform/PlatformState.h"

CPlatform::~CPlatform() {
  LetGo();
  if (instance.release) instance.release();
}
