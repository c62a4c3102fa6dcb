#pragma once
// Game snapshots: the twenty in-memory slots, the save files they are written to and read
// from, the restoring of a snapshot in part or in whole, the slot previews of the save screens,
// and the system data file that keeps the system variables between runs.
//
// A snapshot is one block of little-endian bytes: the screen thumbnail (a BMP file image whose
// bfSize gives its length T), the 144-byte state block, 50 length-prefixed layer records, the
// length-prefixed script position record, the work memory image and the input-state image.

#include <cstdint>
#include <memory>
#include <string>

#include "script/SnapshotSlots.h"

class CGameSystem;
class CLayer;

constexpr int kSnapshotLayers = 50;  // layers 1 to 50, one record each
constexpr int32_t kThumbnailFactor = 7;
// The most pixels the layer pictures of one snapshot come to: twice the largest picture the
// engine makes, 64 Mi pixels (256 MiB; some 140 screens of 800 x 600), far beyond what the 50
// layers of a game show at once. A snapshot that asks for more is damaged.
constexpr int64_t kMaxSnapshotPixels = int64_t(64) << 20;

// Where the parts of a snapshot lie. Filled only for a snapshot whose every length fits
// inside its bytes.
struct SSnapshotView {
  const uint8_t* bytes = nullptr;
  uint32_t length = 0;
  uint32_t thumbnailLength = 0;  // T, the bitmap's bfSize
  uint32_t stateOffset = 0;
  uint32_t layerOffset[kSnapshotLayers] = {};  // of each record's bytes (after its length)
  uint32_t layerLength[kSnapshotLayers] = {};
  uint32_t positionOffset = 0;
  uint32_t positionLength = 0;
  uint32_t workOffset = 0;
  uint32_t inputOffset = 0;
  uint32_t end = 0;  // the first byte after the input-state image
  const char* problem = nullptr;  // why ParseSnapshot refused the bytes

  const uint8_t* StateBlock() const { return bytes + stateOffset; }
};

// False for bytes that are not a whole snapshot (cut short, a length that points past the end,
// a position record too short or naming a frame outside -1..9, images without a file name that
// come to more than kMaxSnapshotPixels), with out.problem saying which; trailing bytes after the
// input-state image are allowed and ignored.
bool ParseSnapshot(const uint8_t* bytes, uint32_t length, SSnapshotView& out);

// Snapshot.cpp: the engine's date text set to the local time, then the snapshot laid out.
// Without thumbnail, an empty bitmap file header stands in its place: for a state that is only
// ever restored, never shown on a save screen.
std::unique_ptr<uint8_t[]> TakeSnapshot(CGameSystem& game, uint32_t* outLength, bool withThumbnail = true);

// SnapshotRestore.cpp. False (nothing changed) for bytes that are not a whole snapshot, and for
// one whose layer pictures, loaded beside the running game before any of it changes, come to
// more than kMaxSnapshotPixels (said on stderr). The whole screen is drawn again afterwards;
// RestoreSnapshotState leaves the screen as it was, for a player of the game that never shows it
// (the explorer).
bool RestoreSnapshot(CGameSystem& game, const uint8_t* bytes, uint32_t length, bool withScript,
                     bool withState, bool withVariables);
bool RestoreSnapshotState(CGameSystem& game, const uint8_t* bytes, uint32_t length, bool withScript,
                          bool withState, bool withVariables);

// SnapshotSlots.cpp. The slots themselves are the engine's (CGameSystem::slots).
bool CaptureSlot(CGameSystem& game, int n);
// Refuses bytes that are not a whole snapshot (the slot is left empty).
bool SetSlot(CGameSystem& game, int n, std::unique_ptr<uint8_t[]> bytes, uint32_t length);
// The dump's "slots": the numbers of the slots holding a snapshot, e.g. "[0, 5]".
std::string SnapshotSlotsDumpJson(const CGameSystem& game);

// SaveFile.cpp. Save files hold one snapshot, uncompressed.
std::string SaveFileName(int32_t a, int32_t b);  // "save%d%d.dat"
bool SaveCurrentToFile(CGameSystem& game, const char* fileName);
bool SaveSlotToFile(CGameSystem& game, int n, const char* fileName);
// The slot is freed first; a file that cannot be opened or is not a whole snapshot leaves it empty.
bool LoadSlotFromFile(CGameSystem& game, int n, const char* fileName);

// SaveLoadCommands.cpp: the layer pictures of the save screens. Each sets "ret" where the
// command does.
void ScanSlotIntoLayer(CGameSystem& game, CLayer& layer, int n);     // SCANDATA
void ThumbnailIntoLayer(CGameSystem& game, CLayer& layer, int n);    // SAMNAIL
bool RebuildSlotIntoLayer(CGameSystem& game, CLayer& layer, int n);  // REBUILD
