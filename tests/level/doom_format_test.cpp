// The DOOM format: each kind of record with its fields at their places in the entry, and
// every level of Freedoom's two main WADs read and written back, record by record and
// through the table of map formats, giving its entries byte for byte, and saved unchanged
// with its BLOCKMAP kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "formats/doom.h"
#include "formats/load.h"
#include "formats/mapformat.h"
#include "formats/save.h"
#include "gamedef/gamedef.h"
#include "level/level.h"
#include "tests/level/levelfixtures.h"
#include "tests/level/save_fixtures.h"
#include "tests/support/peers.h"
#include "wad/wad.h"

namespace {

// 16-bit little-endian words, then the names, each 8 bytes NUL-padded, in the order given.
Bytes Fields(const std::vector<int>& words, const std::vector<std::string>& names = {}) {
  Bytes out;
  for (int word : words) PutLE16(out, word);
  for (const std::string& name : names) PutName(out, name);
  return out;
}

void SetName(char field[8], const std::string& name) {
  for (size_t i = 0; i < 8; ++i) field[i] = i < name.size() ? name[i] : '\0';
}

// `record` written, and read back from what was written and written again.
template <typename Record>
void ExpectStoredAs(const Record& record, const Bytes& expected) {
  Bytes written(kRecordBytes<Record>);
  WriteRecord(written.data(), record);
  EXPECT_EQ(written, expected);
  Record read;
  ReadRecord(expected.data(), read);
  EXPECT_EQ(WriteRecords(std::vector<Record>{read}), expected) << "read back";
}

// The bytes of the level's entry at `position`; empty when the level lacks it.
Bytes EntryBytes(DirIndex marker, int position) {
  DirIndex found = FindLevelPartEntry(marker, kLevelParts[position].name);
  if (found == kNoEntry) return {};
  const DirEntry& entry = wads.masterDir[found];
  Bytes bytes(static_cast<size_t>(entry.size));
  SeekInWad(entry.wadFile, entry.offset);
  if (!bytes.empty()) ReadFromWad(entry.wadFile, bytes.data(), entry.size);
  return bytes;
}

template <typename Record>
Bytes RoundTrip(const Bytes& entry) {
  return WriteRecords(ReadRecords<Record>(entry));
}

// Each test of a Freedoom main WAD runs with it loaded as the main WAD under its definition.
struct FreedoomFormatTest : LevelTest, testing::WithParamInterface<std::pair<const char*, const char*>> {
  void SetUp() override {
    LevelTest::SetUp();
    const auto& [wadName, gameDefinition] = GetParam();
    const std::string path = FreedoomIwad(wadName);
    if (path.empty()) GTEST_SKIP() << MissingPackage(std::string(wadName) + " is missing (package freedoom)");
    ResetGameDef();
    ReadGameDef(gameDefinition);
    testing::internal::CaptureStdout();
    LoadMainWad(path);
    testing::internal::GetCapturedStdout();
  }
};

}  // namespace

