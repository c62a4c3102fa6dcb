// Font files in the browser: the whole file is read once through the platform's files (a file
// call from the worker is slow, and a face read by path makes one for every table it touches),
// and FreeType reads the face from memory; the copy (kept in the face's field for its user) is
// freed after the face is done.
#include <cstdint>
#include <cstdlib>

#include "platform/FileSystem.h"
#include "platform/font/FontFile.h"

FT_Error OpenFontFace(FT_Library library, const std::string& path, FT_Long index, FT_Face* face) {
  uint64_t size = 0;
  const int fd = OpenFileForReading(path, &size);
  if (fd < 0) return FT_Err_Cannot_Open_Resource;
  if (size == 0 || size >= (uint64_t(1) << 31)) {
    CloseFile(fd);
    return FT_Err_Unknown_File_Format;
  }
  auto* data = static_cast<uint8_t*>(std::malloc(size_t(size)));
  uint32_t got = 0;
  const bool read = data && ReadFully(fd, data, uint32_t(size), &got) && got == size;
  CloseFile(fd);
  if (!read) {
    std::free(data);
    return data ? FT_Err_Cannot_Open_Stream : FT_Err_Out_Of_Memory;
  }
  const FT_Error error = FT_New_Memory_Face(library, data, FT_Long(size), index, face);
  if (error) {
    std::free(data);
    return error;
  }
  (*face)->generic.data = data;
  return 0;
}

void CloseFontFace(FT_Face face) {
  if (!face) return;
  void* data = face->generic.data;
  face->generic.data = nullptr;
  FT_Done_Face(face);
  std::free(data);
}
