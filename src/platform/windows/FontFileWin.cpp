// Font files on Windows: opened by their wide names and mapped into memory, which FreeType reads
// as a memory face; the view (kept in the face's field for its user) is unmapped after the face
// is done.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/font/FontFile.h"
#include "platform/windows/WideText.h"

FT_Error OpenFontFace(FT_Library library, const std::string& path, FT_Long index, FT_Face* face) {
  HANDLE file = CreateFileW(WidenPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FT_Err_Cannot_Open_Resource;
  LARGE_INTEGER size = {};
  const bool sized = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < 0x7FFFFFFF;
  HANDLE mapping = sized ? CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr) : nullptr;
  CloseHandle(file);
  if (!mapping) return sized ? FT_Err_Cannot_Open_Resource : FT_Err_Unknown_File_Format;
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  CloseHandle(mapping);  // the view keeps the mapping alive
  if (!view) return FT_Err_Out_Of_Memory;
  const FT_Error error =
      FT_New_Memory_Face(library, static_cast<const FT_Byte*>(view), FT_Long(size.QuadPart), index, face);
  if (error) {
    UnmapViewOfFile(view);
    return error;
  }
  (*face)->generic.data = view;
  return 0;
}

void CloseFontFace(FT_Face face) {
  if (!face) return;
  void* view = face->generic.data;
  face->generic.data = nullptr;
  FT_Done_Face(face);
  if (view) UnmapViewOfFile(view);
}
