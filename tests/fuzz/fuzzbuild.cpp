// The WAD writer and the levels built in code for the fuzz targets and their seeds.
#include "tests/fuzz/fuzzbuild.h"

#include <cstring>
#include <utility>

#include "formats/doom.h"
#include "wad/endian.h"

namespace {

// Appends exactly 8 bytes: a longer name is cut, a shorter one is filled with zeros, so "WALL1"
// gets three of them.
void PutName(std::vector<uint8_t>& out, const std::string& name) {
  for (size_t i = 0; i < 8; ++i) out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

// Goes through WriteLE32 so that the bytes come out little-endian whatever the machine's own order
// is.
void Put32(std::vector<uint8_t>& out, int32_t value) {
  uint8_t bytes[4];
  WriteLE32(bytes, value);
  out.insert(out.end(), bytes, bytes + 4);
}

// A name field of a record: the first 8 characters, NUL-padded.
void SetName(char field[8], const std::string& name) {
  // A name of 8 characters fills the field and leaves no terminating NUL, so the field cannot be
  // read as a C string.
  for (size_t i = 0; i < 8; ++i) field[i] = i < name.size() ? name[i] : '\0';
}

// The explicit cast is needed because the braced initialisers below refuse a narrowing from int.
int16_t Word(int value) { return static_cast<int16_t>(value); }

// The records of one level, added piece by piece.
struct LevelRecords {
  // The leading :: is needed where a method of this struct has the same name as the record type
  // and would hide it.
  std::vector<::Thing> things;
  std::vector<LineDef> lineDefs;
  std::vector<SideDef> sideDefs;
  std::vector<::Vertex> vertices;
  std::vector<::Sector> sectors;

  // Returns the index by which lines refer to the vertex. Equal coordinates are not merged, so
  // lines that meet must be given the same index.
  int Vertex(int x, int y) {
    vertices.push_back({Word(x), Word(y)});
    return static_cast<int>(vertices.size()) - 1;
  }
  int Sector(int floor, int ceiling) {
    ::Sector& sector = sectors.emplace_back();
    sector.floorHeight = Word(floor);
    sector.ceilingHeight = Word(ceiling);
    // AddTextureEntries supplies flats under these two names, so a change here has to be made
    // there too.
    SetName(sector.floorTexture, "FLOOR0_1");
    SetName(sector.ceilingTexture, "CEIL1_1");
    sector.lightLevel = 160;
    return static_cast<int>(sectors.size()) - 1;
  }
  // Each call adds a new side, so no two lines share one. The name "-" stands for no texture.
  int Side(int sector, const std::string& middle) {
    SideDef& side = sideDefs.emplace_back();
    SetName(side.upperTexture, "-");
    SetName(side.lowerTexture, "-");
    SetName(side.normalTexture, middle);
    side.sector = Word(sector);
    return static_cast<int>(sideDefs.size()) - 1;
  }
  void Line(int from, int to, int right, int left, int flags) {
    lineDefs.push_back({Word(from), Word(to), Word(flags), 0, 0, Word(right), Word(left)});
  }
  // The left side -1 means that there is none.
  void Wall(int from, int to, int sector) { Line(from, to, Side(sector, "WALL1"), -1, 1); }
  void TwoSided(int from, int to, int rightSector, int leftSector) {
    Line(from, to, Side(rightSector, "-"), Side(leftSector, "-"), 4);
  }
  void Thing(int x, int y, int type) { things.push_back({Word(x), Word(y), 90, Word(type), 7}); }
  // A closed loop of walls through the corners, clockwise so that they face in.
  void Room(const std::vector<std::pair<int, int>>& corners, int sector) {
    std::vector<int> ids;
    for (auto [x, y] : corners) ids.push_back(Vertex(x, y));
    // The modulo closes the loop: with four corners the last wall runs from ids[3] to ids[(3 + 1)
    // % 4], which is ids[0]. Listing the corners the other way round would turn the walls' right
    // sides outwards.
    for (size_t i = 0; i < ids.size(); ++i) Wall(ids[i], ids[(i + 1) % ids.size()], sector);
  }
};

// Neighbouring cells share corners and the line between them. A 3 by 3 grid has 16 vertices, 9
// sectors and 24 lines: 12 walls on the rim and 12 two-sided lines inside.
void MakeGrid(LevelRecords& level, int columns, int rows) {
  const int size = 128;
  std::vector<std::vector<int>> corner(rows + 1, std::vector<int>(columns + 1));
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= columns; ++c) corner[r][c] = level.Vertex(c * size, r * size);
  }
  std::vector<std::vector<int>> sector(rows, std::vector<int>(columns));
  for (int r = 0; r < rows; ++r) {
    // Floors rise by 8 per step to the right or upwards, so cells that share a line differ in
    // height; in a 3 by 3 grid they run from 0 to 32.
    for (int c = 0; c < columns; ++c) sector[r][c] = level.Sector(8 * (r + c), 128);
  }
  // Horizontal lines: facing up into the room above (y grows upwards on the map).
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // Line row r lies between cell rows r - 1 and r. The first and last rows have a cell on one
      // side only, and the branches keep the index inside `sector`.
      if (r == 0) {
        level.Wall(corner[0][c], corner[0][c + 1], sector[0][c]);
      } else if (r == rows) {
        level.Wall(corner[r][c + 1], corner[r][c], sector[r - 1][c]);
      } else {
        level.TwoSided(corner[r][c + 1], corner[r][c], sector[r - 1][c], sector[r][c]);
      }
    }
  }
  for (int c = 0; c <= columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      if (c == 0) {
        level.Wall(corner[r + 1][0], corner[r][0], sector[r][0]);
      } else if (c == columns) {
        level.Wall(corner[r][c], corner[r + 1][c], sector[r][c - 1]);
      } else {
        level.TwoSided(corner[r][c], corner[r + 1][c], sector[r][c - 1], sector[r][c]);
      }
    }
  }
  level.Thing(64, 64, 1);
  level.Thing(size * columns - 64, size * rows - 64, 3004);
}

}  // namespace

