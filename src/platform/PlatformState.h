#pragma once
// The platform's own state, owned by one object: the clock, the timer source, the message queue,
// the message boxes, the main window and what was dropped on it, the audio device in use and the
// process table. main makes one for the run and a test makes one for its engine; the platform's
// free functions (Clock.h, MessageQueue.h, MessageBox.h, Window.h, Process.h ...) reach the one
// made last that still lives. The state types are the platform's own: only its files touch their
// fields.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "util/CurrentObject.h"

class CAudioDevice;
struct SPlatformDriver;
struct SSpeechState;

// What a back end keeps while it runs (the SDL window, its picture, its audio output ...), held
// by the platform so that it lives and dies with it.
class CPlatformDriverState {
 public:
  virtual ~CPlatformDriverState() = default;
};

class CPlatform : public TCurrentObject<CPlatform> {
 public:
  // Becomes the platform the free functions reach until it is destroyed; the one made before it
  // is reached again then.
  CPlatform() { MakeCurrent(); }
  explicit CPlatform(BuiltIn) {}
  ~CPlatform();

  struct SClockState {
    std::mutex lock;
    bool virtualClock = false;
    uint64_t virtualMs = 0;
    int64_t startDays = 0;     // days since 1970-01-01 of the virtual start
    int64_t startMsOfDay = 0;  // time of day of the virtual start
  };
  struct STimerState {
    std::atomic<bool> manualEvents{false};
    std::atomic<uint32_t> nextEventId{1};
  };
  struct SQueueState {
    std::mutex lock;
    std::condition_variable ready;
    std::deque<SMessage> messages;
    std::atomic<void (*)()> waker{nullptr};
  };
  struct SMessageBoxState {
    std::mutex lock;
    MessageBoxBackEnd backEnd;
    std::deque<int> answers;
    std::vector<SMessageBoxRecord> history;
    long long inARow = 0;  // copies of the last box shown in a row
  };
  struct SWindowState {
    SWindowBackEnd backEnd;
    bool exists = false;
    bool fullScreen = false;
    bool captured = false;
    bool acceptFiles = false;
    int clientWidth = 0;
    int clientHeight = 0;
    uint64_t presents = 0;
    WindowProcedure procedure = nullptr;
    PresentOverlay overlay;
  };
  // Drops come from the back end's event pump (engine thread) but are guarded anyway.
  struct SDropState {
    std::mutex lock;
    uintptr_t nextId = 1;
    std::map<uintptr_t, std::vector<std::string>> drops;
    TypedTextSink sink = nullptr;
  };
  // The single-instance lock this run holds (Instance.h) and the raise requests of the copies
  // started after it; release lets the lock go and ends the thread that serves them.
  struct SInstanceState {
    std::atomic<bool> raiseRequested{false};
    std::function<void()> release;
  };
  struct SProcessState {
    std::mutex lock;
    std::function<void(int&)> exitHandler;
    std::string opener;  // the document opener SetDocumentOpener chose; empty: the default
  };

  SClockState clock;
  STimerState timer;
  SQueueState queue;
  SMessageBoxState boxes;
  SWindowState window;
  SDropState drops;
  SProcessState process;
  SInstanceState instance;
  std::shared_ptr<SSpeechState> speech;  // the speech service's (Speech.cpp), made when first used
  std::atomic<CAudioDevice*> audioDevice{nullptr};  // the open output's mixer (audio/), or null
  const SPlatformDriver* started = nullptr;         // the driver StartPlatform started
  std::unique_ptr<CPlatformDriverState> driverState;  // the back end's own, made by the back end
};

// The platform made last that still lives; before main made one (and in a test that made none),
// the built-in one the process starts with.
inline CPlatform& CurrentPlatform() { return CPlatform::Current(); }
