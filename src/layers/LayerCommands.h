#pragma once
// The bodies of the layer image commands on already parsed and resolved values. A null layer
// means the command's target resolved to no layer: the command then does nothing. An absent
// number or coordinate is -1, an absent rectangle {0, 0, 0, 0}, an absent string empty.

#include <cstdint>

#include "graphics/Surface.h"

class CLayer;
class CScreenSlots;

// READ: n -1 replaces the layer's pictures; n 0 to 3 loads into that image only.
void ReadCommand(CLayer* layer, int32_t n, const char* file);
// ZOOMREAD: zoom n percent; a zoom outside 1 to 100 loads at 100.
void ZoomReadCommand(CLayer* layer, int32_t n, const char* file);
void CreateCommand(CLayer* layer, const int32_t box[4], int32_t n);
void ShadowCommand(CLayer* layer, int32_t n);
void CopyCommand(CLayer* first, CLayer* second, int32_t n, int32_t px, int32_t py,
                 const char* file, const char* filterName);
void CombineCommand(CLayer* layer);
void ClearCommand(CLayer* layer);
// FILL, BLACK and WHITE: layer is L1, background layer 1; target1 the first target as written.
void FillCommand(CLayer* layer, CLayer* background, int32_t target1, uint32_t colour,
                 const int32_t box[4], const char* file, const char* filterName);
void DisponCommand(CLayer* layer);
void DispoffCommand(CLayer* layer);
void AlphaCommand(CLayer* layer, int32_t n);
// INIT: with target2 -1 the layer alone; otherwise the layers target1 to target2.
void InitCommand(CLayer* const* layers, CLayer* layer, int32_t target1, int32_t target2);
void InitAllCommand(CLayer* const* layers, int32_t target1, int32_t target2);
void SetPosCommand(CLayer* layer, int32_t n, int32_t px, int32_t py);
void MovePosCommand(CLayer* layer, int32_t n, int32_t px, int32_t py);
void AutoMoveCommand(CLayer* layer, int32_t px, int32_t py);
void RollCommand(CLayer* layer, int32_t n, int32_t px, int32_t py, const int32_t box[4]);
void AnimationCommand(CLayer* layer);
// BGLOCK: freezes the composed screen into layer target (layer 1 when target is not above 0).
void BglockCommand(CSurface& screen, CLayer* const* layers, int32_t target, int32_t n);
void SaveScreenCommand(CScreenSlots& slots, CLayer* layer, int32_t slot);
void LoadScreenCommand(CScreenSlots& slots, CLayer* layer, int32_t slot);

// Text commands that draw into layers.
void PutTextCommand(CLayer* layer, const char* textRegister);
void StringCommand(CLayer* layer, int32_t px, const char* body);
// EXTEXT: face empty and size -1 keep the defaults; box[0] bold, box[1] italic.
void ExTextCommand(CLayer* layer, const char* face, int32_t size, int32_t sx, int32_t sy,
                   const int32_t box[4], const char* body);
// FILTER on the layer's image 0, then the layer is marked changed.
void LayerFilterCommand(CLayer* layer, const char* name, int32_t type, const int32_t p[4]);
