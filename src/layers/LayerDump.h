#pragma once
// The layer entries of the headless state dump: which layers are listed and their JSON text.

#include <string>

class CLayer;

// Listed when an image has pixels, the layer has text, or its state differs from a new layer.
bool LayerIsReported(const CLayer& layer);

// Appends {"id": ..., "images": [...]} (texts converted from Shift-JIS to UTF-8).
void AppendLayerJson(std::string& out, const CLayer& layer);
