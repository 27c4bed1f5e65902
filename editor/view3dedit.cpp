// The 3D view's edits of what the crosshair points at: texture offsets, floor and ceiling
// heights, light levels, pegging, textures chosen, copied and pasted, and the edit menus.
// The dispatcher calls them, so that each is one undo step; all go through the store's writers.
#include <algorithm>
#include <cstring>
#include <optional>

#include "dialogs/editmenus.h"
#include "editor/view3d.h"
#include "frame/fatal.h"
#include "level/store.h"
#include "level/texturenames.h"
#include "map/selection.h"
#include "ui/dialogs.h"
#include "ui/textures.h"

namespace {

// The heights the edit menus take, and the light levels.
constexpr int kLowestHeight = -16384, kHighestHeight = 16383;
constexpr int kDarkest = 0, kBrightest = 255;
// An offset is kept within this many units of zero.
constexpr int kOffsetLimit = 32767;

const Surface* TargetOf(const EditorSession& session) {
  return session.view3d != nullptr ? &session.view3d->target : nullptr;
}

void PutName8(char (&field)[8], const std::string& name) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, name.data(), std::min<size_t>(name.size(), sizeof field));
}

bool WallTarget(const Surface& t) {
  return t.kind == SurfaceKind::Wall && ValidSideDef(t.sideDef) && t.lineDef >= 0 && t.lineDef < levelData.lineDefCount();
}

bool FlatTarget(const Surface& t) {
  return (t.kind == SurfaceKind::Floor || t.kind == SurfaceKind::Ceiling || t.kind == SurfaceKind::Sky) &&
         ValidSector(t.sector);
}

char (&PartTexture(SideDef& side, WallPart part))[8] {
  return part == WallPart::Upper ? side.upperTexture : part == WallPart::Lower ? side.lowerTexture : side.normalTexture;
}

// The Sector on the far side of the wall seen, or -1.
int16_t SectorBehind(const Surface& t) {
  const LineDef& line = levelData.lineDefArray[t.lineDef];
  if (!(line.flags & kLineTwoSided)) return -1;
  const int16_t other = line.firstSideDef == t.sideDef ? line.secondSideDef : line.firstSideDef;
  if (!ValidSideDef(other)) return -1;
  const int16_t sector = levelData.sideDefArray[other].sector;
  return ValidSector(sector) ? sector : -1;
}

// Brings an offset into -size+1..size-1 when the texture's size is known; the picture
// stays the same, since the texture repeats.
int16_t WrappedOffset(int value, int size) {
  if (size > 0 && (value >= size || value <= -size)) value %= size;
  return static_cast<int16_t>(std::clamp(value, -kOffsetLimit, kOffsetLimit));
}

bool Refused() {
  ErrorBeep();
  return true;
}

}  // namespace

std::string Name8(const char (&field)[8]) { return std::string(field, strnlen(field, 8)); }

bool Nudge3DOffsets(EditorSession& session, int dx, int dy) {
  const Surface* t = TargetOf(session);
  if (t == nullptr) return false;
  if (!WallTarget(*t)) return Refused();
  SideDef side = levelData.sideDefArray[t->sideDef];
  const std::optional<TextureDef> def = FindTextureDef(Name8(PartTexture(side, t->part)));
  // A larger X offset moves the texture left, a larger Y offset moves it up.
  side.xOffset = WrappedOffset(side.xOffset + dx, def ? def->width : 0);
  side.yOffset = WrappedOffset(side.yOffset + dy, def ? def->height : 0);
  SetSideDef(levelData, t->sideDef, side);
  MarkLevelChanged(levelData);
  return true;
}

bool Change3DHeight(EditorSession& session, int delta) {
  const Surface* t = TargetOf(session);
  if (t == nullptr) return false;
  int16_t sector = -1;
  bool floor = false;
  if (FlatTarget(*t)) {
    sector = t->sector;
    floor = t->kind == SurfaceKind::Floor;
  } else if (WallTarget(*t) && t->part != WallPart::Middle) {
    sector = SectorBehind(*t);
    floor = t->part == WallPart::Lower;
  }
  if (sector < 0) return Refused();
  Sector s = levelData.sectorArray[sector];
  int16_t& height = floor ? s.floorHeight : s.ceilingHeight;
  const int changed = height + delta;
  if (changed < kLowestHeight || changed > kHighestHeight) return Refused();
  height = static_cast<int16_t>(changed);
  SetSector(levelData, sector, s);
  MarkLevelChanged(levelData);
  return true;
}

