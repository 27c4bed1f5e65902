// Level pieces: copying the marked objects with what they need into a piece numbered on its
// own, pasting a piece with every reference moved onto the level's new numbers, and the
// deletion of a cut.
#include "ops/piece.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "map/settings.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "map/objects.h"

namespace {

// Copies objects out of the shared levelData into a self-contained set of records, appends such a
// set to the level, and deletes objects together with what they leave unused. Copying goes through
// PieceBuilder, which numbers each vertex and Sector once, so shared ones stay shared. Pasting
// adds the level's old counts to the piece's references, which works because the records are
// appended in the piece's own order. Deleting collects candidates first, removes the LineDefs, and
// only then looks for what is no longer used. For a cut, CopyPiece has to run before
// RemoveCutObjects, which deletes the objects and empties the list.
constexpr int16_t kImpassableBit = 1;
constexpr int16_t kTwoSidedBit = 4;
constexpr size_t kNameBytes = 8;

// A dash counts only when a zero byte follows it, so a longer name that merely begins with a dash
// is still a texture.
bool NoTexture(const char (&name)[kNameBytes]) { return name[0] == '-' && (kNameBytes < 2 || name[1] == '\0'); }
bool NoName(const char (&name)[kNameBytes]) { return name[0] == '\0' || NoTexture(name); }

// Zeroing first pads short names: "BRICK" is followed by three zero bytes. A text of eight or more
// characters fills the field with no terminator, so the field must be read with its length.
void SetName(char (&name)[kNameBytes], const std::string& text) {
  memset(name, 0, kNameBytes);
  memcpy(name, text.data(), std::min(text.size(), kNameBytes));
}

// A side that becomes a wall needs a middle texture: its upper or lower one, else the
// default. True when it had none.
bool GiveMiddleTexture(SideDef& side) {
  // A side that already has a middle texture is left untouched, and the false result lets
  // KeepAsWall skip writing it back.
  if (!NoTexture(side.normalTexture)) return false;
  if (!NoName(side.upperTexture)) {
    memcpy(side.normalTexture, side.upperTexture, kNameBytes);
  } else if (!NoName(side.lowerTexture)) {
    memcpy(side.normalTexture, side.lowerTexture, kNameBytes);
  } else {
    SetName(side.normalTexture, mapSettings.walltexture);
  }
  return true;
}

// The valid numbers of the list, each once, in ascending order: a piece keeps the level's
// order of its objects.
std::vector<int16_t> Ascending(const MarkList& list, int16_t count) {
  // A negative count is taken as zero, as it would otherwise turn into a huge size. With count 8,
  // the list 7, 2, 7, -1 comes out as 2, 7.
  std::vector<bool> listed(static_cast<size_t>(std::max<int16_t>(count, 0)), false);
  for (int16_t n : list) {
    if (n >= 0 && n < count) listed[size_t(n)] = true;
  }
  std::vector<int16_t> numbers;
  for (int16_t n = 0; n < count; ++n) {
    if (listed[size_t(n)]) numbers.push_back(n);
  }
  return numbers;
}

// Numbers of the level's objects in the piece, given out in the order they are first met.
struct Renumbering {
  // Indexed by the level's number; -1 means not in the piece yet. The methods do not check their
  // index, so callers pass only numbers valid in the level.
  std::vector<int16_t> newNumber;
  explicit Renumbering(int16_t count) : newNumber(static_cast<size_t>(std::max<int16_t>(count, 0)), -1) {}
  bool Has(int16_t n) const { return newNumber[size_t(n)] >= 0; }
  int16_t Of(int16_t n) const { return newNumber[size_t(n)]; }
  void Give(int16_t n, int16_t number) { newNumber[size_t(n)] = number; }
};

// The tables are sized from the level when the builder is made, so the level must not gain
// vertices or Sectors while it is in use. The builder holds only a reference to the piece, which
// must outlive it.
struct PieceBuilder {
  LevelPiece& piece;
  Renumbering vertices{levelData.vertexCount()};
  Renumbering sectors{levelData.sectorCount()};

