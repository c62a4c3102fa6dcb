// The mask wipe: its masks, its mixing steps and its closing step.
#include "layers/MaskWipe.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "graphics/DrawSurface.h"
#include "graphics/ImageLoader.h"
#include "resources/FileLookup.h"

namespace {

uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// BMP file header (14) + the information header's width, height, planes and depth.
constexpr uint32_t kBmpMinimum = 30;

}  // namespace

std::string MaskFileName(int32_t set, int index) {
  char name[32];
  std::snprintf(name, sizeof(name), "obj\\mask_%c%02d.bmp", char('A' + set), index);
  return name;
}

void CMaskWipe::FreeMasks() {
  for (int i = 0; i < kMaskWipeCount; ++i) {
    masks[i].reset();
    maskLengths[i] = 0;
  }
  maskCount = 0;
}

void CMaskWipe::Start(CSurface* wiped, int32_t set, CSurface* from, CSurface* to) {
  if (!wiped) return;
  FreeMasks();
  for (int i = 0; i < kMaskWipeCount; ++i) {
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> file = LoadFile(MaskFileName(set, i).c_str(), &length, kMaxImageFileLength);
    if (!file) break;
    masks[i] = std::move(file);
    maskLengths[i] = length;
    maskCount = i + 1;
  }
  maskSet = set;
  step = 0;
  target = wiped;
  first = from;
  second = to;
}

const uint8_t* CMaskWipe::MaskValues(int k, size_t* length) {
  *length = 0;
  const uint8_t* file = masks[k].get();
  const uint32_t size = maskLengths[k];
  if (!file || !target || size < kBmpMinimum || file[0] != 'B' || file[1] != 'M') return nullptr;
  const uint32_t offset = U32(file + 10);
  const int32_t w = int32_t(U32(file + 18)), h = int32_t(U32(file + 22));
  if (U16(file + 28) != 8 || w != target->width || (h != target->height && h != -target->height))
    return nullptr;
  const size_t stride = (size_t(w) + 3) & ~size_t(3);
  const size_t rowCount = size_t(target->height);
  if (offset > size || (size - offset) / stride < rowCount) return nullptr;
  const uint8_t* data = file + offset;
  const size_t count = size_t(w) * rowCount;
  *length = count;
  if (stride == size_t(w) && h > 0) return data;
  // Padded rows, or a top-down picture: the rows are laid out the way the pixels are.
  rows.reset(new (std::nothrow) uint8_t[count]);
  if (!rows) {
    *length = 0;
    return nullptr;
  }
  for (size_t r = 0; r < rowCount; ++r) {
    const size_t from = h > 0 ? r : rowCount - 1 - r;
    std::memcpy(rows.get() + r * size_t(w), data + from * stride, size_t(w));
  }
  return rows.get();
}

bool CMaskWipe::Step() {
  if (!IsActive()) return false;
  if (!target) {
    maskSet = -1;
    return false;
  }
  // A mask that is not an 8-bit picture of the screen's size leaves the screen as it is for its
  // tick: the wipe keeps its length.
  if (first) {
    if (step >= maskCount) {
      if (second) {
        DrawSurface(*target, *second, 0, 0);
        second->alpha = 255;
      }
      first->Destroy();
      maskSet = -1;
      return false;
    }
    size_t length = 0;
    const uint8_t* mask = MaskValues(step, &length);
    if (mask && second) target->MaskMix(*first, mask, length, *second);
  } else {
    if (step >= maskCount) {
      target->Fill(0);
      maskSet = -1;
      return false;
    }
    size_t length = 0;
    const uint8_t* mask = MaskValues(step, &length);
    if (mask) target->MaskDarken(mask, length);
  }
  ++step;
  return true;
}