TEST(DoomRecords, FieldsStandAtTheirPlaces) {
  {
    SCOPED_TRACE("THINGS");
    ExpectStoredAs(Thing{-2, 3, 90, 3004, 0x0107}, Fields({-2, 3, 90, 3004, 0x0107}));
  }
  {
    SCOPED_TRACE("LINEDEFS");
    ExpectStoredAs(LineDef{1, 2, 4, 11, 7, 5, -1}, Fields({1, 2, 4, 11, 7, 5, -1}));
  }
  {
    SCOPED_TRACE("SIDEDEFS");
    SideDef side{-16, 8, {}, {}, {}, 3};
    SetName(side.upperTexture, "BIGDOOR1");
    SetName(side.lowerTexture, "-");
    SetName(side.normalTexture, "STARTAN3");
    Bytes expected = Fields({-16, 8}, {"BIGDOOR1", "-", "STARTAN3"});
    PutLE16(expected, 3);
    ExpectStoredAs(side, expected);
  }
  {
    SCOPED_TRACE("VERTEXES");
    ExpectStoredAs(Vertex{-32768, 32767}, Fields({-32768, 32767}));
  }
  {
    SCOPED_TRACE("SECTORS");
    Sector sector{-8, 128, {}, {}, 160, 9, 12};
    SetName(sector.floorTexture, "FLOOR4_8");
    SetName(sector.ceilingTexture, "F_SKY1");
    Bytes expected = Fields({-8, 128}, {"FLOOR4_8", "F_SKY1"});
    for (int word : {160, 9, 12}) PutLE16(expected, word);
    ExpectStoredAs(sector, expected);
  }
  {
    SCOPED_TRACE("SEGS");
    ExpectStoredAs(Seg{4, 5, 0xC000, 6, 1, 40}, Fields({4, 5, 0xC000, 6, 1, 40}));
  }
  {
    SCOPED_TRACE("SSECTORS");
    ExpectStoredAs(SSector{3, 17}, Fields({3, 17}));
  }
  {
    SCOPED_TRACE("NODES");
    // Boxes are kept as minY, maxY, minX, maxX and stored top, bottom, left, right.
    Node node;
    node.x = 64;
    node.y = -64;
    node.dx = 0;
    node.dy = 128;
    const int16_t right[4] = {-64, 64, 0, 64}, left[4] = {-64, 64, -128, 0};
    for (int i = 0; i < 4; ++i) {
      node.rightBox[i] = right[i];
      node.leftBox[i] = left[i];
    }
    node.rightChild = kLeafChild | 1;
    node.leftChild = 2;
    ExpectStoredAs(node, Fields({64, -64, 0, 128, 64, -64, 0, 64, 64, -64, -128, 0, 0x8001, 2}));
  }
}

TEST(DoomRecords, IncompleteLastRecordIsIgnored) {
  Bytes entry = Fields({1, 2, 3, 4, 5});
  entry.push_back(7);
  std::vector<Vertex> vertices = ReadRecords<Vertex>(entry);
  ASSERT_EQ(vertices.size(), 2u);
  EXPECT_EQ(vertices[1].x, 3);
  EXPECT_EQ(vertices[1].y, 4);
}

TEST_F(LevelTest, LevelsAreReadInTheFormatThatDetectsThem) {
  WadBuilder wad;
  AddSquareRoom(wad, "E1M1");
  wad.Add("E1M2");
  UseAsMainWad(wad);
  ASSERT_EQ(MapFormats().size(), 1u);
  EXPECT_STREQ(MapFormatOf(FindEntry(0, "E1M1")).name, "DOOM");
  EXPECT_TRUE(MapFormats()[0].detect(FindEntry(0, "E1M1")));
  EXPECT_FALSE(MapFormats()[0].detect(FindEntry(0, "E1M2"))) << "a marker with no entry of its own";
  EXPECT_EQ(&MapFormatOf(FindEntry(0, "E1M2")), &MapFormats()[0]) << "the first format by default";
  EXPECT_EQ(&MapFormatOf(kNoEntry), &MapFormats()[0]) << "a level not stored yet";
}