  // Copies the vertex on the first request and returns the same number afterwards, which keeps
  // LineDefs joined. LineDefs 5-9 and 9-4 become 0-1 and 1-2.
  int16_t Vertex(int16_t v) {
    if (!vertices.Has(v)) vertices.Give(v, AppendVertex(piece.records, levelData.vertexArray[size_t(v)]));
    return vertices.Of(v);
  }
  int16_t Sector(int16_t s) {
    if (!sectors.Has(s)) sectors.Give(s, AppendSector(piece.records, levelData.sectorArray[size_t(s)]));
    return sectors.Of(s);
  }
  // The SideDef copied into the piece facing the copy of its Sector; -1 when it or its
  // Sector points nowhere.
  int16_t Side(int16_t side) {
    // There is no table for SideDefs: each call appends a new one, so a SideDef shared by two
    // LineDefs becomes two in the piece.
    const int16_t sector = SectorOfSide(side);
    if (sector < 0) return -1;
    SideDef copy = levelData.sideDefArray[size_t(side)];
    copy.sector = Sector(sector);
    return AppendSideDef(piece.records, copy);
  }
  // The LineDef on the copies of its vertices with the given sides, false when its
  // vertices point nowhere.
  bool Line(const LineDef& model, int16_t first, int16_t second) {
    // Both ends are checked before either is copied, so a rejected LineDef adds no vertex. Its
    // sides are already in the piece by then, which is why the callers test the vertices before
    // they copy any side.
    if (!ValidVertex(model.startVertex) || !ValidVertex(model.endVertex)) return false;
    LineDef copy = model;
    copy.startVertex = Vertex(model.startVertex);
    copy.endVertex = Vertex(model.endVertex);
    copy.firstSideDef = first;
    copy.secondSideDef = second;
    AppendLineDef(piece.records, copy);
    return true;
  }
};

bool Faces(int16_t side, const std::vector<bool>& listed) {
  const int16_t sector = SectorOfSide(side);
  return sector >= 0 && listed[size_t(sector)];
}

// A LineDef of which only one side comes along, turned so that this side is its first:
// impassable, one-sided, and with a middle texture where it had none.
void CopyBorderLine(PieceBuilder& builder, LineDef model, int16_t keptSide) {
  // The first side lies to the right of the direction from start to end, so exchanging the ends
  // keeps the kept side facing its own Sector. The model is a copy; the level's LineDef does not
  // change.
  if (keptSide == model.secondSideDef) std::swap(model.startVertex, model.endVertex);
  // Flags 20, for example, become 17: 4 is cleared, 1 is set and the other bits stay.
  model.flags = static_cast<int16_t>((model.flags & ~kTwoSidedBit) | kImpassableBit);
  if (!ValidVertex(model.startVertex) || !ValidVertex(model.endVertex)) return;
  SideDef side = levelData.sideDefArray[size_t(keptSide)];
  GiveMiddleTexture(side);
  // The Sector number is read from the level's SideDef, because the builder expects level numbers.
  // A kept side faces a listed Sector, so CopySectors has already numbered it.
  side.sector = builder.Sector(levelData.sideDefArray[size_t(keptSide)].sector);
  const int16_t first = AppendSideDef(builder.piece.records, side);
  builder.Line(model, first, -1);
}

void CopySectors(PieceBuilder& builder, const MarkList& list) {
  std::vector<bool> listed(size_t(levelData.sectorCount()), false);
  // The piece's Sectors in the level's order, whatever order the LineDefs meet them in.
  for (int16_t s : Ascending(list, levelData.sectorCount())) {
    listed[size_t(s)] = true;
    builder.Sector(s);
  }
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef& line = levelData.lineDefArray[size_t(i)];
    const bool first = Faces(line.firstSideDef, listed), second = Faces(line.secondSideDef, listed);
    if (!first && !second) continue;
    // Both sides may face the same listed Sector; the LineDef then keeps its two sides and its
    // flags.
    if (first && second) {
      if (!ValidVertex(line.startVertex) || !ValidVertex(line.endVertex)) continue;
      const int16_t a = builder.Side(line.firstSideDef);
      builder.Line(line, a, builder.Side(line.secondSideDef));
    } else if (first && !ValidSideDef(line.secondSideDef)) {
      if (!ValidVertex(line.startVertex) || !ValidVertex(line.endVertex)) continue;
      builder.Line(line, builder.Side(line.firstSideDef), -1);
    } else {
      CopyBorderLine(builder, line, first ? line.firstSideDef : line.secondSideDef);
    }
  }
}

