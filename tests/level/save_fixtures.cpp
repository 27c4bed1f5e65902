// Levels for the saver's tests and a reader of the patch WADs it writes.
#include "tests/level/save_fixtures.h"

#include "wad/endian.h"

namespace {

// Builds levels in memory as the raw bytes of their parts, and reads saved WADs back for
// comparison. The makers list plain vertex, LineDef and SideDef fields, turn them into bytes and
// leave unmentioned parts empty; most end in WithSector, which supplies Sector 0. The result goes
// through AddLevel into a WAD that the test loads, and ReadPwad and EntryData then take the
// saver's output apart. Indices are written by hand, so the order of vertices, SideDefs and
// Sectors in a maker must not change alone.
const SideDefFields kWall{0, 0, "-", "-", "STARTAN3", 0};

// Bytes that no builder writes by chance: a recognisable pattern per part.
Bytes Pattern(int part, int size) {
  Bytes out(static_cast<size_t>(size));
  // The cast wraps at 256: the one REJECT byte (part 8) is 8 * 37 + 5 = 301, stored as 45, so a
  // copy differs from the zero byte of a rebuild.
  for (int i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(part * 37 + i * 11 + 5);
  return out;
}

LevelParts WithSector(LevelParts level) {
  level.parts[kSectorsPart] = SectorBytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0}});
  return level;
}

// Closed rooms of walls over `vertices`, every LineDef with its own one-sided SideDef.
LevelParts Walls(const std::vector<VertexFields>& vertices, const std::vector<std::pair<int, int>>& walls) {
  LevelParts level;
  std::vector<LineDefFields> lineDefs;
  std::vector<SideDefFields> sideDefs;
  for (auto [from, to] : walls) {
    // The count is read before the push below, so it is the index of the SideDef about to be
    // added.
    lineDefs.push_back({from, to, 1, 0, 0, static_cast<int>(sideDefs.size()), -1});
    sideDefs.push_back(kWall);
  }
  level.parts[kThingsPart] = ThingBytes({{32, 32, 90, 1, 7}});
  level.parts[kLineDefsPart] = LineDefBytes(lineDefs);
  level.parts[kSideDefsPart] = SideDefBytes(sideDefs);
  level.parts[kVertexesPart] = VertexBytes(vertices);
  return WithSector(level);
}

// One LineDef from a to b with one SideDef, in one Sector.
LevelParts OneLine(VertexFields a, VertexFields b) { return Walls({a, b}, {{0, 1}}); }

}  // namespace

void AddLevel(WadBuilder& wad, const std::string& name, const LevelParts& level) {
  wad.Add(name);
  // Empty parts are added too, so a level always takes eleven entries.
  for (int part = 0; part < kLevelPartCount; ++part) wad.Add(kLevelPartNames[part], level.parts[part]);
}

void UseLevelAsMainWad(const LevelParts& level, const std::string& name) {
  CloseAllWads();
  WadBuilder wad;
  AddLevel(wad, name, level);
  wad.Add("PLAYPAL", Bytes(768));
  LevelTest::UseAsMainWad(wad);
  LevelTest::Load(name);
}

