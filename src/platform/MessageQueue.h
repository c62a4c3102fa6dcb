#pragma once
// The one message queue of the engine thread. PostMessage may be called from any thread
// (the timer thread and the sound streaming threads post into it); everything else is for
// the engine thread.

#include <cstdint>

#include "platform/Messages.h"

void PostMessage(uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0);

bool QueueEmpty();

// Takes the oldest message; false when the queue is empty.
bool PeekMessage(SMessage& out);

// Blocks until a message is queued or timeoutMs has passed; true when one is waiting.
bool WaitMessage(int timeoutMs);

// Called after every post while set, on the posting thread: a window back end that sleeps in
// its own event wait is woken by it. Null removes it.
void SetPostWaker(void (*waker)());

// True when a message with this id is queued (used by the timer's one-pending rule and tests).
bool HasMessage(uint32_t id);

// Removes every queued message with this id; how many there were.
int TakeMessages(uint32_t id);

void ClearMessages();
