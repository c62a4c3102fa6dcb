// Taking a game snapshot and finding the parts of one.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "graphics/Bitmap.h"
#include "layers/Layer.h"
#include "script/InputState.h"
#include "resources/ByteOrder.h"
#include "script/GameSystem.h"
#include "services/SaveLoad.h"
#include "services/SystemModes.h"

namespace {

// Adds n to pos when that stays within length.
bool Advance(uint64_t& pos, uint64_t n, uint32_t length) {
  if (pos + n > length) return false;
  pos += n;
  return true;
}

}  // namespace

bool ParseSnapshot(const uint8_t* bytes, uint32_t length, SSnapshotView& out) {
  out = SSnapshotView();
  auto refuse = [&out](const char* why) {
    out.problem = why;
    return false;
  };
  const char* const kCut = "it is cut short or a length in it points past its end";
  if (!bytes || length < kBitmapFileHeaderSize) return refuse(kCut);
  // The state block lies where bfSize says; anything between the pixels and there is filler.
  const uint32_t thumbnail = ReadLe32(bytes + 2);
  if (thumbnail < kBitmapFileHeaderSize) return refuse("its picture is not a bitmap");
  uint64_t pos = thumbnail;
  SSnapshotView v;
  v.bytes = bytes;
  v.length = length;
  v.thumbnailLength = thumbnail;
  v.stateOffset = thumbnail;
  if (!Advance(pos, CGameSystem::kStateBlockSize, length)) return refuse(kCut);
  int64_t fillPixels = 0;
  for (int i = 0; i < kLayerCount; ++i) {
    if (pos + 4 > length) return refuse(kCut);
    const uint32_t n = ReadLe32(bytes + pos);
    pos += 4;
    v.layerOffset[i] = uint32_t(pos);
    v.layerLength[i] = n;
    if (!Advance(pos, n, length)) return refuse(kCut);
    fillPixels += CLayer::RecordFillPixels(bytes + v.layerOffset[i], n);
  }
  // A few bytes can ask for gigabytes of pictures filled with a colour.
  if (fillPixels > kMaxSnapshotPixels) return refuse("its layers ask for more pictures than a game shows");
  if (pos + 4 > length) return refuse(kCut);
  v.positionLength = ReadLe32(bytes + pos);
  pos += 4;
  v.positionOffset = uint32_t(pos);
  if (!Advance(pos, v.positionLength, length)) return refuse(kCut);
  // A position the scenario cannot take back would leave a full load half done. Frame -1 is
  // the position of an engine without a script, which it keeps.
  if (v.positionLength < CScenario::kPositionRecordSize) return refuse("its script position is cut short");
  const int32_t frameIndex = int32_t(ReadLe32(bytes + v.positionOffset));
  if (frameIndex < -1 || frameIndex >= CScenario::kFrameCount) return refuse("its script position names no frame");
  v.workOffset = uint32_t(pos);
  if (!Advance(pos, CWorkMemory::kImageSize, length)) return refuse(kCut);
  v.inputOffset = uint32_t(pos);
  if (!Advance(pos, CInputState::kImageSize, length)) return refuse(kCut);
  v.end = uint32_t(pos);
  out = v;
  return true;
}


std::unique_ptr<uint8_t[]> TakeSnapshot(CGameSystem& game, uint32_t* outLength, bool withThumbnail) {
  if (outLength) *outLength = 0;
  uint32_t positionLength = 0;
  std::unique_ptr<uint8_t[]> position = game.scenario->SavePosition(&positionLength);
  if (!position) return nullptr;
  uint32_t bitmapLength = 0;
  std::unique_ptr<uint8_t[]> bitmap;
  if (withThumbnail) {
    bitmap = MakeBitmap(game.screen, kThumbnailFactor, &bitmapLength);
  } else {
    // The bitmap's headers alone, of a picture 0 pixels wide and high.
    bitmapLength = kBitmapFileHeaderSize;
    bitmap = std::make_unique<uint8_t[]>(bitmapLength);  // zeroed
    bitmap[0] = 'B';
    bitmap[1] = 'M';
    WriteLe32(bitmap.get() + 2, kBitmapFileHeaderSize);   // bfSize
    WriteLe32(bitmap.get() + 10, kBitmapFileHeaderSize);  // bfOffBits
    WriteLe32(bitmap.get() + 14, 40);                     // biSize
    bitmap[26] = 1;                                       // biPlanes
    bitmap[28] = 24;                                      // biBitCount
  }
  if (!bitmap || bitmapLength < kBitmapFileHeaderSize) return nullptr;
  // The writer copies exactly bfSize bytes of the image.
  const uint32_t thumbnail = ReadLe32(bitmap.get() + 2);
  if (thumbnail < kBitmapFileHeaderSize || thumbnail > bitmapLength) return nullptr;

  std::unique_ptr<uint8_t[]> records[kLayerCount];
  uint32_t recordLength[kLayerCount] = {};
  for (int i = 0; i < kLayerCount; ++i) {
    // A slot without a layer has nothing to keep.
    if (const CLayer* layer = game.layers[i + 1]) records[i] = layer->SaveRecord(&recordLength[i]);
    if (!records[i]) recordLength[i] = 0;
  }
  game.RefreshDateText();

  uint64_t total = uint64_t(thumbnail) + CGameSystem::kStateBlockSize;
  for (uint32_t n : recordLength) total += 4 + uint64_t(n);
  total += 4 + uint64_t(positionLength) + CWorkMemory::kImageSize + CInputState::kImageSize;
  if (total > UINT32_MAX) return nullptr;
  std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[total]);
  if (!out) return nullptr;

  uint8_t* p = out.get();
  std::memcpy(p, bitmap.get(), thumbnail);
  p += thumbnail;
  game.SaveStateBlock(p);
  p += CGameSystem::kStateBlockSize;
  for (int i = 0; i < kLayerCount; ++i) {
    WriteLe32(p, recordLength[i]);
    p += 4;
    if (recordLength[i]) std::memcpy(p, records[i].get(), recordLength[i]);
    p += recordLength[i];
  }
  WriteLe32(p, positionLength);
  p += 4;
  std::memcpy(p, position.get(), positionLength);
  p += positionLength;
  game.workMemory.SaveImage(p);
  p += CWorkMemory::kImageSize;
  if (const CInputState* input = &game.input) {
    input->WriteImage(p);
  } else {
    CInputState none;
    none.WriteImage(p);
  }
  if (outLength) *outLength = uint32_t(total);
  return out;
}
