/*
 * Stores text pairs in a table of fixed size and searches it from the front, so among equal keys
 * the entry added first wins. ExpandPathMacros uses such a table to substitute names between
 * percent signs.
 */
#include "script/StringMap.h"

#include <cstring>

namespace {

bool EqualIgnoringCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  // Equal lengths are required, so a mere prefix never matches and the loop stays inside both
  // texts.
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; i++) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x + 32);
    if (y >= 'A' && y <= 'Z') y = char(y + 32);
    if (x != y) return false;
  }
  return true;
}

constexpr size_t kResultSize = 256;
constexpr size_t kMacroNameMax = 31;

}  // namespace

void CStringMap::ClearMap() {
  for (SEntry& entry : entries) {
    // The used mark is what hides an entry from every search, so a number left behind cannot be
    // found.
    entry.used = false;
    entry.key.clear();
    entry.value.clear();
  }
}

// Takes the first free entry without looking for the same key; false means the table is full.
bool CStringMap::AddEntry(const char* key, const char* value, int32_t number) {
  for (SEntry& entry : entries) {
    if (entry.used) continue;
    entry.used = true;
    entry.key = key ? key : "";
    entry.value = value ? value : "";
    entry.number = number;
    return true;
  }
  return false;
}

const CStringMap::SEntry* CStringMap::FindEntry(const char* key) const {
  if (!key) return nullptr;
  for (const SEntry& entry : entries)
    if (entry.used && EqualIgnoringCase(entry.key, key)) return &entry;
  return nullptr;
}

const char* CStringMap::GetValue(const char* key) const {
  const SEntry* entry = FindEntry(key);
  return entry ? entry->value.c_str() : nullptr;
}

int32_t CStringMap::GetNumber(const char* key) const {
  const SEntry* entry = FindEntry(key);
  // A result of 0 may also be a stored number; FindEntry tells the two apart.
  return entry ? entry->number : 0;
}

const char* CStringMap::FindByNumber(int32_t number) const {
  for (const SEntry& entry : entries)
    if (entry.used && entry.number == number) return entry.value.c_str();
  return nullptr;
}

CStringMap* SStringMaps::ByNumber(int32_t number) {
  switch (number) {
    case 0: return &aliases;
    case 1: return &speakers;
    case 2: return &keys;
    default: return nullptr;
  }
}

std::string ExpandPathMacros(const CStringMap& aliases, const char* text) {
  std::string result;
  auto put = [&](char c) {
    // Bytes past 255 are dropped one by one while the scan runs on to the end of the text.
    if (result.size() < kResultSize - 1) result += c;
  };
  if (text) {
    for (size_t i = 0; text[i];) {
      if (text[i] != '%') {
        put(text[i++]);
        continue;
      }
      const char* close = std::strchr(text + i + 1, '%');
      if (!close) {
        // No closing sign: the rest is no macro and is kept as written.
        while (text[i]) put(text[i++]);
        break;
      }
      std::string name(text + i + 1, size_t(close - (text + i + 1)));
      // Because the name is cut before the lookup, a key longer than 31 bytes can never match
      // here.
      if (name.size() > kMacroNameMax) name.resize(kMacroNameMax);
      if (const char* value = aliases.GetValue(name.c_str()))
        for (const char* v = value; *v; v++) put(*v);
      // Continues after the closing sign, so the inserted value is not expanded again: in "%a%b"
      // the close is at 2 and copying resumes at 3 with "b".
      i = size_t(close - text) + 1;
    }
  }
  return result;
}
