// REJECT sizes and the BLOCKMAP: grid geometry, block lists against the LineDef test, and
// the shared layout for levels whose offsets pass the game's signed 16-bit words.
#include <gtest/gtest.h>

#include "level/geometry.h"
#include "frame/settings.h"
#include "level/blockmap.h"
#include "tests/builder/levels.h"
#include "tests/support/testsupport.h"
#include "wad/endian.h"

namespace {

int Word(const Bytes& entry, size_t index) { return ReadLEU16(entry.data() + 2 * index); }

std::vector<int> Words(const Bytes& entry) {
  std::vector<int> words;
  for (size_t i = 0; i + 1 < entry.size(); i += 2) words.push_back(Word(entry, i / 2));
  return words;
}

BlockmapResult BlockmapOfLevel() {
  return BuildBlockmap(levelData.boundMinX, levelData.boundMaxX, levelData.boundMinY, levelData.boundMaxY);
}

void SetBoundsFromVertices() {
  levelData.boundMinX = levelData.boundMinY = 32767;
  levelData.boundMaxX = levelData.boundMaxY = -32767;
  for (const Vertex& v : levelData.vertexArray) {
    levelData.boundMinX = std::min(levelData.boundMinX, v.x);
    levelData.boundMaxX = std::max(levelData.boundMaxX, v.x);
    levelData.boundMinY = std::min(levelData.boundMinY, v.y);
    levelData.boundMaxY = std::max(levelData.boundMaxY, v.y);
  }
}

// The entry as the plain algorithm writes it: every LineDef tested against every block.
std::vector<int> PlainBlockmap(int16_t minX, int16_t maxX, int16_t minY, int16_t maxY) {
  int originX = (minX / 8) * 8 - 64, originY = (minY / 8) * 8 - 64;
  int columns = maxX / 128 - minX / 128 + 2, rows = maxY / 128 - minY / 128 + 2;
  std::vector<int> words = {originX & 0xFFFF, originY & 0xFFFF, columns, rows};
  std::vector<int> lists;
  int position = 4 + columns * rows;
  for (int r = 0; r < rows; ++r) {
    for (int k = 0; k < columns; ++k) {
      words.push_back(position);
      lists.push_back(0);
      int x1 = originX + 128 * k, y1 = originY + 128 * r;
      for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
        if (LineDefTouchesBox(i, x1, y1, x1 + 127, y1 + 127)) lists.push_back(i);
      }
      lists.push_back(0xFFFF);
      position = 4 + columns * rows + static_cast<int>(lists.size());
    }
  }
  words.insert(words.end(), lists.begin(), lists.end());
  return words;
}

TEST(BuildReject, OneClearBitPerPairOfSectors) {
  const std::pair<int, size_t> cases[] = {{0, 0}, {1, 1}, {3, 2}, {4, 2}, {9, 11}};
  for (auto [sectors, size] : cases) {
    ClearLevel();
    for (int i = 0; i < sectors; ++i) AddSector();
    Bytes reject = BuildReject();
    EXPECT_EQ(reject.size(), size) << sectors;
    EXPECT_EQ(std::count(reject.begin(), reject.end(), 0), static_cast<long>(size));
  }
}

TEST(BuildBlockmap, GridReachesOneBlockBeyondTheBounds) {
  struct Case {
    int16_t minX, maxX, minY, maxY;
    int originX, originY, columns, rows;
  };
  const Case cases[] = {
      {0, 127, 0, 127, -64, -64, 2, 2},       // all inside one block: two columns
      {-13, 300, 5, 200, -72, -64, 4, 3},     // negative bounds round toward zero
      {-300, -129, -1000, 999, -360, -1064, 3, 16},
  };
  ClearLevel();
  for (const Case& c : cases) {
    BlockmapResult result = BuildBlockmap(c.minX, c.maxX, c.minY, c.maxY);
    ASSERT_TRUE(result.status.ok);
    ASSERT_GE(result.bytes.size(), 8u);
    EXPECT_EQ(ReadLE16(&result.bytes[0]), c.originX);
    EXPECT_EQ(ReadLE16(&result.bytes[2]), c.originY);
    EXPECT_EQ(Word(result.bytes, 2), c.columns);
    EXPECT_EQ(Word(result.bytes, 3), c.rows);
    // Nothing touches any block: each list is 0, 0xFFFF right after the table.
    const int blocks = c.columns * c.rows;
    ASSERT_EQ(result.bytes.size(), 8u + 2 * blocks + 4 * blocks);
    EXPECT_EQ(Word(result.bytes, 4 + blocks - 1), 4 + blocks + 2 * (blocks - 1));
    EXPECT_EQ(Word(result.bytes, 4 + blocks), 0);
    EXPECT_EQ(Word(result.bytes, 4 + blocks + 1), 0xFFFF);
  }
}

