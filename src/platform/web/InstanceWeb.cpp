// A page is its own copy of the engine: there is no other to bring to the front.
#include "platform/Instance.h"

EInstanceResult AcquireInstanceLock(const char*) { return InstanceFirst; }

bool TakeRaiseRequest() { return false; }