bool Change3DLight(EditorSession& session, int delta) {
  const Surface* t = TargetOf(session);
  if (t == nullptr) return false;
  // A wall's Sector is the one it faces, a Thing's the one it stands in.
  const int16_t sector = t->kind == SurfaceKind::None ? int16_t(-1) : t->sector;
  if (!ValidSector(sector)) return Refused();
  Sector s = levelData.sectorArray[sector];
  const int changed = std::clamp(s.lightLevel + delta, kDarkest, kBrightest);
  if (changed == s.lightLevel) return Refused();
  s.lightLevel = static_cast<int16_t>(changed);
  SetSector(levelData, sector, s);
  MarkLevelChanged(levelData);
  return true;
}

bool Switch3DPegging(EditorSession& session, bool upper) {
  const Surface* t = TargetOf(session);
  if (t == nullptr) return false;
  if (!WallTarget(*t)) return Refused();
  LineDef line = levelData.lineDefArray[t->lineDef];
  line.flags = static_cast<int16_t>(line.flags ^ (upper ? kLineUpperUnpegged : kLineLowerUnpegged));
  SetLineDef(levelData, t->lineDef, line);
  MarkLevelChanged(levelData);
  return true;
}

bool Choose3DTexture(EditorSession& session) {
  const Surface* t = TargetOf(session);
  if (t == nullptr) return false;
  if (WallTarget(*t)) {
    SideDef side = levelData.sideDefArray[t->sideDef];
    std::string name = Name8(PartTexture(side, t->part));
    PickWallTexture(-1, -1, "Choose a wall texture", nameLists.wallTextureNames, name);
    if (name.empty()) return true;
    PutName8(PartTexture(side, t->part), name);
    SetSideDef(levelData, t->sideDef, side);
  } else if (FlatTarget(*t)) {
    Sector s = levelData.sectorArray[t->sector];
    const bool floor = t->kind == SurfaceKind::Floor;
    std::string name = Name8(floor ? s.floorTexture : s.ceilingTexture);
    PickFlat(-1, -1, floor ? "Choose a Floor Texture" : "Choose a Ceiling Texture", nameLists.flatNames, name);
    if (name.empty()) return true;
    PutName8(floor ? s.floorTexture : s.ceilingTexture, name);
    SetSector(levelData, t->sector, s);
  } else {
    return Refused();
  }
  MarkLevelChanged(levelData);
  return true;
}

bool Copy3DTexture(EditorSession& session) {
  const Surface* t = TargetOf(session);
  if (t == nullptr) return false;
  View3D& view = *session.view3d;
  if (WallTarget(*t)) {
    SideDef side = levelData.sideDefArray[t->sideDef];
    view.copied = Name8(PartTexture(side, t->part));
    view.copiedFlat = false;
  } else if (FlatTarget(*t)) {
    const Sector& s = levelData.sectorArray[t->sector];
    view.copied = Name8(t->kind == SurfaceKind::Floor ? s.floorTexture : s.ceilingTexture);
    view.copiedFlat = true;
  } else {
    return Refused();
  }
  session.notice = nullptr;
  view.notice = "Copied " + view.copied;
  return true;
}

bool Paste3DTexture(EditorSession& session) {
  const Surface* t = TargetOf(session);
  if (t == nullptr) return false;
  const View3D& view = *session.view3d;
  if (view.copied.empty()) return Refused();
  if (WallTarget(*t) && !view.copiedFlat) {
    SideDef side = levelData.sideDefArray[t->sideDef];
    PutName8(PartTexture(side, t->part), view.copied);
    SetSideDef(levelData, t->sideDef, side);
  } else if (FlatTarget(*t) && view.copiedFlat) {
    Sector s = levelData.sectorArray[t->sector];
    PutName8(t->kind == SurfaceKind::Floor ? s.floorTexture : s.ceilingTexture, view.copied);
    SetSector(levelData, t->sector, s);
  } else {
    return Refused();
  }
  MarkLevelChanged(levelData);
  return true;
}

bool Edit3DObject(EditorSession& session) {
  const Surface* t = TargetOf(session);
  if (t == nullptr) return false;
  MarkList one;
  int16_t mode = 0;
  if (WallTarget(*t)) {
    mode = OBJ_LINEDEFS;
    SelectObject(one, t->lineDef);
  } else if (FlatTarget(*t)) {
    mode = OBJ_SECTORS;
    SelectObject(one, t->sector);
  } else if (t->kind == SurfaceKind::Thing && t->thing >= 0 && t->thing < levelData.thingCount()) {
    mode = OBJ_THINGS;
    SelectObject(one, t->thing);
  } else {
    return Refused();
  }
  EditSelectionMenu(0, 30, mode, one);
  return true;
}

bool Refuse3DKey(EditorSession& session) {
  if (session.view3d == nullptr) return false;
  return Refused();
}
