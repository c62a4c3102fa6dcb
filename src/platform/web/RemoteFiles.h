#pragma once
// Game files that stay on the server until the engine reads them: a large game starts before
// it has downloaded. The page lists them in /velmora/remote.txt (one "path<TAB>size<TAB>url" a
// line) and leaves an empty file of the same name in the file system, so that looking up and
// listing find them; reads fetch large blocks with HTTP range requests, kept in a small cache.

#include <cstdint>
#include <string>

constexpr int kNotRemote = -2;

// A descriptor for a listed file (its size in *size), -1 when it is listed but cannot be read,
// kNotRemote when it is not listed.
int OpenRemoteFile(const std::string& path, uint64_t* size);
bool IsRemoteFile(int fd);
// Reads at offset; the count read, short at the end or when the server cannot be reached.
uint32_t ReadRemoteFile(int fd, uint8_t* buffer, uint32_t length, uint64_t offset);
// The sequential reads: from the descriptor's position, which moves on.
uint32_t ReadRemoteFileOn(int fd, uint8_t* buffer, uint32_t length);
int64_t SeekRemoteFile(int fd, int64_t offset, int whence);
void CloseRemoteFile(int fd);
