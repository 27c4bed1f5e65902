// Levels built in code for the builder's tests, and a small reader of Freedoom's levels.
#include "tests/builder/levels.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "formats/doom.h"
#include "level/store.h"
#include "wad/endian.h"

// Fills the global levelData, either from coordinates in code or from a level in a WAD file, runs
// the node builder on it, and assembles small WADs in memory. The Add functions append one record
// and return its number, which later calls use as a reference, so vertices and sectors come before
// the lines that name them. Each Make function and a successful ReadWadLevel replace the whole
// level. The Make functions leave the bounds alone, so a caller that needs them runs
// RecomputeBounds afterwards. EntriesWad and its two wrappers copy lumps from file to buffer
// without touching levelData.
void ClearLevel() { levelData = LevelData(); }

// Equal coordinates are not merged: each call makes a new vertex. Coordinates and the returned
// number are narrowed to 16 bits, so both must stay within 32767.
int16_t AddVertex(int x, int y) {
  levelData.vertexArray.push_back(Vertex{static_cast<int16_t>(x), static_cast<int16_t>(y)});
  return static_cast<int16_t>(levelData.vertexArray.size() - 1);
}

// Numbers start at 0 after ClearLevel; callers that write sector 0 or 1 as a literal rely on that.
int16_t AddSector() {
  levelData.sectorArray.push_back(Sector{});
  return static_cast<int16_t>(levelData.sectorArray.size() - 1);
}

