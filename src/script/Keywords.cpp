#include "script/Keywords.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "script/CommandInfo.h"
#include "script/CommandRows.h"

// Layer slots, sound channels and event codes, in the order scripts were written against.
constexpr SKeyword LayerNames[] = {
    {0, "BASE"},
    {1, "BG"},
    {2, "CHR_1"},
    {3, "CHR_2"},
    {4, "TMP"},
    {5, "SEL_1"},
    {6, "SEL_2"},
    {7, "SEL_3"},
    {8, "SEL_4"},
    {9, "MESWIN"},
    {10, "NAMEWIN"},
    {12, "WAITICON"},
    {13, "MODE"},
    {11, "DATE"},
    {14, "SAVE"},
    {15, "LOAD"},
    {16, "CONFIG"},
    {17, "QSAVE"},
    {18, "QLOAD"},
    {19, "SKIP"},
    {20, "AUTOREAD"},
    {21, "VIEW"},
    {22, "BACKLOG"},
    {23, "PAGE1"},
    {24, "PAGE2"},
    {25, "PAGE3"},
    {26, "PAGE4"},
    {27, "PAGE5"},
    {28, "PAGE6"},
    {29, "PAGE7"},
    {30, "PAGE8"},
    {31, "PAGE9"},
    {32, "DATA1"},
    {33, "DATA2"},
    {34, "DATA3"},
    {35, "DATA4"},
    {36, "DATA5"},
    {37, "DATA6"},
    {38, "DATA7"},
    {39, "DATA8"},
    {40, "DATA9"},
    {41, "DATA10"},
    {42, "DATA11"},
    {43, "DATA12"},
    {44, "DATA13"},
    {45, "DATA14"},
    {46, "DATA15"},
    {47, "DATA16"},
    {48, "DIALOG"},
    {49, "BTN_1"},
    {50, "BTN_2"},
    {0, "VOICE"},
    {1, "BGM"},
    {2, "SE"},
    {3, "ENV"},
    {52, "CMD_CANCEL"},
    {53, "CMD_UP"},
    {54, "CMD_DOWN"},
    {55, "CMD_EDIT"},
    {-1, nullptr},
};

constexpr SKeyword PositionNames[] = {
    {1, "LEFT"},
    {2, "CENTER"},
    {3, "RIGHT"},
    {-1, nullptr},
};

// Made from the command rows, in their order. ALPHA stands twice with the same id; INITLOG stands
// as 38 and again as 42, so 42 never results from a lookup.
constexpr SKeyword CommandNames[] = {
#define VELMORA_COMMAND_NAME(id, name, keyword, ...) {id, keyword},
#define VELMORA_COMMAND_NAME_AGAIN(id, keyword) {id, keyword},
    VELMORA_COMMAND_ROWS(VELMORA_COMMAND_NAME, VELMORA_COMMAND_NAME_AGAIN)
#undef VELMORA_COMMAND_NAME
#undef VELMORA_COMMAND_NAME_AGAIN
    {-1, nullptr},
};

namespace {

// A perfect hash of a table's names, built while compiling: a first hash picks one of the
// buckets, the bucket's seed a second hash that puts each name of the bucket in a slot of its
// own. A lookup hashes the name twice and compares it with the one name in its slot. A name
// that stands twice keeps the id of its first entry.
struct SSlot {
  std::string_view name;
  int32_t id = 0;
};

constexpr uint32_t Hash(std::string_view name, uint32_t seed) {
  uint32_t h = 2166136261u ^ (seed * 0x9E3779B9u);
  for (char c : name) h = (h ^ uint8_t(c)) * 16777619u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  return h ^ (h >> 12);
}

template <size_t Slots, size_t Buckets>
struct SPerfectHash {
  std::array<SSlot, Slots> slots{};
  std::array<uint32_t, Buckets> seeds{};
  int32_t none = -1;  // the id of the table's end

  int32_t Find(std::string_view name) const {
    const uint32_t seed = seeds[Hash(name, 0) % Buckets];
    const SSlot& slot = slots[Hash(name, seed) % Slots];
    return slot.name == name && !name.empty() ? slot.id : none;
  }
};

template <size_t Slots, size_t Buckets, size_t N>
constexpr SPerfectHash<Slots, Buckets> MakePerfectHash(const SKeyword (&table)[N]) {
  SPerfectHash<Slots, Buckets> hash;
  hash.none = table[N - 1].id;
  // The names, first entries only, each with its bucket.
  std::array<SSlot, N> names{};
  std::array<size_t, N> bucketOf{};
  size_t count = 0;
  for (size_t i = 0; i + 1 < N; ++i) {
    bool seen = false;
    for (size_t j = 0; j < count; ++j) seen = seen || names[j].name == table[i].name;
    if (seen) continue;
    names[count] = {table[i].name, table[i].id};
    bucketOf[count++] = Hash(table[i].name, 0) % Buckets;
  }
  // Fullest buckets first: they are the hardest to place.
  std::array<size_t, Buckets> order{}, size{};
  for (size_t i = 0; i < count; ++i) ++size[bucketOf[i]];
  for (size_t b = 0; b < Buckets; ++b) order[b] = b;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return size[a] != size[b] ? size[a] > size[b] : a < b; });
  std::array<bool, Slots> taken{};
  for (size_t b : order) {
    if (size[b] == 0) continue;
    for (uint32_t seed = 1;; ++seed) {
      if (seed > 100000) throw "no seed places the bucket: give the hash more slots";
      std::array<size_t, N> placed{};
      size_t n = 0;
      bool fits = true;
      for (size_t i = 0; i < count && fits; ++i) {
        if (bucketOf[i] != b) continue;
        const size_t slot = Hash(names[i].name, seed) % Slots;
        fits = !taken[slot];
        for (size_t k = 0; k < n && fits; ++k) fits = placed[k] != slot;
        placed[n++] = slot;
      }
      if (!fits) continue;
      n = 0;
      for (size_t i = 0; i < count; ++i) {
        if (bucketOf[i] != b) continue;
        taken[placed[n]] = true;
        hash.slots[placed[n++]] = names[i];
      }
      hash.seeds[b] = seed;
      break;
    }
  }
  return hash;
}

constexpr auto kLayerHash = MakePerfectHash<128, 32>(LayerNames);
constexpr auto kPositionHash = MakePerfectHash<8, 2>(PositionNames);
constexpr auto kCommandHash = MakePerfectHash<256, 64>(CommandNames);

}  // namespace

int32_t LookupKeyword(const SKeyword* table, const char* name) {
  const std::string_view wanted(name);
  if (table == CommandNames) return kCommandHash.Find(wanted);
  if (table == LayerNames) return kLayerHash.Find(wanted);
  if (table == PositionNames) return kPositionHash.Find(wanted);
  for (; table->name; table++) {
    if (table->name[0] == name[0] && std::strcmp(table->name, name) == 0) return table->id;
  }
  return table->id;
}

const char* CommandName(int32_t id) {
  const SCommandInfo* info = FindCommandInfo(id);
  return info ? info->name : nullptr;
}