LevelParts MakeTwoRoomsWithOldNodes() {
  LevelParts level;
  // SaveTest looks for the second Thing's angle at byte 14 (10 + 4) and the second Sector's light
  // at byte 46 (26 + 20), so the order here matters.
  level.parts[kThingsPart] = ThingBytes({{64, 64, 0, 1, 7}, {192, 64, 180, 3004, 12}});
  // West room 0-1-2-3, east room 3-2-4-5, the shared wall 2-3 two-sided.
  level.parts[kLineDefsPart] = LineDefBytes({{0, 1, 1, 0, 0, 0, -1},
                                             {1, 2, 1, 0, 0, 1, -1},
                                             {3, 0, 1, 0, 0, 2, -1},
                                             {2, 3, 4, 1, 0, 3, 4},
                                             {2, 4, 1, 0, 0, 5, -1},
                                             {4, 5, 1, 0, 0, 6, -1},
                                             {5, 3, 1, 0, 0, 7, -1}});
  SideDefFields east{8, -8, "-", "-", "STARTAN3", 1};
  level.parts[kSideDefsPart] = SideDefBytes({kWall, kWall, kWall, kWall, east, east, east, east});
  // The unused vertex 6 stands last: dropping it on loading renumbers no other, so VERTEXES can
  // still be copied.
  level.parts[kVertexesPart] =
      VertexBytes({{0, 0}, {0, 128}, {128, 128}, {128, 0}, {256, 128}, {256, 0}, {128, 64}});
  level.parts[kSectorsPart] = SectorBytes({{0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, 0},
                                           {16, 96, "NUKAGE1", "F_SKY1", 255, 7, 3}});
  // Sizes are those of real entries: six one-sided walls and one two-sided make 8 segs, and two
  // Sectors need 4 REJECT bits, one byte.
  level.parts[kSegsPart] = Pattern(kSegsPart, 8 * 12);
  level.parts[kSSectorsPart] = Pattern(kSSectorsPart, 2 * 4);
  level.parts[kNodesPart] = Pattern(kNodesPart, 28);
  level.parts[kRejectPart] = Pattern(kRejectPart, 1);
  level.parts[kBlockmapPart] = Pattern(kBlockmapPart, 50);
  return level;
}

// A partition along the pillar's face at x = 64 meets the outer walls at (64, 0) and (64, 256),
// which are not among the eight vertices.
LevelParts MakeRoomWithPillar() {
  // Outer walls clockwise (facing in), the pillar's walls counter-clockwise (facing out).
  return Walls({{0, 0}, {0, 256}, {256, 256}, {256, 0}, {64, 64}, {192, 64}, {192, 192}, {64, 192}},
               {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}});
}

