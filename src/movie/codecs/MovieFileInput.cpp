/*
 * Feeds FFmpeg from the program's file services through a custom AVIOContext. Open gets the
 * descriptor and size, then hands FFmpeg this object as the opaque pointer for Read and Seek.
 * Those two share `position`, which is passed with each read, so this object must outlive the
 * format context that uses it.
 */
#include "movie/codecs/MovieFileInput.h"

#include <cstdio>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace {

constexpr int kBufferSize = 1 << 16;

}  // namespace

CMovieFileInput::~CMovieFileInput() {
  if (context) {
    // FFmpeg may have replaced the buffer allocated in Open, and avio_context_free does not
    // release it, so the context's current one is freed first.
    av_freep(&context->buffer);
    avio_context_free(&context);
  }
  if (fd >= 0) files->close(fd);
}

AVIOContext* CMovieFileInput::Open(const SMovieFiles& fileServices, const std::string& path) {
  files = &fileServices;
  fd = files->open(path.c_str(), &size);
  if (fd < 0) return nullptr;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  if (!buffer) return nullptr;
  context = avio_alloc_context(buffer, kBufferSize, 0, this, &CMovieFileInput::Read, nullptr, &CMovieFileInput::Seek);
  if (!context) av_free(buffer);
  return context;
}

int CMovieFileInput::Read(void* opaque, uint8_t* buffer, int length) {
  auto* self = static_cast<CMovieFileInput*>(opaque);
  if (length <= 0) return 0;
  const uint32_t got = self->files->readAt(self->fd, buffer, uint32_t(length), self->position);
  // FFmpeg expects an explicit end-of-file code from a read callback, not 0.
  if (got == 0) return AVERROR_EOF;
  self->position += got;
  return int(got);
}

int64_t CMovieFileInput::Seek(void* opaque, int64_t offset, int whence) {
  auto* self = static_cast<CMovieFileInput*>(opaque);
  whence &= ~AVSEEK_FORCE;
  // This is a query for the file's size and must leave the position alone.
  if (whence == AVSEEK_SIZE) return int64_t(self->size);
  int64_t base = 0;
  if (whence == SEEK_CUR) base = int64_t(self->position);
  if (whence == SEEK_END) base = int64_t(self->size);
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return AVERROR(EINVAL);
  if (base + offset < 0) return AVERROR(EINVAL);
  self->position = uint64_t(base + offset);
  return int64_t(self->position);
}
