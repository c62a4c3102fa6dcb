/*
 * Draws the entry box and the name dialog over the composed screen and takes them off again before
 * the next composition. Compose puts the saved pixels back, lets the layers compose, then saves
 * and draws each open field anew and widens the screen's dirty rectangle where needed; Update adds
 * the present. The saved pixels, the pictures of the fields and the scroll positions live in
 * SOverlayState from one call to the next. A screen rebuilt from outside needs Forget before the
 * next Compose, or old pixels would be put back into it.
 */
#include "textentry/EntryOverlay.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "graphics/Surface.h"
#include "layers/Compose.h"
#include "textentry/FieldDrawing.h"
#include "textentry/NameDialog.h"
#include "textentry/TextEntry.h"

namespace {

constexpr int kSystemFontSize = 16;

// Pixels of the screen under one drawn field.
struct SCovered {
  Rect area;
  std::vector<uint32_t> pixels;
};

// A field as last drawn: drawing text opens fonts, so an unchanged field is pasted instead.
struct SFieldPicture {
  bool valid = false;
  uint32_t revision = 0;
  Rect area;
  std::vector<uint32_t> pixels;
};

}  // namespace

struct SOverlayState {
  std::vector<SCovered> covered;  // in drawing order
  SFieldPicture entryPicture;
  SFieldPicture dialogPicture;
  // What was drawn last: the box's and the dialog's revisions and whether each was up.
  uint32_t entryRevision = 0;
  uint32_t dialogRevision = 0;
  bool entryDrawn = false;
  bool dialogDrawn = false;
  // How far each field is scrolled: kept between drawings, as an edit field keeps it.
  int entryScroll = 0;
  int dialogScroll = 0;
};

