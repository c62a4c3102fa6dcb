#include "app/Shell.h"

#include "platform/Instance.h"

const char kMutexName[] = "__velmora__";
const char kWindowClass[] = "velmora";
const char kMainArchive[] = "scx.arc";
const char kStartScript[] = "scx\\init_system.scx";

bool EnsureSingleInstance() {
  switch (AcquireInstanceLock(kMutexName)) {
    case InstanceFirst:
      return true;
    case InstanceOther:  // the other copy has been asked to show its window
    case InstanceFailed:
    default:
      return false;
  }
}
