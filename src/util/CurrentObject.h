#pragma once
// An object that free functions reach while it lives: made, it becomes the current one of its
// type; destroyed, the one made before it is current again. Before any is made (and where none
// is), the built-in one serves. For the state the engine's free functions stand on (the
// platform, the game's files), as the operating system's calls reach their process's.
//
// The type calls MakeCurrent last in its constructor and LetGo first in its destructor, so that
// no other thread ever reaches it half made or half destroyed.

#include <atomic>

template <class T>
class TCurrentObject {
 public:
  TCurrentObject(const TCurrentObject&) = delete;
  TCurrentObject& operator=(const TCurrentObject&) = delete;

  static T& Current() {
    if (T* object = current.load()) return *object;
    static T builtIn{BuiltIn{}};
    return builtIn;
  }

 protected:
  struct BuiltIn {};
  TCurrentObject() = default;
  ~TCurrentObject() = default;

  void MakeCurrent() {
    previous = current.exchange(static_cast<T*>(this));
    made = true;
  }
  void LetGo() {
    if (made) current.store(previous);
    made = false;
  }

 private:
  // Set on the engine thread; read by the threads that post into the platform's queue too.
  static inline std::atomic<T*> current{nullptr};
  T* previous = nullptr;
  bool made = false;
};