namespace {

int16_t AddSideDef(int16_t sector) {
  SideDef side;
  side.sector = sector;
  levelData.sideDefArray.push_back(side);
  return static_cast<int16_t>(levelData.sideDefArray.size() - 1);
}

// A left of -1 marks a one-sided line. The right side is the one on the right hand when walking
// from `from` to `to`, so the order of the two vertices decides which way a wall faces.
int16_t AddLine(int16_t from, int16_t to, int16_t right, int16_t left) {
  LineDef line;
  line.startVertex = from;
  line.endVertex = to;
  line.firstSideDef = right;
  line.secondSideDef = left;
  levelData.lineDefArray.push_back(line);
  return static_cast<int16_t>(levelData.lineDefArray.size() - 1);
}

// A small deterministic generator, the same on every platform.
struct Lcg {
  uint32_t state;
  uint32_t Next() {
    // Unsigned arithmetic wraps modulo 2^32. The low bits of such a generator repeat quickly, the
    // lowest simply alternating, so the shift drops eight of them and leaves a 24-bit value.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  // Gives 0 to limit - 1; limit must be above zero, since it is the divisor.
  int Below(int limit) { return static_cast<int>(Next() % static_cast<uint32_t>(limit)); }
};

}  // namespace

int16_t AddWall(int16_t from, int16_t to, int16_t sector) {
  return AddLine(from, to, AddSideDef(sector), -1);
}

int16_t AddTwoSidedLine(int16_t from, int16_t to, int16_t rightSector, int16_t leftSector) {
  return AddLine(from, to, AddSideDef(rightSector), AddSideDef(leftSector));
}

// The modulo joins the last corner back to the first. Corners listed clockwise, with y pointing
// up, make walls that face into the room; counter-clockwise ones face outward, as the pillars of
// MakeRoomMaze need.
void AddRoom(const std::vector<std::pair<int, int>>& corners, int16_t sector) {
  std::vector<int16_t> vertices;
  for (auto [x, y] : corners) vertices.push_back(AddVertex(x, y));
  for (size_t i = 0; i < vertices.size(); ++i) AddWall(vertices[i], vertices[(i + 1) % vertices.size()], sector);
}

void MakeSquareRoom() {
  ClearLevel();
  AddSector();
  AddRoom({{0, 0}, {0, 128}, {128, 128}, {128, 0}});
}

void MakeTwoRooms() {
  ClearLevel();
  int16_t west = AddSector();
  int16_t east = AddSector();
  int16_t a = AddVertex(0, 0), b = AddVertex(0, 128), c = AddVertex(128, 128), d = AddVertex(128, 0);
  int16_t e = AddVertex(256, 128), f = AddVertex(256, 0);
  AddWall(a, b, west);
  AddWall(b, c, west);
  AddWall(d, a, west);
  // Runs downward from (128, 128) to (128, 0), so its right side faces west.
  AddTwoSidedLine(c, d, west, east);
  AddWall(c, e, east);
  AddWall(e, f, east);
  AddWall(f, d, east);
}

void MakeDiagonallyDividedRoom() {
  ClearLevel();
  AddSector();
  AddSector();
  int16_t a = AddVertex(0, 0), b = AddVertex(0, 128), c = AddVertex(128, 128), d = AddVertex(128, 0);
  AddWall(a, b, 1);
  AddWall(b, c, 1);
  AddWall(c, d, 0);
  AddWall(d, a, 0);
  // Going up from (0, 0) to (128, 128), the right side is the lower right half, which holds the
  // walls of sector 0.
  AddTwoSidedLine(a, c, 0, 1);
}

// The bottom wall is split at m so that the stub starts on a shared vertex. With stubTop between 0
// and 128 the other end, n, hangs free inside the room.
void MakeRoomWithStub(int stubTop) {
  ClearLevel();
  AddSector();
  int16_t a = AddVertex(0, 0), b = AddVertex(0, 128), c = AddVertex(256, 128), d = AddVertex(256, 0);
  int16_t m = AddVertex(128, 0), n = AddVertex(128, stubTop);
  AddWall(a, b);
  AddWall(b, c);
  AddWall(c, d);
  AddWall(d, m);
  AddWall(m, a);
  AddTwoSidedLine(m, n);
}

void MakeTwoRoomsWithSplitWall() {
  ClearLevel();
  int16_t west = AddSector();
  int16_t east = AddSector();
  int16_t a = AddVertex(0, 0), b = AddVertex(0, 128), c = AddVertex(128, 128), d = AddVertex(128, 0);
  int16_t e = AddVertex(256, 128), f = AddVertex(256, 0), x = AddVertex(128, 64);
  AddWall(a, b, west);
  AddWall(b, c, west);
  AddWall(d, a, west);
  // The shared wall is two collinear LineDefs meeting at (128, 64), both running downward so that
  // west stays on the right.
  AddTwoSidedLine(c, x, west, east);
  AddTwoSidedLine(x, d, west, east);
  AddWall(c, e, east);
  AddWall(e, f, east);
  AddWall(f, d, east);
}

// Sectors are numbered row by row, one per cell. The same arguments must draw the same numbers, so
// adding or reordering a random call changes every later door and pillar.
void MakeRoomMaze(int columns, int rows, uint32_t seed) {
  ClearLevel();
  Lcg random{seed};
  const int cell = 256;
  for (int i = 0; i < columns * rows; ++i) AddSector();
  auto sectorAt = [columns](int column, int row) { return static_cast<int16_t>(row * columns + column); };
  // Walls between cells run along the grid; inner ones have a door in them and, like the
  // door, are two-sided, so that every cell is closed by lines of its own.
  auto boundary = [&](int x0, int y0, int x1, int y1, int16_t right, int16_t left) {
    if (left < 0) {
      AddWall(AddVertex(x0, y0), AddVertex(x1, y1), right);
      return;
    }
    // The door starts at 32 to 159 and is 48 to 95 wide, so it ends at 254 at most and leaves a
    // piece of wall on both sides within the 256 units.
    int from = 32 + random.Below(cell - 128);
    int to = from + 48 + random.Below(48);
    // Edges are 256 long along one axis, so the division by cell is exact and the door's vertices
    // lie right on the wall.
    auto at = [&](int t) { return AddVertex(x0 + (x1 - x0) * t / cell, y0 + (y1 - y0) * t / cell); };
    int16_t p0 = at(0), p1 = at(from), p2 = at(to), p3 = at(cell);
    AddTwoSidedLine(p0, p1, right, left);
    AddTwoSidedLine(p1, p2, right, left);
    AddTwoSidedLine(p2, p3, right, left);
  };
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      int x = column * cell, y = row * cell;
      int16_t here = sectorAt(column, row);
      // West and south edges belong to this cell; the outer east and north edges too.
      boundary(x, y, x, y + cell, here, column > 0 ? sectorAt(column - 1, row) : int16_t(-1));
      // Runs westward so that the right side faces up into this cell; the other edges follow the
      // same clockwise order.
      boundary(x + cell, y, x, y, here, row > 0 ? sectorAt(column, row - 1) : int16_t(-1));
      if (column == columns - 1) boundary(x + cell, y + cell, x + cell, y, here, -1);
      if (row == rows - 1) boundary(x, y + cell, x + cell, y + cell, here, -1);
      // A pillar: a diamond or a skewed box, its corners counter-clockwise so that its walls
      // face out into the cell.
      if (random.Below(3) != 0) {
        // The centre lies 80 to 175 units into the cell and r is 12 to 39, so even with a skew of
        // 8 the corners stay at least 33 units from the cell's edges.
        int cx = x + 80 + random.Below(96), cy = y + 80 + random.Below(96);
        int r = 12 + random.Below(28);
        if (random.Below(2) == 0) {
          AddRoom({{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}}, here);
        } else {
          int skew = random.Below(17) - 8;
          AddRoom({{cx - r, cy - r + skew}, {cx + r, cy - r}, {cx + r, cy + r - skew}, {cx - r, cy + r}}, here);
        }
      }
    }
  }
}

