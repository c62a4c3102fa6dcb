/*
 * Serves read-only files that stay on a web server, through descriptors of their own. Opening
 * looks the path up in a list read from the local file system at the first open; reading takes
 * megabyte blocks from a shared cache or fetches them with blocking range requests. Open files and
 * cached blocks point into the list, which is filled once and not changed afterwards.
 */
#include "platform/web/RemoteFiles.h"

#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <map>
#include <mutex>
#include <vector>

#include "platform/web/WebPage.h"

namespace {

constexpr uint32_t kBlockSize = 1u << 20;  // one request fetches a megabyte
constexpr size_t kCachedBlocks = 48;
// Starts high so that IsOpen can turn away ordinary descriptors by number alone, without taking
// the lock.
constexpr int kFirstDescriptor = 1 << 24;
constexpr char kListFile[] = "/velmora/remote.txt";

struct SRemoteFile {
  uint64_t size = 0;
  std::string url;
};

struct SOpenRemote {
  const SRemoteFile* file = nullptr;
  uint64_t position = 0;
};

struct SBlock {
  const SRemoteFile* file = nullptr;
  uint64_t index = 0;
  std::vector<uint8_t> data;
};

// Fetches bytes [first, first + length) of url into buffer with a synchronous range request
// (the engine's threads are workers, where one may block); the count that came, -1 on failure.
EM_JS(int, FetchRange, (const char* url, double first, int length, uint8_t* buffer), {
  try {
    var request = new XMLHttpRequest();
    request.open("GET", UTF8ToString(url), false);
    request.responseType = "arraybuffer";
    // Both ends of the range count, hence the minus one: block 1 in full is bytes=1048576-2097151.
    request.setRequestHeader("Range", "bytes=" + first + "-" + (first + length - 1));
    request.send(null);
    if (request.status != 206 && request.status != 200) return -1;
    var bytes = new Uint8Array(request.response);
    // A server that ignores the range sends the whole file.
    if (request.status == 200) bytes = bytes.subarray(first, first + length);
    var n = Math.min(bytes.length, length);
    HEAPU8.set(bytes.subarray(0, n), buffer);
    return n;
  } catch (e) {
    return -1;
  }
});

class CRemoteFiles {
 public:
  int Open(const std::string& path, uint64_t* size) {
    std::lock_guard<std::mutex> lock(mutex);
    LoadList();
    auto it = files.find(Absolute(path));
    if (it == files.end()) return kNotRemote;
    const int fd = nextDescriptor++;
    // A std::map does not move its entries, so the pointer stays good.
    open[fd] = SOpenRemote{&it->second, 0};
    if (size) *size = it->second.size;
    return fd;
  }

  bool IsOpen(int fd) {
    if (fd < kFirstDescriptor) return false;
    std::lock_guard<std::mutex> lock(mutex);
    return open.count(fd) != 0;
  }

  // Copies block by block and returns the bytes copied, fewer at the file's end or after a failed
  // fetch: 10 bytes at 1048570 take 6 from block 0 and 4 from block 1. With move set, the
  // descriptor's own position replaces offset and advances.
  uint32_t Read(int fd, uint8_t* buffer, uint32_t length, uint64_t offset, bool move) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = open.find(fd);
    if (it == open.end()) return 0;
    SOpenRemote& o = it->second;
    if (move) offset = o.position;
    uint32_t done = 0;
    while (done < length && offset + done < o.file->size) {
      const uint64_t at = offset + done;
      const SBlock* block = Block(o.file, at / kBlockSize);
      if (!block) break;
      const uint64_t within = at % kBlockSize;
      // The server may have sent less than was asked; at the end of what came, n would be 0 and
      // the loop would not end.
      if (within >= block->data.size()) break;
      const uint32_t n = uint32_t(std::min<uint64_t>(length - done, block->data.size() - within));
      std::copy_n(block->data.data() + within, n, buffer + done);
      done += n;
    }
    if (move) o.position += done;
    return done;
  }

