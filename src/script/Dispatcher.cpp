/*
 * Keeps one handler per command id and checks the range on each access, so an id outside the table
 * is ignored or answered with null or 0.
 */
#include "script/Dispatcher.h"

void CCommandTable::Register(int32_t id, CommandHandler handler) {
  if (!Valid(id)) return;
  handlers[id] = handler;
  registrations[id]++;
}

CommandHandler CCommandTable::Find(int32_t id) const { return Valid(id) ? handlers[id] : nullptr; }

// Leaves the registration count alone, so a swapped handler does not look like a second
// registration.
CommandHandler CCommandTable::Replace(int32_t id, CommandHandler handler) {
  if (!Valid(id)) return nullptr;
  CommandHandler old = handlers[id];
  handlers[id] = handler;
  return old;
}

int CCommandTable::RegistrationCount(int32_t id) const { return Valid(id) ? registrations[id] : 0; }