namespace {

// Must run before the field is drawn, as it saves what the screen shows at that moment. A place
// wholly off the screen saves nothing.
void Cover(SOverlayState& state, CSurface& screen, const Rect& placement, Rect& touched) {
  Rect area = placement;
  area.Intersect(screen.Bounds());
  if (area.IsEmpty()) return;
  SCovered c;
  c.area = area;
  c.pixels.reserve(size_t(area.Width()) * size_t(area.Height()));
  for (int y = area.top; y < area.bottom; ++y) {
    const uint32_t* row = screen.PixelRow(area.left, y, area.Width());
    c.pixels.insert(c.pixels.end(), row, row + area.Width());
  }
  state.covered.push_back(std::move(c));
  touched.Union(area);
}

void Uncover(SOverlayState& state, CSurface& screen, Rect& touched) {
  std::vector<SCovered>& covered = state.covered;
  // Last drawn, first put back: where the dialog overlaps the box, its saved pixels show the box,
  // and the box's own saved pixels must then overwrite them. The other order would leave a piece
  // of the box on the screen.
  for (auto it = covered.rbegin(); it != covered.rend(); ++it) {
    const uint32_t* src = it->pixels.data();
    for (int y = it->area.top; y < it->area.bottom; ++y, src += it->area.Width()) {
      uint32_t* row = screen.PixelRow(it->area.left, y, it->area.Width());
      if (row) std::copy(src, src + it->area.Width(), row);
    }
    touched.Union(it->area);
  }
  covered.clear();
}

bool SameArea(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void CopyArea(const CSurface& screen, const Rect& area, std::vector<uint32_t>& out) {
  out.clear();
  for (int y = area.top; y < area.bottom; ++y) {
    const uint32_t* row = screen.PixelRow(area.left, y, area.Width());
    out.insert(out.end(), row, row + area.Width());
  }
}

void PasteArea(CSurface& screen, const Rect& area, const std::vector<uint32_t>& pixels) {
  const uint32_t* src = pixels.data();
  for (int y = area.top; y < area.bottom; ++y, src += area.Width())
    std::copy(src, src + area.Width(), screen.PixelRow(area.left, y, area.Width()));
}

// Covers the field's place, then draws it, or pastes it when it has not changed since.
template <class TDraw>
void PutField(SOverlayState& state, CSurface& screen, SFieldPicture& picture, uint32_t revision, const Rect& placement,
              Rect& touched, TDraw draw) {
  Cover(state, screen, placement, touched);
  Rect area = placement;
  area.Intersect(screen.Bounds());
  if (area.IsEmpty()) return;
  // A change of text, caret or look is noticed only through the revision; a move, or a different
  // cut at the screen's edge, through the area.
  if (picture.valid && picture.revision == revision && SameArea(picture.area, area)) {
    PasteArea(screen, area, picture.pixels);
    return;
  }
  // The picture is taken straight after the drawing, so a dialog drawn later over the box is not
  // in it. Fields are opaque, so it can be pasted whatever lies beneath.
  draw();
  CopyArea(screen, area, picture.pixels);
  picture.area = area;
  picture.revision = revision;
  picture.valid = true;
}

void DrawEntry(SOverlayState& state, CSurface& screen, const CTextEntry& entry, Rect& touched) {
  SFieldLook look;
  if (entry.hasFont) {
    look.faceName = entry.fontDesc.faceName;
    // A height of -20 gives 20, and 0 gives the system size.
    look.size = entry.fontDesc.height == 0 ? kSystemFontSize : std::abs(entry.fontDesc.height);
    look.bold = entry.fontDesc.weight >= kFontWeightBold;
    look.italic = entry.fontDesc.italic != 0;
  } else {
    look.size = kSystemFontSize;
  }
  look.caret = entry.Focused();
  PutField(state, screen, state.entryPicture, entry.Revision(), entry.Placement(), touched,
           [&] { DrawField(screen, entry.Placement(), entry.Text(), entry.Caret(), look, state.entryScroll); });
}

void DrawDialog(SOverlayState& state, CSurface& screen, const CNameDialog& dialog, Rect& touched) {
  SFieldLook look;
  look.faceName = kNameDialogFace;
  look.size = kNameDialogTextSize;
  look.border = true;
  look.caret = true;
  PutField(state, screen, state.dialogPicture, dialog.Revision(), dialog.Placement(), touched,
           [&] { DrawField(screen, dialog.Placement(), dialog.Text(), dialog.Caret(), look, state.dialogScroll); });
}

}  // namespace

CEntryOverlay::CEntryOverlay() : state(std::make_unique<SOverlayState>()) {}
CEntryOverlay::~CEntryOverlay() = default;

// Scroll positions and kept pictures go too, and a field still up counts as newly shown at the
// next Compose.
void CEntryOverlay::Forget() { *state = SOverlayState(); }

bool CEntryOverlay::Update(CSurface* screen, CLayer* const* layers, bool wipeRunning,
                           const CTextEntry* entry, const CNameDialog* dialog) {
  if (!Compose(screen, layers, wipeRunning, entry, dialog)) return false;
  Present(*screen);
  return true;
}

bool CEntryOverlay::Compose(CSurface* screen, CLayer* const* layers, bool wipeRunning,
                            const CTextEntry* entry, const CNameDialog* dialog) {
  if (!screen || !layers) return false;
  SOverlayState& s = *state;
  const bool entryUp = entry && entry->Shown() && !entry->Placement().IsEmpty();
  const bool dialogUp = dialog && dialog->IsOpen();
  // Right after a field closes, covered is not empty yet, so that call goes on to put its pixels
  // back.
  if (!entryUp && !dialogUp && s.covered.empty()) return ComposeScreen(*screen, layers, wipeRunning);

  const bool changed = entryUp != s.entryDrawn || dialogUp != s.dialogDrawn ||
                       (entryUp && entry->Revision() != s.entryRevision) ||
                       (dialogUp && dialog->Revision() != s.dialogRevision);
  Rect touched;
  // A running wipe has drawn the whole screen itself: what lay under the fields is gone.
  if (wipeRunning)
    s.covered.clear();
  else
    Uncover(s, *screen, touched);
  // Stands between putting back and drawing: the layers must find their own pixels, and the fields
  // must save the new ones.
  const bool composed = ComposeScreen(*screen, layers, wipeRunning);
  Rect area = composed ? screen->dirty : Rect();
  if (entryUp) DrawEntry(s, *screen, *entry, touched);
  if (dialogUp) DrawDialog(s, *screen, *dialog, touched);
  s.entryDrawn = entryUp;
  s.dialogDrawn = dialogUp;
  s.entryRevision = entry ? entry->Revision() : 0;
  s.dialogRevision = dialog ? dialog->Revision() : 0;
  if (!composed && !changed) return false;  // the same pixels were put back: nothing to show
  // When only layers changed, the fields need showing only where composition reached them. With a
  // field at (100,100)-(200,120), a dirty area of (0,0)-(50,50) stays as it is, while
  // (150,90)-(300,110) grows to (100,90)-(300,120).
  Rect overlap = area;
  overlap.Intersect(touched);
  if (changed || !overlap.IsEmpty()) area.Union(touched);
  screen->dirty = area;
  return true;
}