TEST_P(FreedoomFormatTest, EveryLevelWrittenBackIsByteIdentical) {
  int levels = 0, withVertexPrefix = 0;
  for (const std::string& level : gameDef.levelNames) {
    DirIndex marker = FindEntry(0, level.c_str());
    if (marker == kNoEntry) continue;
    SCOPED_TRACE(level);
    ++levels;
    Bytes entries[kLevelPartCount];
    for (int part = 0; part < kLevelPartCount; ++part) entries[part] = EntryBytes(marker, part);
    for (int part = 0; part < kLevelPartCount; ++part) {
      if (part == kRejectPart || part == kBlockmapPart) continue;
      EXPECT_EQ(entries[part].size() % kLevelParts[part].recordBytes, 0u) << kLevelParts[part].name;
    }

    // Record by record.
    EXPECT_EQ(RoundTrip<Thing>(entries[kThingsPart]), entries[kThingsPart]);
    EXPECT_EQ(RoundTrip<LineDef>(entries[kLineDefsPart]), entries[kLineDefsPart]);
    EXPECT_EQ(RoundTrip<SideDef>(entries[kSideDefsPart]), entries[kSideDefsPart]);
    EXPECT_EQ(RoundTrip<Vertex>(entries[kVertexesPart]), entries[kVertexesPart]);
    EXPECT_EQ(RoundTrip<Seg>(entries[kSegsPart]), entries[kSegsPart]);
    EXPECT_EQ(RoundTrip<SSector>(entries[kSSectorsPart]), entries[kSSectorsPart]);
    EXPECT_EQ(RoundTrip<Node>(entries[kNodesPart]), entries[kNodesPart]);
    EXPECT_EQ(RoundTrip<Sector>(entries[kSectorsPart]), entries[kSectorsPart]);

    // Through the table: the level as loading reads it, and the node builder's entries as
    // a build holding the stored records.
    const MapFormat& format = MapFormatOf(marker);
    EXPECT_STREQ(format.name, "DOOM");
    Load(level);
    NodeBuild build;
    build.segList = ReadRecords<Seg>(entries[kSegsPart]);
    build.ssectorList = ReadRecords<SSector>(entries[kSSectorsPart]);
    build.nodeList = ReadRecords<Node>(entries[kNodesPart]);
    build.nodeTotal = static_cast<int32_t>(build.nodeList.size());
    for (int32_t i = 0; i < build.nodeTotal; ++i) build.nodeList[i].number = static_cast<int16_t>(i);
    // Loading keeps only the vertices the LineDefs use; when those come first, as a node
    // builder leaves them, the rest are the build's split vertices.
    std::vector<Vertex> raw = ReadRecords<Vertex>(entries[kVertexesPart]);
    const size_t kept = levelData.vertexArray.size();
    bool prefix = kept <= raw.size() && WriteRecords(std::vector<Vertex>(raw.begin(), raw.begin() + kept)) ==
                                            WriteRecords(levelData.vertexArray);
    if (prefix) {
      ++withVertexPrefix;
      build.baseVertexCount = static_cast<int32_t>(kept);
      build.splitVertices.assign(raw.begin() + kept, raw.end());
    }
    for (int part = 0; part < kLevelPartCount; ++part) {
      if (part == kRejectPart || part == kBlockmapPart) continue;
      if (!prefix && (part == kVertexesPart || part == kLineDefsPart)) continue;
      EXPECT_EQ(format.write(levelData, build, part), entries[part]) << kLevelParts[part].name;
    }
  }
  EXPECT_GT(levels, 0);
  EXPECT_GT(withVertexPrefix, 0) << "no level wrote its VERTEXES and LINEDEFS back";
}

// Freedoom's builder leaves out many two-sided LineDefs from the BLOCKMAP: a save without
// changes finds every one the game needs there and keeps every level's BLOCKMAP byte for byte.
TEST_P(FreedoomFormatTest, EveryLevelSavedUnchangedKeepsItsBlockmap) {
  SaveOptions options;
  options.reload = false;
  for (const std::string& level : gameDef.levelNames) {
    SCOPED_TRACE(level);
    Load(level);
    const DirIndex marker = levelData.levelEntry;
    remove("out.wad");  // else the next level is saved beside this one
    testing::internal::CaptureStdout();
    SaveResult result = SaveLevel("out.wad", options);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(result.saved);
    EXPECT_FALSE(result.blockmapMended);
    EXPECT_EQ(EntryData(ReadPwad("out.wad"), "BLOCKMAP"), EntryBytes(marker, kBlockmapPart));
  }
}

INSTANTIATE_TEST_SUITE_P(Freedoom, FreedoomFormatTest,
                         testing::Values(std::make_pair("freedoom1.wad", "doom"),
                                         std::make_pair("freedoom2.wad", "doom2")));
