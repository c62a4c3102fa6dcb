#pragma once
// A small table of text pairs with a number: path macros, speaker display names and key
// bindings. Lookups find the oldest entry of a key; nothing replaces an entry but ClearMap.

#include <cstdint>
#include <string>
#include <vector>

class CStringMap {
 public:
  struct SEntry {
    bool used = false;  // the entry has a key
    std::string key;
    std::string value;
    int32_t number = 0;
  };

  explicit CStringMap(int capacity) : entries(size_t(capacity)) {}

  void ClearMap();  // keys and values go; numbers stay
  bool AddEntry(const char* key, const char* value, int32_t number);
  const SEntry* FindEntry(const char* key) const;  // ignoring ASCII case
  const char* GetValue(const char* key) const;     // null when not found
  int32_t GetNumber(const char* key) const;        // 0 when not found
  const char* FindByNumber(int32_t number) const;  // the first entry with a value and that number

  int Capacity() const { return int(entries.size()); }

 private:
  std::vector<SEntry> entries;
};

// The three maps of a game: 0 path macros (64), 1 speaker names (32), 2 key bindings (32).
struct SStringMaps {
  CStringMap aliases{64};
  CStringMap speakers{32};
  CStringMap keys{32};
  CStringMap* ByNumber(int32_t number);  // 0, 1, 2; null for anything else
};

// Text with every %name% replaced by the path macro of that name in aliases (dropped when there
// is none), at most 255 bytes. A % without its closing % is copied as it stands; a macro name is
// at most 31 bytes.
std::string ExpandPathMacros(const CStringMap& aliases, const char* text);
