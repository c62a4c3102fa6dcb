// Installed fonts on Windows: the files of the system's Fonts folder, the user's own fonts and
// those the registry lists elsewhere, then the fonts shipped beside the program (fonts\ next to
// velmora.exe). Each face is known by every family name in its name table, so the Japanese
// names the scripts use ("ＭＳ ゴシック") match as well as the English ones.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <set>
#include <vector>

#include "platform/font/FontFile.h"
#include "platform/font/FontFinder.h"
#include "platform/windows/WideText.h"

namespace {

// Answers a request for a family and style with a font file and face index, out of a list built on
// the first Find. Load gathers candidate paths, drops repeats and passes each to IndexFile, which
// opens the faces through FreeType just long enough to note their names, style and Japanese
// coverage. Find then only scores those notes, so a font installed later is not seen by the same
// finder. Names go through FoldFamilyName both when noted and when looked up; folding one side
// alone would break the match.
struct SIndexedFace {
  std::string file;
  // The face's place in a collection (.ttc, .otc); 0 in a file that holds one font.
  int index = 0;
  std::set<std::string> families;  // folded
  bool bold = false;
  bool italic = false;
  bool japanese = false;
  bool shipped = false;  // one of the program's own fonts
};

// Judges by the last extension, whatever its case: "A.TTC" passes, "a.ttf.bak" does not.
bool IsFontFile(const std::wstring& name) {
  size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos) return false;
  std::wstring ext = name.substr(dot);
  return _wcsicmp(ext.c_str(), L".ttf") == 0 || _wcsicmp(ext.c_str(), L".ttc") == 0 ||
         _wcsicmp(ext.c_str(), L".otf") == 0 || _wcsicmp(ext.c_str(), L".otc") == 0;
}

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH * 4];
  DWORD n = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
  // A path that does not fit is cut and the buffer's size returned, so n equal to the size means
  // failure too.
  if (n == 0 || n >= std::size(path)) return {};
  std::wstring folder(path, n);
  size_t slash = folder.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
}

std::wstring EnvironmentFolder(const wchar_t* name, const wchar_t* below) {
  wchar_t value[MAX_PATH * 4];
  DWORD n = GetEnvironmentVariableW(name, value, DWORD(std::size(value)));
  // 0 means unset or empty; a value that does not fit gives the size it needs. Either way the
  // folder comes back empty, which AddFolderFiles skips.
  if (n == 0 || n >= std::size(value)) return {};
  return std::wstring(value, n) + below;
}

void AddFolderFiles(const std::wstring& folder, std::vector<std::wstring>* files) {
  // An empty name would otherwise search "\*", the root of the current drive.
  if (folder.empty()) return;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                   nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // Subfolders are passed over, not searched.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsFontFile(found.cFileName)) {
      files->push_back(folder + L"\\" + found.cFileName);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Font files registered with a full path of their own (installed outside the Fonts folder).
void AddRegisteredFiles(HKEY root, std::vector<std::wstring>* files) {
  HKEY key;
  if (RegOpenKeyExW(root, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return;
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[512];
    wchar_t data[MAX_PATH * 2];
    // RegEnumValueW overwrites both lengths with what it stored, so they are set afresh for each
    // value.
    DWORD nameLength = DWORD(std::size(name));
    // One character is held back for the terminator written below, since registry strings may be
    // stored without one.
    DWORD dataBytes = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    LONG rc = RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataBytes);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    // A value too long for the buffers ends up here as well and is skipped; the loop goes on with
    // the next.
    if (rc != ERROR_SUCCESS || type != REG_SZ) continue;
    data[dataBytes / sizeof(wchar_t)] = L'\0';
    std::wstring file = data;
    // Only paths with a drive letter, like "D:\x\a.ttf", are taken. A bare file name refers to the
    // Fonts folder, which Load has already listed.
    if (file.size() > 2 && file[1] == L':' && IsFontFile(file)) files->push_back(file);
  }
  RegCloseKey(key);
}

// The family names of a face: FreeType's own and every family entry of the name table
// (Windows platform, any language), decoded from UTF-16 big-endian.
std::set<std::string> FamilyNames(FT_Face face) {
  std::set<std::string> names;
  if (face->family_name) names.insert(FoldFamilyName(face->family_name));
  FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName entry;
    if (FT_Get_Sfnt_Name(face, i, &entry) != 0 || entry.platform_id != TT_PLATFORM_MICROSOFT) continue;
    // Both family entries count: the typographic one groups a whole range of weights, while the
    // plain one may carry the weight in its name.
    if (entry.name_id != TT_NAME_ID_FONT_FAMILY && entry.name_id != TT_NAME_ID_TYPOGRAPHIC_FAMILY) continue;
    std::wstring wide;
    // High byte first: 0x30 0x42 gives 0x3042, "あ". The k + 1 test leaves out an odd last byte.
    for (FT_UInt k = 0; k + 1 < entry.string_len; k += 2) {
      wide += wchar_t((entry.string[k] << 8) | entry.string[k + 1]);
    }
    std::string utf8 = NarrowToUtf8(wide);
    if (!utf8.empty()) names.insert(FoldFamilyName(utf8.c_str()));
  }
  return names;
}