void CopyLineDefs(PieceBuilder& builder, const MarkList& list) {
  for (int16_t i : Ascending(list, levelData.lineDefCount())) {
    const LineDef& line = levelData.lineDefArray[size_t(i)];
    if (!ValidVertex(line.startVertex) || !ValidVertex(line.endVertex)) continue;
    // The first side is copied in a statement of its own: as two arguments of one call, the sides
    // could be copied in either order, and their numbers would vary.
    const int16_t first = builder.Side(line.firstSideDef);
    builder.Line(line, first, builder.Side(line.secondSideDef));
  }
}

// The middle of the box round the piece's vertices and Things.
void SetAnchor(LevelPiece& piece) {
  // The limits start inverted, so the first point sets all four. If no point was taken, minX stays
  // above maxX and the anchor keeps its initial value.
  int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
  auto take = [&](int32_t x, int32_t y) {
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  };
  for (const Vertex& v : piece.records.vertexArray) take(v.x, v.y);
  for (const Thing& t : piece.records.thingArray) take(t.x, t.y);
  if (minX > maxX) return;
  // The sum is formed in 32 bits and the half always fits in 16. From -100 to 300 the middle is
  // 100; an odd sum is rounded toward zero.
  piece.anchorX = static_cast<int16_t>((minX + maxX) / 2);
  piece.anchorY = static_cast<int16_t>((minY + maxY) / 2);
}

// Adding in 64 bits keeps the sum from wrapping. With a limit of 32767, a count of 32760 has room
// for 7 more but not for 8.
bool Fits(int16_t count, size_t more) { return count + static_cast<int64_t>(more) <= kMaxLevelRecords; }

bool InRange(int32_t value) { return value >= INT16_MIN && value <= INT16_MAX; }

// Marks the numbers of the objects that nothing in the level refers to any more, among the
// candidates, as a list for RemoveObjects.
MarkList UnusedVertices(const std::vector<bool>& candidate) {
  // Looks at every LineDef still in the level, so the doomed ones must be gone before the call.
  // Limiting the result to candidates spares vertices that were loose before the cut.
  std::vector<bool> used(size_t(levelData.vertexCount()), false);
  for (const LineDef& line : levelData.lineDefArray) {
    if (ValidVertex(line.startVertex)) used[size_t(line.startVertex)] = true;
    if (ValidVertex(line.endVertex)) used[size_t(line.endVertex)] = true;
  }
  MarkList unused;
  for (int16_t v = 0; v < levelData.vertexCount(); ++v) {
    if (size_t(v) < candidate.size() && candidate[size_t(v)] && !used[size_t(v)]) unused.push_back(v);
  }
  return unused;
}

// A Sector counts as used as long as some SideDef names it, whether or not a LineDef uses that
// SideDef.
MarkList UnusedSectors(const std::vector<bool>& candidate) {
  std::vector<bool> used(size_t(levelData.sectorCount()), false);
  for (const SideDef& side : levelData.sideDefArray) {
    if (ValidSector(side.sector)) used[size_t(side.sector)] = true;
  }
  MarkList unused;
  for (int16_t s = 0; s < levelData.sectorCount(); ++s) {
    if (size_t(s) < candidate.size() && candidate[size_t(s)] && !used[size_t(s)]) unused.push_back(s);
  }
  return unused;
}

void MarkVerticesOf(const LineDef& line, std::vector<bool>& marks) {
  if (ValidVertex(line.startVertex)) marks[size_t(line.startVertex)] = true;
  if (ValidVertex(line.endVertex)) marks[size_t(line.endVertex)] = true;
}

