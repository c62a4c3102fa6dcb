/*
 * Fetches the resampler's table, linked in or from its module; the static keeps the first result,
 * even a null one.
 */
#include "audio/Resampler.h"

#ifndef VELMORA_LINKED_CODECS
#include "platform/Module.h"
#endif

const SResampler* Resampler() {
#ifdef VELMORA_LINKED_CODECS
  return VelmoraResampler();
#else
  static const SResampler* const table = static_cast<const SResampler*>(LoadModuleTable(
      "velmora-resample.so", "VelmoraResampler", kResamplerVersion, "sounds in other formats cannot be converted"));
  return table;
#endif
}