TEST(BuildBlockmap, ListsTheLineDefsOfEachBlock) {
  ClearLevel();
  AddWall(AddVertex(0, 0), AddVertex(100, 0));
  SetBoundsFromVertices();
  BlockmapResult result = BlockmapOfLevel();
  ASSERT_TRUE(result.status.ok);
  EXPECT_FALSE(result.shared);
  // 2 x 2 blocks from (-64,-64): the line lies in the two bottom blocks.
  EXPECT_EQ(Words(result.bytes), (std::vector<int>{0xFFC0, 0xFFC0, 2, 2, 8, 11, 14, 16,
                                                   0, 0, 0xFFFF, 0, 0, 0xFFFF, 0, 0xFFFF, 0, 0xFFFF}));
}

TEST(BuildBlockmap, SameListsAsTestingEveryLineDefInEveryBlock) {
  for (int variant = 0; variant < 2; ++variant) {
    if (variant == 0) MakeRoomMaze(4, 3, 11); else MakeTangledLines(40, 900, 3);
    SetBoundsFromVertices();
    BlockmapResult result = BlockmapOfLevel();
    ASSERT_TRUE(result.status.ok);
    EXPECT_EQ(Words(result.bytes), PlainBlockmap(levelData.boundMinX, levelData.boundMaxX,
                                                 levelData.boundMinY, levelData.boundMaxY)) << variant;
  }
}

// Tiny LineDefs in the middle of each block of a `side` x `side` grid, `perBlock` of them
// between the same two vertices, so that every block has a list of its own.
void MakeBlockGrid(int side, int perBlock) {
  ClearLevel();
  AddSector();
  for (int column = 0; column < side; ++column) {
    for (int row = 0; row < side; ++row) {
      int16_t from = AddVertex(128 * column + 60, 128 * row + 60);
      int16_t to = AddVertex(128 * column + 70, 128 * row + 60);
      for (int i = 0; i < perBlock; ++i) AddWall(from, to);
    }
  }
  SetBoundsFromVertices();
}

TEST(BuildBlockmap, WideEmptyLevelSharesTheEmptyList) {
  ClearLevel();
  AddWall(AddVertex(0, 0), AddVertex(10, 0));
  AddWall(AddVertex(25000, 12000), AddVertex(25010, 12000));
  SetBoundsFromVertices();
  BlockmapResult result = BlockmapOfLevel();
  ASSERT_TRUE(result.status.ok);
  EXPECT_TRUE(result.shared);
  EXPECT_FALSE(result.needsRaisedLimits);
  const int columns = Word(result.bytes, 2), rows = Word(result.bytes, 3);
  const int blocks = columns * rows;
  EXPECT_EQ(columns, 197);
  EXPECT_EQ(rows, 95);
  // Block 0 holds LineDef 0; block 1 is the first empty one, and every empty block uses its list.
  const int table = 4 + blocks;
  EXPECT_EQ(Word(result.bytes, 4), table);
  EXPECT_EQ(Word(result.bytes, 5), table + 3);
  std::vector<int> words = Words(result.bytes);
  EXPECT_EQ(std::vector<int>(words.begin() + table, words.begin() + table + 5),
            (std::vector<int>{0, 0, 0xFFFF, 0, 0xFFFF}));
  int emptyBlocks = 0;
  for (int b = 0; b < blocks; ++b) emptyBlocks += Word(result.bytes, 4 + b) == table + 3;
  EXPECT_EQ(emptyBlocks, blocks - 2);
  EXPECT_EQ(result.bytes.size(), 2u * (table + 3 + 2 + 3));
}

TEST(BuildBlockmap, OffsetsPastTheGamesLimitAreWarnedAbout) {
  TempFolder folder;
  ResetSettings();
  settings.debug = 1;
  MakeBlockGrid(98, 1);
  BlockmapResult result = BlockmapOfLevel();
  settings.debug = 0;
  ASSERT_TRUE(result.status.ok);
  EXPECT_TRUE(result.shared);
  EXPECT_TRUE(result.needsRaisedLimits);
  EXPECT_NE(ReadFileText(kLogFileName).find("needs an engine without the original limits"), std::string::npos);
  // Offsets are written unsigned: the last lists lie past word 32767.
  const int blocks = Word(result.bytes, 2) * Word(result.bytes, 3);
  int largest = 0;
  for (int b = 0; b < blocks; ++b) largest = std::max(largest, Word(result.bytes, 4 + b));
  EXPECT_GT(largest, 32767);
}

TEST(BuildBlockmap, OffsetsPastSixteenBitsAreRefused) {
  MakeBlockGrid(127, 2);
  BlockmapResult result = BlockmapOfLevel();
  EXPECT_FALSE(result.status.ok);
  EXPECT_NE(result.status.message.find("65535"), std::string::npos) << result.status.message;
  EXPECT_TRUE(result.bytes.empty());
}

}  // namespace
