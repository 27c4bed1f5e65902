// The file of a level piece: a piece written and read back whole, a table of damaged files
// each refused with its reason and the piece untouched, and the games a piece may go to.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "formats/piecewad.h"
#include "gamedef/types.h"
#include "level/store.h"
#include "tests/support/testsupport.h"

namespace {

// A room of four walls facing in, with a Thing in it.
LevelPiece SmallRoomPiece() {
  LevelPiece piece;
  piece.mode = OBJ_SECTORS;
  piece.game = "boom2";
  piece.anchorX = 64;
  piece.anchorY = -64;
  LevelData& r = piece.records;
  Sector room{0, 128, {}, {}, 160, 9, 3};
  memcpy(room.floorTexture, "FLOOR4_8", 8);
  memcpy(room.ceilingTexture, "CEIL3_5", 7);
  AppendSector(r, room);
  const int16_t corners[4][2] = {{0, 0}, {0, 128}, {128, 128}, {128, 0}};
  for (const auto& c : corners) AppendVertex(r, Vertex{c[0], static_cast<int16_t>(c[1] - 128)});
  for (int16_t k = 0; k < 4; ++k) {
    SideDef side{k, 0, "-", "-", {}, 0};
    memcpy(side.normalTexture, "STARTAN3", 8);
    AppendSideDef(r, side);
    AppendLineDef(r, LineDef{k, static_cast<int16_t>((k + 1) % 4), 1, 0, 0, k, -1});
  }
  AppendThing(r, Thing{64, -64, 90, 3004, 7});
  return piece;
}

// The directory of a piece file: each entry's record, by name.
struct Directory {
  Bytes& file;
  uint8_t* Record(const std::string& name) {
    const int32_t count = ReadLE32At(4), offset = ReadLE32At(8);
    for (int32_t i = 0; i < count; ++i) {
      uint8_t* record = file.data() + offset + 16 * i;
      if (strncmp(reinterpret_cast<const char*>(record + 8), name.c_str(), 8) == 0) return record;
    }
    return nullptr;
  }
  int32_t ReadLE32At(size_t at) const {
    return int32_t(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24);
  }
  static void Put32(uint8_t* at, int32_t value) {
    for (int k = 0; k < 4; ++k) at[k] = uint8_t(uint32_t(value) >> (8 * k));
  }
  // The data of the entry, for changing it in place.
  uint8_t* Data(const std::string& name) { return file.data() + ReadLE32At(size_t(Record(name) - file.data())); }
};

// A file whose VORNINFO is `info`, its other entries those of SmallRoomPiece.
Bytes WithInfo(const std::string& info) {
  WadBuilder wad;
  wad.Add("VORNINFO", Bytes(info.begin(), info.end()));
  const Bytes good = PieceWad(SmallRoomPiece());
  Bytes copy = good;
  Directory directory{copy};
  for (const char* name : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"}) {
    const uint8_t* record = directory.Record(name);
    const int32_t at = directory.ReadLE32At(size_t(record - copy.data()));
    const int32_t size = directory.ReadLE32At(size_t(record - copy.data()) + 4);
    wad.Add(name, Bytes(copy.begin() + at, copy.begin() + at + size));
  }
  return wad.Build();
}

TEST(PieceWad, WrittenAndReadBackWhole) {
  const LevelPiece piece = SmallRoomPiece();
  LevelPiece read;
  std::string why;
  ASSERT_TRUE(ReadPieceWad(PieceWad(piece), read, why)) << why;
  EXPECT_EQ(read.mode, OBJ_SECTORS);
  EXPECT_EQ(read.game, "boom2");
  EXPECT_EQ(read.anchorX, 64);
  EXPECT_EQ(read.anchorY, -64);
  // The same bytes again: every field of every record came back.
  EXPECT_EQ(PieceWad(read), PieceWad(piece));
  ASSERT_EQ(read.records.lineDefCount(), 4);
  EXPECT_EQ(read.records.lineDefArray[3].endVertex, 0);
  EXPECT_EQ(read.records.thingArray[0].type, 3004);
  EXPECT_EQ(std::string(read.records.sectorArray[0].floorTexture, 8), std::string("FLOOR4_8"));
}

// A definition of the user's own is named by its path, which may hold blanks and be long:
// the piece comes back with that name whole and so goes into levels edited under it.
TEST(PieceWad, AnOwnDefinitionsPathComesBackWhole) {
  for (const std::string& game : {std::string("/home/me/Doom Maps/my tc.def"),
                                  "/home/me/" + std::string(220, 'd') + "/tc.def"}) {
    LevelPiece piece = SmallRoomPiece();
    piece.game = game;
    LevelPiece read;
    std::string why;
    ASSERT_TRUE(ReadPieceWad(PieceWad(piece), read, why)) << why;
    EXPECT_EQ(read.game, game);
    EXPECT_EQ(read.mode, OBJ_SECTORS);
    EXPECT_EQ(read.anchorY, -64);
    EXPECT_TRUE(PieceFitsGame(read.game, game, why)) << why;
  }
}

TEST(PieceWad, DamagedFilesAreRefused) {
  struct Damage {
    const char* what;
    std::function<Bytes()> make;
    const char* reason;  // a part of the reason given
  };
  auto changed = [](std::function<void(Directory&)> change) {
    return [change] {
      Bytes file = PieceWad(SmallRoomPiece());
      Directory directory{file};
      change(directory);
      return file;
    };
  };
  const Damage damages[] = {
      {"empty file", [] { return Bytes{}; }, "not a patch WAD"},
      {"main WAD", changed([](Directory& d) { memcpy(d.file.data(), "IWAD", 4); }), "not a patch WAD"},
      {"cut short", [] { Bytes f = PieceWad(SmallRoomPiece()); f.resize(f.size() - 20); return f; }, "directory"},
      {"directory past the end", changed([](Directory& d) { Directory::Put32(d.file.data() + 8, 1 << 30); }), "directory"},
      {"count below zero", changed([](Directory& d) { Directory::Put32(d.file.data() + 4, -1); }), "directory"},
      {"entry past the end", changed([](Directory& d) { Directory::Put32(d.Record("SECTORS"), 1 << 30); }),
       "SECTORS entry lies outside"},
      {"entry of negative size", changed([](Directory& d) { Directory::Put32(d.Record("THINGS") + 4, -10); }),
       "THINGS entry lies outside"},
      {"a missing entry", changed([](Directory& d) { memcpy(d.Record("VERTEXES") + 8, "VERTICES", 8); }),
       "no VERTEXES"},
      {"a doubled entry", changed([](Directory& d) { memcpy(d.Record("THINGS") + 8, "SECTORS\0", 8); }), "two SECTORS"},
      {"record cut in half", changed([](Directory& d) { Directory::Put32(d.Record("LINEDEFS") + 4, 14 * 3 + 7); }),
       "LINEDEFS entry ends inside a record"},
      {"vertex out of range", changed([](Directory& d) { d.Data("LINEDEFS")[2] = 9; }), "LineDef 0 names vertex 9 of 4"},
      {"SideDef out of range", changed([](Directory& d) { d.Data("LINEDEFS")[14 + 10] = 4; }),
       "LineDef 1 names SideDef 4 of 4"},
      {"side below -1", changed([](Directory& d) { d.Data("LINEDEFS")[12] = 0xfe; }), "names SideDef -2"},
      {"Sector out of range", changed([](Directory& d) { d.Data("SIDEDEFS")[30 * 2 + 28] = 1; }),
       "SideDef 2 names Sector 1 of 1"},
      {"another format's info", [] { return WithInfo("UDMF piece\n"); }, "does not begin"},
      {"no game", [] { return WithInfo("VORN piece 1\nmode Sectors\nanchor 0 0\n"); }, "no game"},
      {"an unknown mode", [] { return WithInfo("VORN piece 1\ngame doom2\nmode Segs\nanchor 0 0\n"); }, "edit mode"},
      {"anchor off the map", [] { return WithInfo("VORN piece 1\ngame doom2\nmode Things\nanchor 40000 0\n"); },
       "anchor"},
  };
  for (const Damage& damage : damages) {
    LevelPiece piece = SmallRoomPiece();
    const Bytes before = PieceWad(piece);
    std::string why;
    EXPECT_FALSE(ReadPieceWad(damage.make(), piece, why)) << damage.what;
    EXPECT_NE(why.find(damage.reason), std::string::npos) << damage.what << ": " << why;
    EXPECT_EQ(PieceWad(piece), before) << damage.what << ": the piece was changed";
  }
  // A file of only the right names, all of the right sizes, is read: the table's damages
  // are what was refused.
  LevelPiece piece;
  std::string why;
  EXPECT_TRUE(ReadPieceWad(WithInfo("VORN piece 1\ngame doom2\nmode Things\nanchor 1 2\nlater 7\n"), piece, why))
      << why;
}

TEST(PieceWad, TooManyRecordsForACount) {
  WadBuilder wad;
  const std::string info = "VORN piece 1\ngame doom2\nmode Things\nanchor 0 0\n";
  wad.Add("VORNINFO", Bytes(info.begin(), info.end()));
  wad.Add("THINGS", Bytes(10 * (kMaxLevelRecords + 1), 0));
  for (const char* name : {"LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"}) wad.Add(name);
  LevelPiece piece;
  std::string why;
  EXPECT_FALSE(ReadPieceWad(wad.Build(), piece, why));
  EXPECT_NE(why.find("more than 32767"), std::string::npos) << why;
}

TEST(PieceWad, GamesAPieceGoesTo) {
  struct Pair {
    const char* piece;
    const char* level;
    bool fits;
  };
  const Pair pairs[] = {
      {"doom2", "doom2", true},  {"doom2", "boom2", true}, {"mbf21-2", "doom2", true}, {"boom", "mbf21", true},
      {"doom", "doom2", false},  {"boom2", "doom", false}, {"heretic", "doom", false}, {"heretic", "heretic", true},
      {"mbf2", "boom2", true},   {"mbf", "doom", true},    {"mbf", "mbf2", false},
      // Definition names are found whatever their case.
      {"DOOM2", "doom2", true},  {"Boom", "mbf21", true},  {"DOOM", "doom2", false},
  };
  for (const Pair& p : pairs) {
    std::string why;
    EXPECT_EQ(PieceFitsGame(p.piece, p.level, why), p.fits) << p.piece << " into " << p.level;
    EXPECT_EQ(why.empty(), p.fits) << why;
  }
}

}  // namespace
