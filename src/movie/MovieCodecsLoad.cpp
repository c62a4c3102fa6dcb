/*
 * Supplies the movie decoders' function table, linked in or loaded from a module.
 */
#include "movie/MovieCodecs.h"

#ifndef VELMORA_LINKED_CODECS
#include "platform/Module.h"
#endif

const SMovieCodecs* MovieCodecs() {
#ifdef VELMORA_LINKED_CODECS
  return VelmoraMovieCodecs();
#else
  // Initialised once, so a failed load is remembered and not tried again.
  static const SMovieCodecs* const table = static_cast<const SMovieCodecs*>(
      LoadModuleTable("velmora-movie.so", "VelmoraMovieCodecs", kMovieCodecsVersion, "movies cannot play"));
  return table;
#endif
}