class CWindowsFontFinder : public CFontFinder {
 public:
  ~CWindowsFontFinder() override {
    // The indexed faces hold no FreeType objects, as IndexFile closes each face it opens, so the
    // library can go on its own.
    if (library) FT_Done_FreeType(library);
  }

  bool Find(const std::string& family, bool bold, bool italic, bool exactFamily, bool needJapanese,
            SFoundFont* out) override {
    if (!loaded) Load();
    const std::string wanted = FoldFamilyName(family.c_str());
    const SIndexedFace* best = nullptr;
    // Below the lowest score, so that a face matching neither bold nor italic (score 0) can still
    // be chosen.
    int bestScore = -1;
    for (const SIndexedFace& face : faces) {
      if (needJapanese && !face.japanese) continue;
      // Without exactFamily the name plays no part, and each indexed face is a candidate.
      if (exactFamily && !face.families.count(wanted)) continue;
      // The style that fits best; for a generic family the shipped font comes first.
      int score = (face.bold == bold) + (face.italic == italic) + (!exactFamily && face.shipped ? 4 : 0);
      // Only a higher score replaces the best, so the earlier face wins a tie. For a generic bold
      // italic request, a shipped regular face scores 0 + 0 + 4 and beats an installed bold italic
      // one with 2.
      if (score > bestScore) {
        best = &face;
        bestScore = score;
      }
    }
    if (!best) return false;
    out->file = best->file;
    out->index = best->index;
    return true;
  }

 private:
  void Load() {
    // Set before anything can fail: if FreeType does not start, later calls find an empty list
    // rather than trying again.
    loaded = true;
    if (FT_Init_FreeType(&library) != 0) {
      library = nullptr;
      return;
    }
    std::vector<std::wstring> files;
    wchar_t windows[MAX_PATH * 2];
    UINT n = GetWindowsDirectoryW(windows, UINT(std::size(windows)));
    if (n > 0 && n < std::size(windows)) AddFolderFiles(std::wstring(windows, n) + L"\\Fonts", &files);
    AddFolderFiles(EnvironmentFolder(L"LOCALAPPDATA", L"\\Microsoft\\Windows\\Fonts"), &files);
    AddRegisteredFiles(HKEY_LOCAL_MACHINE, &files);
    AddRegisteredFiles(HKEY_CURRENT_USER, &files);
    // Marks the border in the list: files from this index on come from the program's own folder
    // and are indexed as shipped.
    size_t installed = files.size();
    AddFolderFiles(ProgramFolder() + L"\\fonts", &files);
    std::set<std::wstring> seen;
    for (size_t i = 0; i < files.size(); ++i) {
      std::wstring lower = files[i];
      for (wchar_t& c : lower) c = towlower(c);
      // Windows paths ignore case, and a font can be both in a folder and in the registry; the
      // first mention is kept, so its faces are indexed once.
      if (!seen.insert(lower).second) continue;
      IndexFile(NarrowToUtf8(files[i]), i >= installed);
    }
  }

  void IndexFile(const std::string& file, bool shipped) {
    FT_Face face = nullptr;
    // Index -1 asks FreeType just to recognise the file and report num_faces; the faces themselves
    // are opened one by one below.
    if (file.empty() || OpenFontFace(library, file, -1, &face) != 0) return;
    FT_Long count = face->num_faces;
    CloseFontFace(face);
    // The cap of 64 bounds the work when a file claims a huge number of faces.
    for (FT_Long i = 0; i < count && i < 64; ++i) {
      if (OpenFontFace(library, file, i, &face) != 0) continue;
      // Fonts made of fixed-size bitmaps alone are left out.
      if (FT_IS_SCALABLE(face)) {
        SIndexedFace item;
        item.file = file;
        item.index = int(i);
        item.families = FamilyNames(face);
        item.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        // FT_Get_Char_Index returns 0 for a character the font lacks, so both glyphs must exist.
        item.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        // Covers kana and common kanji ("あ", "漢").
        item.japanese = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0 && FT_Get_Char_Index(face, 0x3042) &&
                        FT_Get_Char_Index(face, 0x6F22);
        item.shipped = shipped;
        faces.push_back(std::move(item));
      }
      CloseFontFace(face);
    }
  }

  FT_Library library = nullptr;
  bool loaded = false;
  std::vector<SIndexedFace> faces;
};

}  // namespace

std::unique_ptr<CFontFinder> CFontFinder::Create() { return std::make_unique<CWindowsFontFinder>(); }