LevelParts MakeConvexRoom() {
  return Walls({{0, 0}, {0, 128}, {128, 128}, {128, 0}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
}

LevelParts MakeLevelWithoutSectors() {
  LevelParts level = MakeRoomWithPillar();
  // The SideDefs still name Sector 0, which no longer exists.
  level.parts[kSectorsPart].clear();
  return level;
}

LevelParts MakeLevelWithTooManySegs() {
  constexpr int kLines = 16400;
  std::vector<VertexFields> vertices;
  std::vector<LineDefFields> lineDefs;
  // The 8-unit zigzag keeps neighbouring lines of a row from being collinear, and rows 32 units
  // apart never cross, so the 32800 segs are there before any split.
  for (int i = 0; i <= kLines; ++i) vertices.push_back({(i % 128) * 32, (i / 128) * 32 + (i % 2) * 8});
  // All lines share SideDefs 0 and 1; two of their own each would make 32800, past a signed 16-bit
  // number.
  for (int i = 0; i < kLines; ++i) lineDefs.push_back({i, i + 1, 4, 0, 0, 0, 1});
  LevelParts level;
  level.parts[kLineDefsPart] = LineDefBytes(lineDefs);
  level.parts[kSideDefsPart] = SideDefBytes({kWall, kWall});
  level.parts[kVertexesPart] = VertexBytes(vertices);
  return WithSector(level);
}

LevelParts MakeCrossingGridRoom(int lines) {
  constexpr int kSpacing = 32;
  // 100 lines give 101 * 32 = 3232. Past 1022 lines the side reaches 32768 and no longer fits a
  // signed 16-bit coordinate; below 25 the farthest Thing, at (800, 800), is not inside the room.
  const int side = (lines + 1) * kSpacing;
  std::vector<VertexFields> vertices = {{0, 0}, {0, side}, {side, side}, {side, 0}};
  std::vector<LineDefFields> lineDefs = {{0, 1, 1, 0, 0, 0}, {1, 2, 1, 0, 0, 0}, {2, 3, 1, 0, 0, 0}, {3, 0, 1, 0, 0, 0}};
  for (int i = 1; i <= lines; ++i) {
    // Lines stop 16 units short of the walls but reach 16 past the outermost crossing, so each
    // still crosses all of the other direction.
    const int at = i * kSpacing, from = kSpacing / 2, to = side - kSpacing / 2;
    for (VertexFields end : {VertexFields{from, at}, VertexFields{to, at}, VertexFields{at, from}, VertexFields{at, to}}) {
      vertices.push_back(end);
    }
    const int first = static_cast<int>(vertices.size()) - 4;
    // Both sides use the untextured SideDef 1, and flag 4 without 1 leaves the line two-sided and
    // passable.
    lineDefs.push_back({first, first + 1, 4, 0, 0, 1, 1});
    lineDefs.push_back({first + 2, first + 3, 4, 0, 0, 1, 1});
  }
  // An exit (W1) across the way of a player walking on from the start.
  vertices.push_back({150, 50});
  vertices.push_back({50, 150});
  const int exitStart = static_cast<int>(vertices.size()) - 2;
  // The line runs along x + y = 200, so a player walking at 45 degrees from (24, 24) crosses it at
  // (100, 100).
  lineDefs.push_back({exitStart, exitStart + 1, 4, 52, 0, 1, 1});
  LevelParts level;
  level.parts[kThingsPart] =
      ThingBytes({{24, 24, 45, 1, 7}, {600, 600, 0, 3004, 7}, {700, 700, 0, 3004, 7}, {800, 800, 0, 3004, 7}});
  level.parts[kLineDefsPart] = LineDefBytes(lineDefs);
  level.parts[kSideDefsPart] = SideDefBytes({kWall, {0, 0, "-", "-", "-", 0}});
  level.parts[kVertexesPart] = VertexBytes(vertices);
  return WithSector(level);
}

// 64000 units are about 500 blocks each way, some 250000 offsets.
LevelParts MakeLevelTooWideForBlockmap() { return OneLine({-32000, -32000}, {32000, 32000}); }

// 196 by 196 blocks make 38416 offsets. A list of at least two words for every block would pass
// 65535, so the lists fit only when shared.
LevelParts MakeLevelWithLongBlockmap() { return OneLine({0, 0}, {25000, 25000}); }

Pwad ReadPwad(const std::string& path) {
  Bytes file = ReadFileBytes(path);
  Pwad pwad;
  pwad.fileSize = static_cast<int64_t>(file.size());
  if (file.size() < 12) return pwad;
  pwad.magic.assign(file.begin(), file.begin() + 4);
  pwad.entryCount = ReadLE32(&file[4]);
  pwad.directoryOffset = ReadLE32(&file[8]);
  for (int32_t i = 0; i < pwad.entryCount; ++i) {
    size_t record = static_cast<size_t>(pwad.directoryOffset) + 16 * static_cast<size_t>(i);
    // A directory cut short ends the list, so entries can hold fewer than entryCount.
    if (record + 16 > file.size()) break;
    PwadEntry entry;
    entry.offset = ReadLE32(&file[record]);
    entry.size = ReadLE32(&file[record + 4]);
    // All eight bytes are kept, zero padding included; compare with a padded name or through
    // c_str().
    entry.name.assign(reinterpret_cast<const char*>(&file[record + 8]), 8);
    if (entry.offset >= 0 && entry.size >= 0 && static_cast<size_t>(entry.offset) + entry.size <= file.size()) {
      entry.data.assign(file.begin() + entry.offset, file.begin() + entry.offset + entry.size);
    }
    // An entry without readable data is still listed, which keeps positions equal to the
    // directory's.
    pwad.entries.push_back(entry);
  }
  return pwad;
}

// A missing entry and an empty one look the same here, and in a WAD of several levels a part's
// name finds the first level's.
Bytes EntryData(const Pwad& pwad, const std::string& name) {
  std::string padded = name;
  padded.resize(8, '\0');
  for (const PwadEntry& entry : pwad.entries) {
    if (entry.name == padded) return entry.data;
  }
  return {};
}
