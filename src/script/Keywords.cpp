#include "script/Keywords.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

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

// ALPHA stands twice with the same id; INITLOG stands as 38 and again as 42, so 42 never
// results from a lookup.
constexpr SKeyword CommandNames[] = {
    {0, "IF"},
    {1, "ELSE"},
    {2, "ENDIF"},
    {3, "STRING"},
    {4, "MES"},
    {5, "MESWAIT"},
    {6, "MESCLS"},
    {8, "COMENT"},
    {9, "KEYWAIT"},
    {10, "CREATE"},
    {11, "SHADOW"},
    {21, "SYSTEMMODE"},
    {7, "BIND"},
    {37, "BACKLOG"},
    {38, "INITLOG"},
    {12, "INIT"},
    {13, "INITALL"},
    {14, "DEFAULT"},
    {15, "CREATEMESWIN"},
    {23, "SETTEXTAREA"},
    {25, "SETTEXTALIGN"},
    {72, "SETQUESTION"},
    {26, "SETFONT"},
    {28, "SETTEXTCOLOR"},
    {27, "SETTEXTEDGE"},
    {73, "QUESTION"},
    {31, "DISPON"},
    {32, "DISPOFF"},
    {33, "ALPHA"},
    {34, "WAIT"},
    {35, "AUTOPILOT"},
    {36, "AUTOWAIT"},
    {66, "END"},
    {43, "READ"},
    {44, "ZOOMREAD"},
    {45, "INITFILTER"},
    {46, "FILTER"},
    {47, "ADDFILTER"},
    {48, "SAMNAIL"},
    {115, "CHANGE"},
    {116, "DISOLVE"},
    {117, "CROSS"},
    {118, "CHRIN"},
    {119, "CHROUT"},
    {49, "COPY"},
    {50, "COMBINE"},
    {33, "ALPHA"},
    {51, "FILL"},
    {52, "CLEAR"},
    {53, "BLACK"},
    {54, "WHITE"},
    {55, "BGLOCK"},
    {56, "SAVESCREEN"},
    {57, "LOADSCREEN"},
    {58, "FADEOUT"},
    {59, "FADEIN"},
    {60, "FADEWAIT"},
    {61, "ANIMATION"},
    {62, "ROLL"},
    {63, "SETPOS"},
    {64, "MOVEPOS"},
    {65, "AUTOMOVE"},
    {67, "CALL"},
    {68, "JUMP"},
    {69, "RETURN"},
    {70, "SETFLAG"},
    {71, "RESETFLAG"},
    {16, "CREATEBUTTON"},
    {18, "CREATEBAR"},
    {19, "SETBAR"},
    {20, "GETBAR"},
    {24, "SETBUTTON"},
    {30, "FOCUSBUTTON"},
    {29, "CHANGEBUTTON"},
    {17, "BUTTONRANGE"},
    {97, "BLACKFADEIN"},
    {98, "BLACKFADEOUT"},
    {99, "WHITEFADEIN"},
    {100, "WHITEFADEOUT"},
    {106, "BLUR"},
    {107, "STOP"},
    {103, "ALLFADEOUT"},
    {104, "EXFADEOUT"},
    {105, "EXFADE"},
    {101, "SHAKE"},
    {102, "TATEYURE"},
    {78, "SOUNDPLAY"},
    {79, "SOUNDPAUSE"},
    {80, "SOUNDSTOP"},
    {82, "SOUNDFADEOUT"},
    {81, "SOUNDFADEIN"},
    {83, "SOUNDVOLUME"},
    {84, "MASTERVOLUME"},
    {85, "FILEPLAY"},
    {86, "BGMPLAY"},
    {87, "BGMSTOP"},
    {88, "BGMFADE"},
    {89, "BGMVOLUME"},
    {90, "SEPLAY"},
    {91, "SEFADEIN"},
    {92, "SELOOP"},
    {93, "SESTOP"},
    {94, "SEFADE"},
    {95, "SEVOLUME"},
    {96, "VOICEVOLUME"},
    {74, "CALC"},
    {75, "ADD"},
    {76, "SUB"},
    {77, "SET"},
    {120, "WINDOWS"},
    {121, "WINDOWL"},
    {122, "WINDOWSX"},
    {123, "WINDOWLX"},
    {22, "DIALOG"},
    {124, "SAVEDATA"},
    {125, "LOADDATA"},
    {126, "SCANDATA"},
    {127, "DRAWLOG"},
    {39, "GETLOG"},
    {40, "GETLOGNAME"},
    {41, "LOGVOICE"},
    {42, "INITLOG"},
    {129, "RESTORE"},
    {130, "REBUILD"},
    {128, "SCREENMODE"},
    {131, "MESSKIP"},
    {132, "AUTOREAD"},
    {137, "MOVIE"},
    {138, "ENTRY"},
    {108, "EDITOPEN"},
    {109, "EDITFONT"},
    {110, "EDITCLOSE"},
    {111, "EDITATTACH"},
    {112, "ATCCOMENT"},
    {113, "ATCDATE"},
    {139, "RESETTEXT"},
    {140, "ADDTEXT"},
    {141, "PUTTEXT"},
    {142, "GETTEXT"},
    {143, "EXTEXT"},
    {114, "EDITGET"},
    {134, "SYSSET"},
    {135, "SYSRESET"},
    {136, "SYSGET"},
    {133, "EXIT"},
    {144, "ARCHIVE"},
    {145, "OPENARCHIVE"},
    {146, "GETSYSTEXT"},
    {147, "SYSTEMBOOT"},
    {148, "ALIASINIT"},
    {149, "ALIASSET"},
    {150, "ALIASGET"},
    {151, "SHELLEXEC"},
    {152, "ALPHADISC"},
    {153, "READSYSDAT"},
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
  for (const SKeyword* entry = CommandNames; entry->name; entry++) {
    if (entry->id == id) return entry->name;
  }
  return nullptr;
}
