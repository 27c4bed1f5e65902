// The 3D view's edits of the surfaces picked, or of what the crosshair points at: texture
// offsets, floor and ceiling heights, light levels, pegging, textures chosen, copied and
// pasted, and the edit menus; an edit of several surfaces is one step.
// The dispatcher calls them, so that each is one undo step; all go through the store's writers.
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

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

// The surface under the crosshair, or nullptr outside the 3D view.
const Surface* TargetOf(const EditorSession& session) {
  return session.view3d != nullptr ? &session.view3d->target : nullptr;
}

// What an edit acts on: the surfaces picked, else the one under the crosshair.
std::vector<Surface> EditedSurfaces(const EditorSession& session) {
  const View3D& view = *session.view3d;
  return view.picked.empty() ? std::vector<Surface>{view.target} : view.picked;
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

bool ThingTarget(const Surface& t) {
  return t.kind == SurfaceKind::Thing && t.thing >= 0 && t.thing < levelData.thingCount();
}

const char (&PartTexture(const SideDef& side, WallPart part))[8] {
  return part == WallPart::Upper ? side.upperTexture : part == WallPart::Lower ? side.lowerTexture : side.normalTexture;
}
char (&PartTexture(SideDef& side, WallPart part))[8] {
  return const_cast<char (&)[8]>(PartTexture(std::as_const(side), part));
}

// The Sector on the far side of the wall seen, or -1.
int16_t SectorBehind(const Surface& t) {
  const LineDef& line = levelData.lineDefArray[t.lineDef];
  if (!(line.flags & kLineTwoSided)) return -1;
  const int16_t other = line.firstSideDef == t.sideDef ? line.secondSideDef : line.firstSideDef;
  return SectorOfSide(other);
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

template <typename T>
void AddOnce(std::vector<T>& list, const T& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// A floor or a ceiling of one Sector.
struct Plane {
  int16_t sector;
  bool floor;
  bool operator==(const Plane&) const = default;
};

// The plane a height edit moves for a surface: the floor or ceiling looked at, or for the
// lower or upper part of a wall the floor or ceiling of the Sector behind it.
bool PlaneOf(const Surface& t, Plane& plane) {
  if (FlatTarget(t)) {
    plane = {t.sector, t.kind == SurfaceKind::Floor};
    return true;
  }
  if (WallTarget(t) && t.part != WallPart::Middle) {
    plane = {SectorBehind(t), t.part == WallPart::Lower};
    return plane.sector >= 0;
  }
  return false;
}

// The Sector whose light a surface shows: a wall's the one it faces, a Thing's the one it
// stands in.
int16_t LitSectorOf(const Surface& t) { return t.kind == SurfaceKind::None ? int16_t(-1) : t.sector; }

// Puts `name` on a wall part or a flat; false when it is not a surface of that kind.
bool PutTexture(const Surface& t, const std::string& name, bool flat) {
  if (!flat && WallTarget(t)) {
    SideDef side = levelData.sideDefArray[t.sideDef];
    PutName8(PartTexture(side, t.part), name);
    SetSideDef(levelData, t.sideDef, side);
    return true;
  }
  if (flat && FlatTarget(t)) {
    Sector s = levelData.sectorArray[t.sector];
    PutName8(t.kind == SurfaceKind::Floor ? s.floorTexture : s.ceilingTexture, name);
    SetSector(levelData, t.sector, s);
    return true;
  }
  return false;
}

}  // namespace

std::string Name8(const char (&field)[8]) { return std::string(field, strnlen(field, 8)); }

std::string PartName(const SideDef& side, WallPart part) { return Name8(PartTexture(side, part)); }

bool Nudge3DOffsets(EditorSession& session, int dx, int dy) {
  if (TargetOf(session) == nullptr) return false;
  std::vector<int16_t> done;
  for (const Surface& t : EditedSurfaces(session)) {
    if (!WallTarget(t) || std::find(done.begin(), done.end(), t.sideDef) != done.end()) continue;
    done.push_back(t.sideDef);
    SideDef side = levelData.sideDefArray[t.sideDef];
    const std::optional<TextureDef> def = FindTextureDef(Name8(PartTexture(side, t.part)));
    // A larger X offset moves the texture left, a larger Y offset moves it up.
    side.xOffset = WrappedOffset(side.xOffset + dx, def ? def->width : 0);
    side.yOffset = WrappedOffset(side.yOffset + dy, def ? def->height : 0);
    SetSideDef(levelData, t.sideDef, side);
  }
  if (done.empty()) return Refused();
  MarkLevelChanged(levelData);
  return true;
}

bool Change3DHeight(EditorSession& session, int delta) {
  if (TargetOf(session) == nullptr) return false;
  std::vector<Plane> planes;
  for (const Surface& t : EditedSurfaces(session)) {
    Plane plane{};
    if (PlaneOf(t, plane)) AddOnce(planes, plane);
  }
  if (planes.empty()) return Refused();
  // Every plane moves, or none does.
  for (const Plane& p : planes) {
    const Sector& s = levelData.sectorArray[p.sector];
    const int changed = (p.floor ? s.floorHeight : s.ceilingHeight) + delta;
    if (changed < kLowestHeight || changed > kHighestHeight) return Refused();
  }
  for (const Plane& p : planes) {
    Sector s = levelData.sectorArray[p.sector];
    int16_t& height = p.floor ? s.floorHeight : s.ceilingHeight;
    height = static_cast<int16_t>(height + delta);
    SetSector(levelData, p.sector, s);
  }
  MarkLevelChanged(levelData);
  return true;
}

bool Change3DLight(EditorSession& session, int delta) {
  if (TargetOf(session) == nullptr) return false;
  std::vector<int16_t> sectors;
  for (const Surface& t : EditedSurfaces(session)) {
    if (ValidSector(LitSectorOf(t))) AddOnce(sectors, LitSectorOf(t));
  }
  bool changed = false;
  for (const int16_t n : sectors) {
    Sector s = levelData.sectorArray[n];
    const int light = std::clamp(s.lightLevel + delta, kDarkest, kBrightest);
    if (light == s.lightLevel) continue;
    s.lightLevel = static_cast<int16_t>(light);
    SetSector(levelData, n, s);
    changed = true;
  }
  if (!changed) return Refused();
  MarkLevelChanged(levelData);
  return true;
}

bool Switch3DPegging(EditorSession& session, bool upper) {
  if (TargetOf(session) == nullptr) return false;
  const int16_t bit = upper ? kLineUpperUnpegged : kLineLowerUnpegged;
  std::vector<int16_t> lines;
  for (const Surface& t : EditedSurfaces(session)) {
    if (WallTarget(t)) AddOnce(lines, t.lineDef);
  }
  if (lines.empty()) return Refused();
  // The first wall's flag switched, and every other wall's set the same way.
  const bool on = !(levelData.lineDefArray[lines.front()].flags & bit);
  for (const int16_t n : lines) {
    LineDef line = levelData.lineDefArray[n];
    line.flags = static_cast<int16_t>(on ? line.flags | bit : line.flags & ~bit);
    SetLineDef(levelData, n, line);
  }
  MarkLevelChanged(levelData);
  return true;
}

bool Choose3DTexture(EditorSession& session) {
  if (TargetOf(session) == nullptr) return false;
  const std::vector<Surface> surfaces = EditedSurfaces(session);
  // The first surface says which chooser opens, with its own name; the name chosen goes on
  // every surface of that kind.
  const Surface& first = surfaces.front();
  std::string name;
  bool flat = false;
  if (WallTarget(first)) {
    SideDef side = levelData.sideDefArray[first.sideDef];
    name = Name8(PartTexture(side, first.part));
    PickWallTexture(-1, -1, "Choose a wall texture", nameLists.wallTextureNames, name);
  } else if (FlatTarget(first)) {
    const Sector& s = levelData.sectorArray[first.sector];
    flat = true;
    const bool floor = first.kind == SurfaceKind::Floor;
    name = Name8(floor ? s.floorTexture : s.ceilingTexture);
    PickFlat(-1, -1, floor ? "Choose a Floor Texture" : "Choose a Ceiling Texture", nameLists.flatNames, name);
  } else {
    return Refused();
  }
  if (name.empty()) return true;
  for (const Surface& t : surfaces) PutTexture(t, name, flat);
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
  if (TargetOf(session) == nullptr) return false;
  const View3D& view = *session.view3d;
  if (view.copied.empty()) return Refused();
  bool pasted = false;
  for (const Surface& t : EditedSurfaces(session)) pasted = PutTexture(t, view.copied, view.copiedFlat) || pasted;
  if (!pasted) return Refused();
  MarkLevelChanged(levelData);
  return true;
}

bool Turn3DThings(EditorSession& session, int degrees) {
  if (TargetOf(session) == nullptr) return false;
  std::vector<int16_t> things;
  for (const Surface& t : EditedSurfaces(session)) {
    if (ThingTarget(t)) AddOnce(things, t.thing);
  }
  if (things.empty()) return Refused();
  for (const int16_t n : things) {
    Thing thing = levelData.thingArray[n];
    thing.angle = static_cast<int16_t>(((thing.angle + degrees) % 360 + 360) % 360);
    SetThing(levelData, n, thing);
  }
  MarkLevelChanged(levelData);
  return true;
}

bool Edit3DObject(EditorSession& session) {
  if (TargetOf(session) == nullptr) return false;
  // The LineDefs, Sectors or Things of the surfaces, of the first one's kind.
  MarkList objects;
  int16_t mode = 0;
  for (const Surface& t : EditedSurfaces(session)) {
    const int16_t kind = WallTarget(t) ? OBJ_LINEDEFS : FlatTarget(t) ? OBJ_SECTORS : ThingTarget(t) ? OBJ_THINGS : 0;
    if (kind == 0 || (mode != 0 && kind != mode)) continue;
    mode = kind;
    const int16_t n = kind == OBJ_LINEDEFS ? t.lineDef : kind == OBJ_SECTORS ? t.sector : t.thing;
    if (!IsMarked(objects, n)) SelectObject(objects, n);
  }
  if (mode == 0) return Refused();
  EditSelectionMenu(0, 30, mode, objects);
  return true;
}

bool Refuse3DKey(EditorSession& session) {
  if (session.view3d == nullptr) return false;
  return Refused();
}