// Lumps keep the order of the calls and repeated names stay separate entries. Returning the object
// lets calls be chained.
SeedWad& SeedWad::Add(const std::string& name, const std::vector<uint8_t>& data) {
  lumps.push_back({name, data});
  return *this;
}

std::vector<uint8_t> SeedWad::Build() const {
  std::vector<uint8_t> out(magic.begin(), magic.end());
  // The header needs exactly four bytes here, whatever the length of `magic`, because the offset
  // is later written at byte 8.
  out.resize(4);
  Put32(out, static_cast<int32_t>(lumps.size()));
  Put32(out, 0);  // the directory offset, filled in below
  std::vector<uint8_t> directory;
  for (const Lump& lump : lumps) {
    // The offset has to be taken before the data is appended. The first lump starts at 12, after
    // the header; if it has 10 bytes, the next starts at 22. An empty lump gets the current offset
    // and size 0.
    Put32(directory, static_cast<int32_t>(out.size()));
    Put32(directory, static_cast<int32_t>(lump.data.size()));
    PutName(directory, lump.name);
    out.insert(out.end(), lump.data.begin(), lump.data.end());
  }
  // The directory begins where the data ends, which is known only now. With one lump of 10 bytes
  // that is 22, and its single 16-byte entry makes a file of 38 bytes.
  WriteLE32(&out[8], static_cast<int32_t>(out.size()));
  out.insert(out.end(), directory.begin(), directory.end());
  return out;
}