// Ends fall anywhere from 0 to size - 1 on both axes, so lines may cross, overlap or have no
// length, and they need not enclose anything.
void MakeTangledLines(int count, int size, uint32_t seed) {
  ClearLevel();
  Lcg random{seed};
  AddSector();
  for (int i = 0; i < count; ++i) {
    int16_t from = AddVertex(random.Below(size), random.Below(size));
    int16_t to = AddVertex(random.Below(size), random.Below(size));
    AddTwoSidedLine(from, to);
  }
}

// Lines cross without a vertex at the crossing, count * count times: a count of 3 gives lines at
// 32, 64 and 96, each 128 long, and 9 crossings.
void MakeCrossingGrid(int count) {
  ClearLevel();
  AddSector();
  const int length = 32 * (count + 1);
  for (int i = 1; i <= count; ++i) {
    AddTwoSidedLine(AddVertex(0, 32 * i), AddVertex(length, 32 * i));
    AddTwoSidedLine(AddVertex(32 * i, 0), AddVertex(32 * i, length));
  }
}

namespace {

struct WadLump {
  int32_t offset;
  int32_t size;
  std::string name;
};

// Returns an empty list when the file cannot be opened or is cut short, so callers see a WAD
// without lumps. The header holds the lump count at byte 4 and the directory's offset at byte 8;
// each record is 16 bytes.
std::vector<WadLump> ReadDirectory(std::ifstream& in) {
  uint8_t header[12];
  std::vector<WadLump> lumps;
  if (!in.read(reinterpret_cast<char*>(header), 12)) return lumps;
  int32_t count = ReadLE32(header + 4);
  int32_t offset = ReadLE32(header + 8);
  if (count < 0) return lumps;
  std::vector<uint8_t> directory(static_cast<size_t>(count) * 16);
  in.seekg(offset);
  if (!in.read(reinterpret_cast<char*>(directory.data()), static_cast<std::streamsize>(directory.size()))) return lumps;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* record = directory.data() + 16 * i;
    // A name of eight letters, such as SIDEDEFS, has no terminator in the file; the ninth byte
    // supplies it.
    char name[9] = {};
    std::memcpy(name, record + 8, 8);
    lumps.push_back({ReadLE32(record), ReadLE32(record + 4), name});
  }
  return lumps;
}

// Every level repeats the same lump names, so the search starts at the level's marker and takes
// the first match from there.
std::vector<uint8_t> LumpAfter(std::ifstream& in, const std::vector<WadLump>& lumps, size_t marker, const char* name) {
  for (size_t i = marker; i < lumps.size(); ++i) {
    if (lumps[i].name != name) continue;
    std::vector<uint8_t> data(static_cast<size_t>(lumps[i].size));
    in.seekg(lumps[i].offset);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return data;
  }
  return {};
}

}  // namespace

std::vector<std::string> WadLevelNames(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<WadLump> lumps = ReadDirectory(in);
  std::vector<std::string> names;
  // Writing i + 1 < size() keeps an empty list out of the loop, where size() - 1 would wrap to a
  // huge number.
  for (size_t i = 0; i + 1 < lumps.size(); ++i) {
    if (lumps[i + 1].name == "THINGS") names.push_back(lumps[i].name);
  }
  return names;
}

bool ReadWadLevel(const std::string& path, const std::string& name) {
  std::ifstream in(path, std::ios::binary);
  std::vector<WadLump> lumps = ReadDirectory(in);
  size_t marker = 0;
  while (marker < lumps.size() && lumps[marker].name != name) ++marker;
  // Checked before ClearLevel, so an unknown name leaves the current level as it was.
  if (marker == lumps.size()) return false;
  ClearLevel();
  std::vector<uint8_t> lines = LumpAfter(in, lumps, marker, "LINEDEFS");
  std::vector<uint8_t> sides = LumpAfter(in, lumps, marker, "SIDEDEFS");
  std::vector<uint8_t> vertices = LumpAfter(in, lumps, marker, "VERTEXES");
  std::vector<uint8_t> sectors = LumpAfter(in, lumps, marker, "SECTORS");
  const std::vector<Vertex> raw = ReadRecords<Vertex>(vertices);
  const int32_t rawCount = static_cast<int32_t>(raw.size());
  // Vertices no LineDef uses are dropped, since node builders append the split points of their
  // segs to VERTEXES and a fresh build should not start with them.
  std::vector<bool> used(rawCount, false);
  for (const LineDef& line : ReadRecords<LineDef>(lines)) {
    for (int16_t v : {line.startVertex, line.endVertex}) {
      if (v >= 0 && v < rawCount) used[v] = true;
    }
    levelData.lineDefArray.push_back(line);
  }
  levelData.sideDefArray = ReadRecords<SideDef>(sides);
  // Maps old numbers to new ones: with vertices 0 and 2 of three in use it becomes 0, -1, 1.
  std::vector<int16_t> renumber(rawCount, -1);
  for (int32_t i = 0; i < rawCount; ++i) {
    if (!used[i]) continue;
    const Vertex& v = raw[i];
    renumber[i] = static_cast<int16_t>(levelData.vertexArray.size());
    levelData.vertexArray.push_back(v);
  }
  RecomputeBounds(levelData);
  for (LineDef& line : levelData.lineDefArray) {
    // References out of range stay as they are. Those in range were marked used above, so none of
    // them turns into -1.
    if (line.startVertex >= 0 && line.startVertex < rawCount) line.startVertex = renumber[line.startVertex];
    if (line.endVertex >= 0 && line.endVertex < rawCount) line.endVertex = renumber[line.endVertex];
  }
  levelData.sectorArray = ReadRecords<Sector>(sectors);
  return true;
}

