/*
 * Writes a layer's state as one JSON object and decides whether a layer differs enough from a new
 * one to be reported. AppendLayerJson appends to the caller's string and converts the Shift-JIS
 * text and file names to UTF-8 before escaping them. AppendField ends with a comma, so each object
 * has to finish with a member written by hand.
 */
#include "layers/LayerDump.h"

#include <cstdio>
#include <cstring>

#include "layers/Layer.h"
#include "platform/Sjis.h"

namespace {

void AppendString(std::string& out, const std::string& utf8) {
  out += '"';
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
          out += escaped;
        } else {
          out += char(c);
        }
    }
  }
  out += '"';
}

// Stops at the terminator or at the field's end, so a name that fills its field without a
// terminator is not read past it.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

void AppendField(std::string& out, const char* name, long long value) {
  out += '"';
  out += name;
  out += "\": ";
  out += std::to_string(value);
  out += ", ";
}

}  // namespace

bool LayerIsReported(const CLayer& layer) {
  for (const CSurface& s : layer.surfaces)
    if (s.HasPixels()) return true;
  if (layer.style.HasText()) return true;
  // Comparing with a new layer of the same id keeps the defaults in one place, the class itself. A
  // layer emptied by Reset is still reported, because Reset sets buttonState to 255 and a new
  // layer has 0.
  const CLayer fresh(layer.id);
  return layer.x != fresh.x || layer.y != fresh.y ||
         std::memcmp(layer.motion, fresh.motion, sizeof(layer.motion)) != 0 ||
         layer.motionMode != fresh.motionMode || layer.motionSpeed != fresh.motionSpeed ||
         layer.motionCount != fresh.motionCount || layer.layerType != fresh.layerType ||
         layer.buttonState != fresh.buttonState || layer.dragState != fresh.dragState ||
         layer.transition != fresh.transition || layer.transitionStep != fresh.transitionStep ||
         layer.alphaHigh != fresh.alphaHigh || layer.alphaLow != fresh.alphaLow ||
         std::strncmp(layer.bindName, fresh.bindName, kBindNameSize) != 0;
}

void AppendLayerJson(std::string& out, const CLayer& layer) {
  out += '{';
  AppendField(out, "id", layer.id);
  AppendField(out, "x", layer.x);
  AppendField(out, "y", layer.y);
  AppendField(out, "type", layer.layerType);
  AppendField(out, "buttonState", layer.buttonState);
  AppendField(out, "dragState", layer.dragState);
  AppendField(out, "motionMode", layer.motionMode);
  AppendField(out, "transition", layer.transition);
  AppendField(out, "transitionStep", layer.transitionStep);
  out += "\"text\": ";
  AppendString(out, SjisToUtf8(layer.style.Text()));
  out += ", \"images\": [";
  bool first = true;
  for (int i = 0; i < kLayerImageCount; ++i) {
    const CSurface& s = layer.surfaces[i];
    // Images without pixels are left out, so the index member is needed to tell which ones follow:
    // images 0 and 3 alone give indexes 0 and 3.
    if (!s.HasPixels()) continue;
    if (!first) out += ", ";
    first = false;
    out += '{';
    AppendField(out, "index", i);
    AppendField(out, "x", s.x);
    AppendField(out, "y", s.y);
    AppendField(out, "w", s.width);
    AppendField(out, "h", s.height);
    AppendField(out, "alpha", s.alpha);
    AppendField(out, "flags", s.flags);
    // Written by hand because AppendField handles only numbers and this member is a JSON boolean.
    out += "\"visible\": ";
    out += s.IsVisible() ? "true" : "false";
    out += ", ";
    AppendField(out, "kind", s.kind);
    AppendField(out, "colour", s.colour);
    out += "\"file\": ";
    AppendString(out, SjisToUtf8(FieldText(s.fileName, sizeof(s.fileName))));
    out += '}';
  }
  out += "]}";
}
