// Texture alignment from the 3D view: from the wall looked at (or the first wall picked), the
// walls that go on from it to the left and to the right through shared vertices with the same
// texture take offsets that continue its texture: on X by the length of the walls between,
// as the map's chain alignment does, and on Y by the heights where each wall part's texture
// starts, with its pegging, as the game places it.
#include <algorithm>
#include <optional>
#include <vector>

#include "editor/view3d.h"
#include "frame/fatal.h"
#include "level/level.h"
#include "level/store.h"
#include "nodes/nodes.h"
#include "ui/textures.h"

namespace {

// A wall part of the alignment: a SideDef, the part its texture is on, and the direction the
// texture runs along it (from its left vertex to its right one, seen from its front).
struct AlignedWall {
  int16_t side = -1;
  int16_t line = -1;
  WallPart part = WallPart::Middle;
  int16_t left = -1, right = -1;
};

// The wall of a LineDef's side, when it shows `texture` on some part (the part `preferred`
// first).
std::optional<AlignedWall> WallShowing(int16_t lineDef, bool firstSide, const std::string& texture,
                                       WallPart preferred) {
  const LineDef& line = levelData.lineDefArray[lineDef];
  const int16_t side = firstSide ? line.firstSideDef : line.secondSideDef;
  if (!ValidSideDef(side) || !ValidVertex(line.startVertex) || !ValidVertex(line.endVertex)) return std::nullopt;
  const SideDef& record = levelData.sideDefArray[side];
  for (const WallPart part : {preferred, WallPart::Middle, WallPart::Upper, WallPart::Lower}) {
    if (PartName(record, part) != texture) continue;
    AlignedWall wall;
    wall.side = side;
    wall.line = lineDef;
    wall.part = part;
    wall.left = firstSide ? line.startVertex : line.endVertex;
    wall.right = firstSide ? line.endVertex : line.startVertex;
    return wall;
  }
  return std::nullopt;
}

int LengthOf(const AlignedWall& wall) {
  const Vertex& a = levelData.vertexArray[wall.left];
  const Vertex& b = levelData.vertexArray[wall.right];
  return RoundedLength(int(b.x) - a.x, int(b.y) - a.y);
}

int Remainder(int value, int modulus) {
  const int r = value % modulus;
  return r < 0 ? r + modulus : r;
}

// The height at which the part's texture has its top row when its Y offset is 0, as the game
// draws it: pegged to the ceiling or the floor, or to the opening of a two-sided LineDef.
int TextureTop(const AlignedWall& wall, int textureHeight) {
  const LineDef& line = levelData.lineDefArray[wall.line];
  const int16_t frontSector = SectorOfSide(wall.side);
  const int16_t other = line.firstSideDef == wall.side ? line.secondSideDef : line.firstSideDef;
  const int16_t backSector = (line.flags & kLineTwoSided) ? SectorOfSide(other) : int16_t(-1);
  if (frontSector < 0) return 0;
  const Sector& front = levelData.sectorArray[frontSector];
  const bool lowerUnpegged = line.flags & kLineLowerUnpegged;
  if (backSector < 0) return lowerUnpegged ? front.floorHeight + textureHeight : front.ceilingHeight;
  const Sector& back = levelData.sectorArray[backSector];
  switch (wall.part) {
    case WallPart::Upper:
      return (line.flags & kLineUpperUnpegged) ? front.ceilingHeight : back.ceilingHeight + textureHeight;
    case WallPart::Lower: return lowerUnpegged ? front.ceilingHeight : back.floorHeight;
    case WallPart::Middle:
      return lowerUnpegged ? std::max(front.floorHeight, back.floorHeight) + textureHeight
                           : std::min(front.ceilingHeight, back.ceilingHeight);
  }
  return 0;
}

// The next wall from `from` through its right vertex (`toRight`) or its left one that shows
// the texture, is allowed and not yet aligned; a wall facing the same Sector comes first.
std::optional<AlignedWall> NextWall(const AlignedWall& from, bool toRight, const std::string& texture,
                                    const std::vector<int16_t>& allowed, const std::vector<int16_t>& done) {
  const int16_t joint = toRight ? from.right : from.left;
  std::optional<AlignedWall> found;
  for (int16_t n = 0; n < levelData.lineDefCount(); ++n) {
    for (const bool firstSide : {true, false}) {
      std::optional<AlignedWall> wall = WallShowing(n, firstSide, texture, from.part);
      if (!wall || (toRight ? wall->left : wall->right) != joint) continue;
      if (std::find(done.begin(), done.end(), wall->side) != done.end()) continue;
      if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), wall->side) == allowed.end()) continue;
      const bool sameSector = SectorOfSide(wall->side) == SectorOfSide(from.side);
      if (!found || (sameSector && SectorOfSide(found->side) != SectorOfSide(from.side))) found = wall;
    }
  }
  return found;
}

}  // namespace

bool Align3DTextures(EditorSession& session, bool onX) {
  if (session.view3d == nullptr) return false;
  const View3D& view = *session.view3d;
  // The reference: the first wall picked, else the one looked at; with more walls picked,
  // the alignment runs through those alone.
  std::vector<Surface> surfaces = view.picked.empty() ? std::vector<Surface>{view.target} : view.picked;
  surfaces.erase(std::remove_if(surfaces.begin(), surfaces.end(),
                                [](const Surface& s) {
                                  return s.kind != SurfaceKind::Wall || !ValidSideDef(s.sideDef) || s.lineDef < 0 ||
                                         s.lineDef >= levelData.lineDefCount();
                                }),
                 surfaces.end());
  if (surfaces.empty()) {
    ErrorBeep();
    return true;
  }
  const Surface& first = surfaces.front();
  const std::string texture = PartName(levelData.sideDefArray[first.sideDef], first.part);
  const std::optional<TextureDef> def = FindTextureDef(texture);
  const LineDef& firstLine = levelData.lineDefArray[first.lineDef];
  const std::optional<AlignedWall> start =
      def ? WallShowing(first.lineDef, firstLine.firstSideDef == first.sideDef, texture, first.part) : std::nullopt;
  if (!start) {
    ErrorBeep();
    return true;
  }
  std::vector<int16_t> allowed;
  if (surfaces.size() > 1) {
    for (const Surface& s : surfaces) allowed.push_back(s.sideDef);
  }
  const SideDef& reference = levelData.sideDefArray[start->side];
  const int top = TextureTop(*start, def->height) + reference.yOffset;
  std::vector<int16_t> done{start->side};
  std::vector<std::pair<int16_t, int16_t>> offsets;  // SideDef, new offset
  for (const bool toRight : {true, false}) {
    AlignedWall at = *start;
    int x = reference.xOffset;
    while (std::optional<AlignedWall> next = NextWall(at, toRight, texture, allowed, done)) {
      // To the right the texture goes on where this wall ends; to the left the next wall
      // ends where this one starts.
      x = toRight ? x + LengthOf(at) : x - LengthOf(*next);
      const int value = onX ? Remainder(x, def->width) : Remainder(top - TextureTop(*next, def->height), def->height);
      offsets.emplace_back(next->side, static_cast<int16_t>(value));
      done.push_back(next->side);
      at = *next;
    }
  }
  if (offsets.empty()) {
    ErrorBeep();
    return true;
  }
  for (const auto& [n, value] : offsets) {
    SideDef side = levelData.sideDefArray[n];
    (onX ? side.xOffset : side.yOffset) = value;
    SetSideDef(levelData, n, side);
  }
  MarkLevelChanged(levelData);
  return true;
}