  // A position past the end is accepted, and Read gives 0 bytes there; one before the start fails
  // and leaves the position as it was.
  int64_t Seek(int fd, int64_t offset, int whence) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = open.find(fd);
    if (it == open.end()) return -1;
    const int64_t base = whence == SEEK_CUR ? int64_t(it->second.position)
                         : whence == SEEK_END ? int64_t(it->second.file->size) : 0;
    if (base + offset < 0) return -1;
    it->second.position = uint64_t(base + offset);
    return int64_t(it->second.position);
  }

  void Close(int fd) {
    std::lock_guard<std::mutex> lock(mutex);
    open.erase(fd);
  }

 private:
  static std::string Absolute(const std::string& path) {
    std::string full = path;
    if (full.empty() || full[0] != '/') {
      char cwd[1024];
      full = std::string(getcwd(cwd, sizeof cwd) ? cwd : "/") + "/" + path;
    }
    // "a/./b" and "a//b" name the same file as "a/b".
    std::string clean;
    for (size_t i = 0; i < full.size(); ++i) {
      if (full[i] == '/' && !clean.empty() && clean.back() == '/') continue;
      if (full[i] == '.' && !clean.empty() && clean.back() == '/' && (i + 1 == full.size() || full[i + 1] == '/')) {
        ++i;
        continue;
      }
      clean += full[i];
    }
    return clean;
  }

  void LoadList() {
    if (listLoaded) return;
    // Set before the file is opened, so a missing list is not tried again and no path is remote.
    listLoaded = true;
    FILE* f = std::fopen(kListFile, "rb");
    if (!f) return;
    char line[4096];
    while (std::fgets(line, sizeof line, f)) {
      std::string text(line);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      const size_t tab1 = text.find('\t');
      // A line is path, size and url with tabs between; one with fewer than two tabs is skipped.
      const size_t tab2 = tab1 == std::string::npos ? tab1 : text.find('\t', tab1 + 1);
      if (tab2 == std::string::npos) continue;
      SRemoteFile file;
      file.size = std::strtoull(text.substr(tab1 + 1, tab2 - tab1 - 1).c_str(), nullptr, 10);
      file.url = text.substr(tab2 + 1);
      // The path is kept as written, so the list must hold it in the form Absolute gives.
      files[text.substr(0, tab1)] = file;
    }
    std::fclose(f);
  }

  // The block, from the cache or fetched; null when the server does not give it.
  const SBlock* Block(const SRemoteFile* file, uint64_t index) {
    for (auto it = cache.begin(); it != cache.end(); ++it) {
      if (it->file == file && it->index == index) {
        cache.splice(cache.begin(), cache, it);  // most recently used first
        return &cache.front();
      }
    }
    // Read asks only for blocks that start before the file's end, so the subtraction cannot wrap:
    // of 2500000 bytes, block 2 starts at 2097152 and has 402848.
    const uint64_t first = index * kBlockSize;
    const uint32_t length = uint32_t(std::min<uint64_t>(kBlockSize, file->size - first));
    SBlock block;
    block.file = file;
    block.index = index;
    block.data.resize(length);
    const int got = FetchRange(file->url.c_str(), double(first), int(length), block.data.data());
    if (got <= 0) {
      // Nothing is cached, so a later read asks the server again.
      TellPageFetchFailed(file->url);
      return nullptr;
    }
    block.data.resize(size_t(got));
    cache.push_front(std::move(block));
    if (cache.size() > kCachedBlocks) cache.pop_back();
    return &cache.front();
  }

  // Held during a fetch too: other reads wait for it, and the block Read copies from cannot be
  // evicted meanwhile.
  std::mutex mutex;
  bool listLoaded = false;
  std::map<std::string, SRemoteFile> files;
  std::map<int, SOpenRemote> open;
  int nextDescriptor = kFirstDescriptor;
  std::list<SBlock> cache;
};

CRemoteFiles& Files() {
  static CRemoteFiles files;
  return files;
}

}  // namespace

int OpenRemoteFile(const std::string& path, uint64_t* size) { return Files().Open(path, size); }
bool IsRemoteFile(int fd) { return Files().IsOpen(fd); }
uint32_t ReadRemoteFile(int fd, uint8_t* buffer, uint32_t length, uint64_t offset) {
  return Files().Read(fd, buffer, length, offset, false);
}
uint32_t ReadRemoteFileOn(int fd, uint8_t* buffer, uint32_t length) { return Files().Read(fd, buffer, length, 0, true); }
int64_t SeekRemoteFile(int fd, int64_t offset, int whence) { return Files().Seek(fd, offset, whence); }
void CloseRemoteFile(int fd) { Files().Close(fd); }
