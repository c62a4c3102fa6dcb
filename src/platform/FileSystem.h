#pragma once
// The platform's file services for the resource layer. Paths are disk paths as MapPathToDisk
// makes them (UTF-8; '/' separates, '\' too on Windows). Open files are small integer
// descriptors, -1 for none.

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

enum EPathKind {
  PathMissing,
  PathRegularFile,
  PathDirectory,
  PathOtherKind,  // a device, FIFO or socket
};

// What the path names, following symbolic links.
EPathKind QueryPath(const std::string& path);
// True when anything has this name, even a symbolic link that points nowhere.
bool PathExists(const std::string& path);
// True when the name itself is a symbolic link.
bool IsSymbolicLink(const std::string& path);
// The absolute path with every link, "." and ".." resolved; empty when it names nothing.
std::string CanonicalPath(const std::string& path);
// The length of the regular file the path names (following links); 0 for anything else.
uint64_t RegularFileSize(const std::string& path);

// Opens a regular file for reading (never blocks on a FIFO, refuses directories and devices);
// -1 when it cannot. size receives the file's length.
int OpenFileForReading(const std::string& path, uint64_t* size);
// Creates a file that must not exist yet, for writing; -1 when it cannot, with alreadyExists
// set when the name was taken.
int CreateNewFile(const std::string& path, bool* alreadyExists);

// A C stream on a disk path, with fopen's mode ("rb", "wb"); null when it cannot be opened.
std::FILE* OpenStream(const std::string& path, const char* mode);

// Reads until length bytes are in or the file ends; false on an error (got holds what came).
bool ReadFully(int fd, uint8_t* buffer, uint32_t length, uint32_t* got);
// Reads up to length bytes at offset without moving the file position (safe from several
// threads at once); the count read, short at the end of the file or on an error.
uint32_t ReadAt(int fd, uint8_t* buffer, uint32_t length, uint64_t offset);
// Writes as much as it can; the count written.
uint32_t WriteFully(int fd, const uint8_t* data, uint32_t length);
// whence is SEEK_SET, SEEK_CUR or SEEK_END; the new position, or -1.
int64_t SeekFile(int fd, int64_t offset, int whence);
// Flushes the file to the disk and closes it; false when either failed.
bool SyncAndCloseFile(int fd);
void CloseFile(int fd);

// Replaces target by source in one step (no moment without either), flushed to the disk.
bool ReplaceFileAtomically(const std::string& source, const std::string& target);
bool RemoveFile(const std::string& path);

// The file a chain of symbolic links ends at (a relative link is taken from its own folder); the
// path itself when it is no link. Empty for a loop or a chain longer than the system follows.
std::string FollowLinks(const std::string& path);
// True for the name of a standard stream (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N).
bool IsStandardStreamName(const std::string& path);
// A new descriptor for a standard stream's name, sharing that stream's position; -1 for any
// other path or a stream that is not open.
int OpenStandardStream(const std::string& path);
// Opens what is already there for writing, creating and truncating nothing (a device, a FIFO:
// blocks until a FIFO has its reader); -1 when it cannot.
int OpenInPlaceForWriting(const std::string& path);
// Gives the open file the permission bits of the file at model; false when either fails.
bool CopyPermissions(const std::string& model, int fd);
// As WriteFully; a pipe whose reader has gone fails with EPIPE instead of ending the process.
uint32_t WriteToStream(int fd, const uint8_t* data, uint32_t length);
// The system's words for an error number (errno).
std::string SystemErrorText(int error);

struct SDirectoryEntry {
  std::string name;       // without the directory; never "." or ".."
  bool directory = false;
  std::tm modified = {};  // local time of the last change
};
// The entries of a directory in no particular order; false when it cannot be listed.
bool ListDirectory(const std::string& path, std::vector<SDirectoryEntry>* entries);

// The std::filesystem form of a disk path, and the disk path of such a form. On Windows both go
// through UTF-16: the narrow forms of std::filesystem use the ANSI code page there, which has no
// room for most characters of a name.
std::filesystem::path FsPath(const std::string& path);
std::string DiskPathOf(const std::filesystem::path& path);

// The number of this process, for names of temporary files.
unsigned long CurrentProcessNumber();
// True while a process with this number exists (it may belong to another user): a temporary file
// named after it may still be written.
bool IsProcessAlive(unsigned long number);
