#pragma once
// Finding the file of an installed font family, for the glyphs of graphics/text: fontconfig on
// POSIX, the Fonts folder and the registry on Windows.

#include <memory>
#include <string>

struct SFoundFont {
  std::string file;
  int index = 0;  // the face within a collection
};

class CFontFinder {
 public:
  // The platform's finder; it loads the list of installed fonts the first time it is asked.
  static std::unique_ptr<CFontFinder> Create();
  virtual ~CFontFinder() = default;

  // The best installed face for a family (UTF-8) and style. With exactFamily, only a face of that
  // family; with needJapanese, only one that covers kana and common kanji.
  virtual bool Find(const std::string& family, bool bold, bool italic, bool exactFamily, bool needJapanese,
                    SFoundFont* out) = 0;
};

// Family names compare without ASCII case and blanks ("IPA Gothic" is "IPAGothic").
std::string FoldFamilyName(const char* name);