// The entries are written from result.build, so BuildNodes has to run first. They are written
// whatever the status says; callers check it.
BuiltLevel RunNodeBuilder(int splitfactor, int threads) {
  BuiltLevel result;
  result.status = BuildNodes(levelData, result.build, NodeOptions{splitfactor, threads});
  result.segs = WriteDoomEntry(levelData, result.build, kSegsPart);
  result.ssectors = WriteDoomEntry(levelData, result.build, kSSectorsPart);
  result.nodes = WriteDoomEntry(levelData, result.build, kNodesPart);
  result.vertexes = WriteDoomEntry(levelData, result.build, kVertexesPart);
  return result;
}

// Nothing is filtered here: the result holds levels only if the names are all level markers.
std::vector<uint8_t> LevelsOnlyWad(const std::string& path, const std::vector<std::string>& names) {
  return EntriesWad(path, names);
}

std::vector<uint8_t> EntriesWad(const std::string& path, const std::vector<std::string>& names) {
  std::ifstream in(path, std::ios::binary);
  std::vector<WadLump> lumps = ReadDirectory(in);
  // Room for the header, filled in at the end when count and the directory's place are known.
  // Reserving it now makes out.size() the true file offset of the next lump, 12 for the first.
  std::vector<uint8_t> out(12, 0);
  std::vector<uint8_t> directory;
  int32_t count = 0;
  auto add = [&](const WadLump& lump) {
    std::vector<uint8_t> data(static_cast<size_t>(lump.size));
    in.seekg(lump.offset);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    uint8_t record[16] = {};
    // Must come before the data is appended, while out.size() is still this lump's start.
    WriteLE32(record, static_cast<int32_t>(out.size()));
    WriteLE32(record + 4, lump.size);
    std::memcpy(record + 8, lump.name.data(), std::min<size_t>(8, lump.name.size()));
    directory.insert(directory.end(), record, record + 16);
    out.insert(out.end(), data.begin(), data.end());
    ++count;
  };
  for (const std::string& name : names) {
    for (size_t i = 0; i < lumps.size(); ++i) {
      if (lumps[i].name != name) continue;
      bool level = i + 1 < lumps.size() && lumps[i + 1].name == "THINGS";
      // A level brings its marker and the ten lumps after it, THINGS to BLOCKMAP; another entry
      // comes alone. Only the first lump of a name is taken, and a name not found is skipped.
      for (size_t j = i; j < lumps.size() && j <= i + (level ? 10 : 0); ++j) add(lumps[j]);
      break;
    }
  }
  std::memcpy(out.data(), "PWAD", 4);
  WriteLE32(out.data() + 4, count);
  // Taken before the directory is appended, so it points at its first record.
  WriteLE32(out.data() + 8, static_cast<int32_t>(out.size()));
  out.insert(out.end(), directory.begin(), directory.end());
  return out;
}

// Puts other entries before, between and after the levels, so that a test can see whether they
// keep their place and content around them.
std::vector<uint8_t> EpisodeWad(const std::string& freedoom2) {
  std::vector<std::string> names = {"D_RUNNIN", "DEMO1"};
  auto level = [](int n) { return std::string(n < 10 ? "MAP0" : "MAP") + std::to_string(n); };
  for (int n = 1; n <= 16; ++n) names.push_back(level(n));
  names.push_back("TEXTURE1");
  names.push_back("PNAMES");
  for (int n = 17; n <= 32; ++n) names.push_back(level(n));
  names.push_back("GENMIDI");
  return EntriesWad(freedoom2, names);
}
