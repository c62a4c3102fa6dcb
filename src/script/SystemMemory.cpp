/*
 * Owns the run's single system memory and a replaceable writer callback; until a callback is set,
 * WriteSystemData does nothing.
 */
#include "script/SystemMemory.h"

#include <memory>

namespace {
std::unique_ptr<CSystemMemory> gSystemMemory;
std::function<void()> gWriter;
}  // namespace

CSystemMemory* SystemMemory() { return gSystemMemory.get(); }

CSystemMemory* CreateSystemMemory() {
  // Creating again destroys the former instance, so pointers to it become invalid.
  gSystemMemory = std::make_unique<CSystemMemory>();
  return gSystemMemory.get();
}

void DestroySystemMemory() { gSystemMemory.reset(); }

void SetSystemDataWriter(std::function<void()> writer) { gWriter = std::move(writer); }

void WriteSystemData() {
  if (gWriter) gWriter();
}