void CutLineDefs(MarkList& list) {
  // The marks are gathered before the deletion, since afterwards the LineDefs that lead to these
  // vertices and Sectors are gone.
  std::vector<bool> vertices(size_t(levelData.vertexCount()), false), sectors(size_t(levelData.sectorCount()), false);
  for (int16_t i : Ascending(list, levelData.lineDefCount())) {
    const LineDef& line = levelData.lineDefArray[size_t(i)];
    MarkVerticesOf(line, vertices);
    for (int16_t side : {line.firstSideDef, line.secondSideDef}) {
      if (SectorOfSide(side) >= 0) sectors[size_t(SectorOfSide(side))] = true;
    }
  }
  RemoveObjects(OBJ_LINEDEFS, list);
  // Removing vertices and SideDefs leaves the Sector numbers as they are.
  MarkList unusedVertices = UnusedVertices(vertices);
  RemoveObjects(OBJ_VERTEXES, unusedVertices);
  MarkList unusedSectors = UnusedSectors(sectors);
  RemoveObjects(OBJ_SECTORS, unusedSectors);
}

// The wall that stays of a LineDef whose other side goes with a cut Sector: its kept side
// first, one-sided, impassable, with a middle texture.
void KeepAsWall(int16_t i, bool keepFirst) {
  LineDef line = levelData.lineDefArray[size_t(i)];
  // The kept side is read before the two side fields are overwritten below; for a second side the
  // later assignment would otherwise lose its place.
  const int16_t kept = keepFirst ? line.firstSideDef : line.secondSideDef;
  if (!keepFirst) std::swap(line.startVertex, line.endVertex);
  line.firstSideDef = kept;
  line.secondSideDef = -1;
  line.flags = static_cast<int16_t>((line.flags & ~kTwoSidedBit) | kImpassableBit);
  SetLineDef(levelData, i, line);
  SideDef side = levelData.sideDefArray[size_t(kept)];
  if (GiveMiddleTexture(side)) SetSideDef(levelData, kept, side);
}

void CutSectors(MarkList& list) {
  std::vector<bool> listed(size_t(levelData.sectorCount()), false);
  for (int16_t s : Ascending(list, levelData.sectorCount())) listed[size_t(s)] = true;
  std::vector<bool> vertices(size_t(levelData.vertexCount()), false);
  MarkList lines;
  for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
    const LineDef& line = levelData.lineDefArray[size_t(i)];
    const bool first = Faces(line.firstSideDef, listed), second = Faces(line.secondSideDef, listed);
    if (!first && !second) continue;
    // At most one of these can be true, because at least one side faces a listed Sector. With
    // Sector 3 cut, a LineDef with 3 on its first side and 5 on its second gives otherSecond, and
    // KeepAsWall turns it so that the side facing 5 comes first.
    const bool otherFirst = !first && SectorOfSide(line.firstSideDef) >= 0;
    const bool otherSecond = !second && SectorOfSide(line.secondSideDef) >= 0;
    if (otherFirst || otherSecond) {
      KeepAsWall(i, otherFirst);
    } else {
      // No remaining Sector needs this LineDef, so it goes, and its vertices become candidates for
      // removal.
      MarkVerticesOf(line, vertices);
      lines.push_front(i);
    }
  }
  MarkMapChanged(levelData);
  // The LineDefs go before the search for unused vertices, so a vertex that a kept wall still uses
  // is found in use and stays. The Sectors go last.
  RemoveObjects(OBJ_LINEDEFS, lines);
  MarkList unused = UnusedVertices(vertices);
  RemoveObjects(OBJ_VERTEXES, unused);
  RemoveObjects(OBJ_SECTORS, list);
}

}  // namespace

LevelPiece CopyPiece(int16_t mode, const MarkList& list, const std::string& game) {
  LevelPiece piece;
  piece.mode = mode;
  piece.game = game;
  // The builder writes straight into `piece`. An unknown mode adds no records and returns an empty
  // piece.
  PieceBuilder builder{piece};
  switch (mode) {
    case OBJ_THINGS:
      for (int16_t n : Ascending(list, levelData.thingCount())) AppendThing(piece.records, levelData.thingArray[size_t(n)]);
      break;
    case OBJ_VERTEXES:
      for (int16_t n : Ascending(list, levelData.vertexCount())) builder.Vertex(n);
      break;
    case OBJ_LINEDEFS:
      CopyLineDefs(builder, list);
      break;
    case OBJ_SECTORS:
      CopySectors(builder, list);
      break;
    default:
      break;
  }
  SetAnchor(piece);
  return piece;
}

