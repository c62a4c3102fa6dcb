#pragma once
// The longest save file the engine can have written, from the snapshot layout: a longer file
// is damaged and is refused before it is read. Every part at its largest:
//   thumbnail      the 24-bit BMP of the 800 x 600 screen reduced by 7: 112 x 84 pixels,
//                  rows of 336 bytes (no padding) after the 54-byte headers
//   state block    144
//   50 layers      each a 32-bit length and a layer record: four image entries (a length and a
//                  surface record of 40 bytes with a file name whose length byte counts at most
//                  255 bytes), the style record (44 bytes, the text, its zero, padding; no text
//                  a layer can be given is longer than the 1023 bytes of a command body or the
//                  text register) and the 68-byte header
//   position       a 32-bit length and the 1204-byte record
//   work memory    3328, input state 5168
// Filler after the thumbnail and bytes after the input state stay accepted within the total.

#include <cstdint>

#include "graphics/Bitmap.h"
#include "graphics/Surface.h"
#include "graphics/TextStyle.h"
#include "layers/Layer.h"
#include "platform/ScreenSize.h"
#include "script/GameSystem.h"
#include "script/InputState.h"
#include "script/Scenario.h"
#include "script/WorkMemory.h"
#include "services/SaveLoad.h"

// MakeBitmap cuts each reduced side to a multiple of 4.
constexpr uint32_t kSaveThumbnailWidth = kScreenWidth / kThumbnailFactor / 4 * 4;   // 112
constexpr uint32_t kSaveThumbnailHeight = kScreenHeight / kThumbnailFactor / 4 * 4;  // 84
constexpr uint32_t kMaxSaveThumbnailLength = kBitmapFileHeaderSize + kSaveThumbnailWidth * kSaveThumbnailHeight * 3;
static_assert(kMaxSaveThumbnailLength == 28278);

constexpr uint32_t kMaxSurfaceRecordLength = kSurfaceRecordSize + 255;
constexpr uint32_t kMaxLayerTextLength = CGameSystem::kTextRegisterSize - 1;
// The style record keeps 44 bytes of fields, the text and its zero, padded as the writer pads
// it: text length + 49 rounded down to a multiple of 4.
constexpr uint32_t kMaxStyleRecordLength = (kMaxLayerTextLength + kTextStyleTextOffset + 5) & ~uint32_t(3);
constexpr uint32_t kMaxLayerRecordLength =
    kLayerImageCount * (4 + kMaxSurfaceRecordLength) + kMaxStyleRecordLength + kLayerHeaderSize;

constexpr uint32_t kMaxSaveFileLength =
    kMaxSaveThumbnailLength + uint32_t(CGameSystem::kStateBlockSize) + kSnapshotLayers * (4 + kMaxLayerRecordLength) +
    4 + uint32_t(CScenario::kPositionRecordSize) + uint32_t(CWorkMemory::kImageSize) +
    uint32_t(CInputState::kImageSize);
static_assert(kMaxSaveFileLength == 155126);
