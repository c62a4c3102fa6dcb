#pragma once
// Single instance: the first copy holds a lock of the given name (the engine's "__velmora__" and
// a hash of the game folder, one per user and display, as an abstract Unix socket) and listens on
// it; a second copy connects, asks the first to restore and raise its window, and ends.

enum EInstanceResult {
  InstanceFirst,    // this is the only running copy; the lock is held until the process ends
  InstanceOther,    // another copy runs and has been asked to show its window
  InstanceFailed,   // the lock could not be created
};

EInstanceResult AcquireInstanceLock(const char* name);

// True once (and then false again) after another copy asked this one to show its window.
// The window back end polls it from its event pump.
bool TakeRaiseRequest();