bool PastePiece(const LevelPiece& piece, int32_t dx, int32_t dy, PastedObjects& made, std::string& why) {
  const LevelData& r = piece.records;
  // All counts and coordinates are tested before the first append, so a refusal needs nothing
  // undone.
  if (!Fits(levelData.thingCount(), r.thingArray.size()) || !Fits(levelData.lineDefCount(), r.lineDefArray.size()) ||
      !Fits(levelData.sideDefCount(), r.sideDefArray.size()) || !Fits(levelData.vertexCount(), r.vertexArray.size()) ||
      !Fits(levelData.sectorCount(), r.sectorArray.size())) {
    why = "the level would have more than " + std::to_string(kMaxLevelRecords) + " objects of a kind";
    return false;
  }
  for (const Vertex& v : r.vertexArray) {
    if (!InRange(v.x + dx) || !InRange(v.y + dy)) {
      why = "it would reach past the map's edge (-32768 to 32767)";
      return false;
    }
  }
  for (const Thing& t : r.thingArray) {
    if (!InRange(t.x + dx) || !InRange(t.y + dy)) {
      why = "it would reach past the map's edge (-32768 to 32767)";
      return false;
    }
  }
  // Taken before anything is appended: the present counts are the numbers the first new objects
  // will get.
  made = PastedObjects{levelData.thingCount(),   r.thingCount(),  levelData.lineDefCount(), r.lineDefCount(),
                       levelData.sideDefCount(), r.sideDefCount(), levelData.vertexCount(),  r.vertexCount(),
                       levelData.sectorCount(),  r.sectorCount()};
  // The loops work on copies of the records, so the same piece can be pasted again elsewhere.
  for (Vertex v : r.vertexArray) {
    v.x = static_cast<int16_t>(v.x + dx);
    v.y = static_cast<int16_t>(v.y + dy);
    AppendVertex(levelData, v);
    WidenBounds(levelData, v);
  }
  for (Sector sector : r.sectorArray) AppendSector(levelData, sector);
  for (SideDef side : r.sideDefArray) {
    // With 40 Sectors in the level, the piece's Sector 2 becomes 42. The offset is added without a
    // test, so each SideDef in the piece must name a Sector of the piece, as PieceBuilder::Side
    // ensures.
    side.sector = static_cast<int16_t>(side.sector + made.firstSector);
    AppendSideDef(levelData, side);
  }
  for (LineDef line : r.lineDefArray) {
    line.startVertex = static_cast<int16_t>(line.startVertex + made.firstVertex);
    line.endVertex = static_cast<int16_t>(line.endVertex + made.firstVertex);
    // A missing side must stay -1: with 100 SideDefs in the level, adding the offset would turn it
    // into 99, an existing SideDef.
    if (line.firstSideDef >= 0) line.firstSideDef = static_cast<int16_t>(line.firstSideDef + made.firstSideDef);
    if (line.secondSideDef >= 0) line.secondSideDef = static_cast<int16_t>(line.secondSideDef + made.firstSideDef);
    AppendLineDef(levelData, line);
  }
  for (Thing thing : r.thingArray) {
    thing.x = static_cast<int16_t>(thing.x + dx);
    thing.y = static_cast<int16_t>(thing.y + dy);
    AppendThing(levelData, thing);
  }
  MarkLevelChanged(levelData);
  if (made.vertices > 0 || made.lineDefs > 0 || made.sideDefs > 0 || made.sectors > 0) MarkMapChanged(levelData);
  return true;
}

void RemoveCutObjects(int16_t mode, MarkList& list) {
  switch (mode) {
    case OBJ_LINEDEFS:
      CutLineDefs(list);
      break;
    case OBJ_SECTORS:
      CutSectors(list);
      break;
    default:
      RemoveObjects(mode, list);
      break;
  }
  // The numbers listed belong to deleted objects or may now mean others, so none is kept.
  list.clear();
}