void AddSquareLevel(SeedWad& wad, const std::string& name, int variant) {
  LevelRecords level;
  switch (variant) {
    case 1: {
      // Two rooms side by side share the line v2 to v3. The floor steps up by 16 and the ceiling
      // drops by 16, which leaves an opening of 96.
      int a = level.Sector(0, 128), b = level.Sector(16, 112);
      int v0 = level.Vertex(0, 0), v1 = level.Vertex(0, 128), v2 = level.Vertex(128, 128);
      int v3 = level.Vertex(128, 0), v4 = level.Vertex(256, 128), v5 = level.Vertex(256, 0);
      level.Wall(v0, v1, a);
      level.Wall(v1, v2, a);
      level.Wall(v3, v0, a);
      level.TwoSided(v2, v3, a, b);
      level.Wall(v2, v4, b);
      level.Wall(v4, v5, b);
      level.Wall(v5, v3, b);
      level.Thing(64, 64, 1);
      break;
    }
    case 2: {
      int room = level.Sector(0, 128);
      level.Room({{0, 0}, {0, 256}, {256, 256}, {256, 0}}, room);
      // The pillar's walls face out, into the room around it.
      int p0 = level.Vertex(96, 96), p1 = level.Vertex(160, 96), p2 = level.Vertex(160, 160);
      int p3 = level.Vertex(96, 160);
      level.Wall(p0, p1, room);
      level.Wall(p1, p2, room);
      level.Wall(p2, p3, room);
      level.Wall(p3, p0, room);
      // A slanted line whose ends touch no wall and whose two sides belong to the same sector.
      int d0 = level.Vertex(16, 16), d1 = level.Vertex(80, 240);
      level.TwoSided(d0, d1, room, room);
      level.Thing(32, 200, 1);
      break;
    }
    case 3:
      MakeGrid(level, 3, 3);
      break;
    default: {
      int room = level.Sector(0, 128);
      level.Room({{0, 0}, {0, 128}, {128, 128}, {128, 0}}, room);
      level.Thing(64, 64, 1);
      break;
    }
  }
  // The empty lump marks the start of the level. Doom's format finds the lumps after it by their
  // order, so this sequence must stay as it is.
  wad.Add(name);
  wad.Add("THINGS", WriteRecords(level.things));
  wad.Add("LINEDEFS", WriteRecords(level.lineDefs));
  wad.Add("SIDEDEFS", WriteRecords(level.sideDefs));
  wad.Add("VERTEXES", WriteRecords(level.vertices));
  // The node lumps, like REJECT and BLOCKMAP below, are added empty, holding their places in the
  // order without any data.
  for (const char* derived : {"SEGS", "SSECTORS", "NODES"}) wad.Add(derived);
  wad.Add("SECTORS", WriteRecords(level.sectors));
  wad.Add("REJECT");
  wad.Add("BLOCKMAP");
}

void AddTextureEntries(SeedWad& wad) {
  std::vector<uint8_t> pnames;
  Put32(pnames, 2);
  PutName(pnames, "WALL00_1");
  PutName(pnames, "WALL00_2");
  wad.Add("PNAMES", pnames);
  // Two textures of one patch each: name, flags, width, height, column directory, patches.
  std::vector<uint8_t> texture1;
  Put32(texture1, 2);
  // Offsets count from the start of the lump: the count and two offsets take 4 + 2 * 4 = 12 bytes,
  // and each entry below takes 32, so the second starts at 44. A new field or patch would change
  // the 32.
  Put32(texture1, 12);
  Put32(texture1, 12 + 32);
  for (int i = 0; i < 2; ++i) {
    PutName(texture1, i == 0 ? "WALL1" : "WALL2");
    Put32(texture1, 0);
    AppendLE16(texture1, 64);
    AppendLE16(texture1, 128);
    Put32(texture1, 0);
    AppendLE16(texture1, 1);
    // The third value is the index into PNAMES, so WALL1 uses WALL00_1 and WALL2 uses WALL00_2.
    for (int field : {0, 0, i, 1, 0}) AppendLE16(texture1, field);
  }
  wad.Add("TEXTURE1", texture1);
  wad.Add("F_START");
  // A flat is 64 by 64 pixels of one byte each, hence 4096; the markers around the two entries
  // tell readers that they are flats.
  wad.Add("FLOOR0_1", std::vector<uint8_t>(4096, 96));
  wad.Add("CEIL1_1", std::vector<uint8_t>(4096, 100));
  wad.Add("F_END");
}
