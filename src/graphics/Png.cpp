/*
 * Converts between a surface and a PNG file through libpng's simplified API, which keeps its state
 * in one png_image. Writing repacks the pixel words into top-down byte rows, encodes them in
 * memory and hands the finished bytes to WriteWholeFile, so a failed encoding never reaches the
 * disk. Reading checks the size in the file's header before allocating, decodes into a temporary
 * surface and then copies it, so a file that fails to decode leaves the caller's surface alone.
 */
#include "graphics/Png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/FileSystem.h"
#include "platform/OutputFile.h"

bool WritePng(const CSurface& surface, const char* path, bool withAlpha, std::string* why) {
  if (why) why->clear();
  if (!surface.HasPixels() || !path) return false;
  const size_t w = size_t(surface.width), h = size_t(surface.height);
  const size_t channels = withAlpha ? 4 : 3;
  std::unique_ptr<uint8_t[]> rows(new (std::nothrow) uint8_t[w * h * channels]);
  if (!rows) return false;
  // Top-down rows in the order the PNG stores them.
  for (size_t yy = 0; yy < h; ++yy) {
    const uint32_t* in = surface.PixelRow(0, int32_t(yy), int32_t(w));
    uint8_t* out = rows.get() + yy * w * channels;
    for (size_t xx = 0; xx < w; ++xx) {
      const uint32_t p = in[xx];
      // Shifting picks the bytes by value: 0x80FF4020 is stored as FF, 40, 20, followed by 80 only
      // when alpha is kept.
      out[0] = uint8_t(p >> 16);
      out[1] = uint8_t(p >> 8);
      out[2] = uint8_t(p);
      if (withAlpha) out[3] = uint8_t(p >> 24);
      out += channels;
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(w);
  image.height = png_uint_32(h);
  image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // Made in memory, then written as any output is.
  png_alloc_size_t encodedLength = 0;
  // Without an output buffer libpng encodes just to count the bytes, so the picture is compressed
  // twice: here for the length, then below into a buffer of that length.
  bool encoded = png_image_write_get_memory_size(image, encodedLength, 0, rows.get(), png_int_32(w * channels),
                                                 nullptr) != 0;
  std::unique_ptr<uint8_t[]> encodedBytes;
  if (encoded) {
    encodedBytes.reset(new (std::nothrow) uint8_t[encodedLength]);
    encoded = encodedBytes && png_image_write_to_memory(&image, encodedBytes.get(), &encodedLength, 0, rows.get(),
                                                        png_int_32(w * channels), nullptr) != 0;
  }
  png_image_free(&image);
  if (!encoded) {
    if (why) *why = "the picture could not be encoded";
    return false;
  }
  return WriteWholeFile(path, encodedBytes.get(), size_t(encodedLength), why);
}

bool ReadPng(CSurface& surface, const char* path) {
  if (!path) return false;
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  // The stream stays open until the pixels are read: libpng reads from it until then.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenStream(path, "rb"), &std::fclose);
  if (!file || !png_image_begin_read_from_stdio(&image, file.get())) return false;
  // BGRA is the byte order of a surface's pixels in memory, so libpng can write straight into
  // them, converting other PNG colour types on the way.
  image.format = PNG_FORMAT_BGRA;
  // The product is taken in 64 bits, so large sides cannot wrap around and slip under the cap.
  if (image.width == 0 || image.height == 0 || image.width > uint32_t(kMaxSurfaceSide) ||
      image.height > uint32_t(kMaxSurfaceSide) ||
      int64_t(image.width) * image.height > kMaxSurfacePixels) {
    png_image_free(&image);
    return false;
  }
  CSurface loaded;
  if (!loaded.Create(int32_t(image.width), int32_t(image.height))) {
    png_image_free(&image);
    return false;
  }
  // A negative stride stores the top row last: the surface's bottom-up order.
  const png_int_32 stride = -png_int_32(image.width * 4);
  if (!png_image_finish_read(&image, nullptr, loaded.Pixels(), stride, nullptr)) {
    png_image_free(&image);
    return false;
  }
  png_image_free(&image);
  if (!surface.Create(loaded.width, loaded.height)) return false;
  std::memcpy(surface.Pixels(), loaded.Pixels(), loaded.PixelCount() * 4);
  return true;
}
