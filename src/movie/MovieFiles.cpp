// The program's file services as the movie codecs module reads them.
#include "movie/MovieCodecs.h"

#include <string>

#include "platform/FileSystem.h"

namespace {

int OpenMovieFile(const char* path, uint64_t* size) { return path ? OpenFileForReading(path, size) : -1; }

const SMovieFiles kFiles = {OpenMovieFile, ReadAt, CloseFile};

}  // namespace

const SMovieFiles* MovieFiles() { return &kFiles; }
