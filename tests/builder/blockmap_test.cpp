// REJECT sizes and the BLOCKMAP: grid geometry, block lists against the LineDef test, and
// the shared layout, asked for or taken when offsets pass the game's signed 16-bit words.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "frame/settings.h"
#include "level/store.h"
#include "nodes/blockmap.h"
#include "tests/builder/levels.h"
#include "tests/support/peers.h"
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
  return BuildBlockmap(levelData, levelData.boundMinX, levelData.boundMaxX, levelData.boundMinY, levelData.boundMaxY);
}

// Whether the line from s to e has a point in the block x1..x1 + 127, y1..y1 + 127: an end
// inside, or a crossing of one of the block's edge lines, found by walking from s toward e
// (the crossing's other coordinate truncated toward zero), that lies on that edge.
bool LineInBlock(const Vertex& s, const Vertex& e, int x1, int y1) {
  const int x2 = x1 + 127, y2 = y1 + 127;
  auto inside = [&](int64_t x, int64_t y) { return x1 <= x && x <= x2 && y1 <= y && y <= y2; };
  if (inside(s.x, s.y) || inside(e.x, e.y)) return true;
  const int64_t dx = e.x - s.x, dy = e.y - s.y;
  for (int edge : {y1, y2}) {  // bottom and top
    if (dy == 0 || (edge - s.y) * (edge - e.y) > 0 || edge == e.y) continue;
    if (inside(s.x + (edge - s.y) * dx / dy, edge)) return true;
  }
  for (int edge : {x1, x2}) {  // left and right
    if (dx == 0 || (edge - s.x) * (edge - e.x) > 0 || edge == e.x) continue;
    if (inside(edge, s.y + (edge - s.x) * dy / dx)) return true;
  }
  return false;
}

// The entry as the plain algorithm writes it: every LineDef tested against every block,
// over a grid one block beyond the bounds that always reaches the largest coordinates.
std::vector<int> PlainBlockmap(int16_t minX, int16_t maxX, int16_t minY, int16_t maxY) {
  int originX = (minX / 8) * 8 - 64, originY = (minY / 8) * 8 - 64;
  int columns = std::max(maxX / 128 - minX / 128 + 2, (maxX - originX) / 128 + 1);
  int rows = std::max(maxY / 128 - minY / 128 + 2, (maxY - originY) / 128 + 1);
  std::vector<int> words = {originX & 0xFFFF, originY & 0xFFFF, columns, rows};
  std::vector<int> lists;
  int position = 4 + columns * rows;
  for (int r = 0; r < rows; ++r) {
    for (int k = 0; k < columns; ++k) {
      words.push_back(position);
      lists.push_back(0);
      int x1 = originX + 128 * k, y1 = originY + 128 * r;
      for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
        const LineDef& line = levelData.lineDefArray[i];
        if (LineInBlock(levelData.vertexArray[line.startVertex], levelData.vertexArray[line.endVertex], x1, y1)) {
          lists.push_back(i);
        }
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
    Bytes reject = BuildReject(levelData);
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
      // 999 lies in the 17th row from -1064; one past the bounds counts 16 rows.
      {-300, -129, -1000, 999, -360, -1064, 3, 17},
      // A map from y -872 to 2648, exactly 28 blocks above the origin -936.
      {0, 100, -872, 2648, -64, -936, 2, 29},
  };
  ClearLevel();
  for (const Case& c : cases) {
    BlockmapResult result = BuildBlockmap(levelData, c.minX, c.maxX, c.minY, c.maxY);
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
  RecomputeBounds(levelData);
  BlockmapResult result = BlockmapOfLevel();
  ASSERT_TRUE(result.status.ok);
  EXPECT_FALSE(result.shared);
  // 2 x 2 blocks from (-64,-64): the line lies in the two bottom blocks.
  EXPECT_EQ(Words(result.bytes), (std::vector<int>{0xFFC0, 0xFFC0, 2, 2, 8, 11, 14, 16,
                                                   0, 0, 0xFFFF, 0, 0, 0xFFFF, 0, 0xFFFF, 0, 0xFFFF}));
}

TEST(BuildBlockmap, LastRowListsTheLineDefsAtTheTopEdge) {
  ClearLevel();
  AddWall(AddVertex(0, -872), AddVertex(10, -872));
  const int16_t top = AddWall(AddVertex(0, 2648), AddVertex(100, 2648));
  RecomputeBounds(levelData);
  BlockmapResult result = BlockmapOfLevel();
  ASSERT_TRUE(result.status.ok);
  const int columns = Word(result.bytes, 2), rows = Word(result.bytes, 3);
  ASSERT_EQ(rows, 29);
  // Row 28 starts at y -936 + 28 * 128 = 2648: its first block lists the top wall alone.
  const int list = Word(result.bytes, 4 + 28 * columns);
  EXPECT_EQ(std::vector<int>({Word(result.bytes, list), Word(result.bytes, list + 1), Word(result.bytes, list + 2)}),
            std::vector<int>({0, top, 0xFFFF}));
}

TEST(BuildBlockmap, LineCrossingABlockWithNoEndInsideIsListed) {
  // Blocks from (-64,-64); a vertical line through block (1, 1), (64,64)-(191,191), from
  // below it to above it, and a diagonal one across the top left corner of block (2, 0),
  // (192,-64)-(319,63), from block (1, 0) to block (2, 1).
  ClearLevel();
  const int16_t vertical = AddWall(AddVertex(100, 10), AddVertex(100, 300));
  const int16_t diagonal = AddWall(AddVertex(170, 40), AddVertex(220, 90));
  AddWall(AddVertex(0, 0), AddVertex(300, 0));
  RecomputeBounds(levelData);
  BlockmapResult result = BlockmapOfLevel();
  ASSERT_TRUE(result.status.ok);
  const int columns = Word(result.bytes, 2);
  auto listOf = [&](int column, int row) {
    std::vector<int> lineDefs;
    for (int at = Word(result.bytes, 4 + row * columns + column) + 1; Word(result.bytes, at) != 0xFFFF; ++at) {
      lineDefs.push_back(Word(result.bytes, at));
    }
    return lineDefs;
  };
  EXPECT_EQ(listOf(1, 1), std::vector<int>({vertical}));
  EXPECT_EQ(listOf(2, 0), std::vector<int>({diagonal, 2}));
  EXPECT_EQ(Words(result.bytes), PlainBlockmap(levelData.boundMinX, levelData.boundMaxX, levelData.boundMinY,
                                               levelData.boundMaxY));
}

TEST(BuildBlockmap, SameListsAsTestingEveryLineDefInEveryBlock) {
  for (int variant = 0; variant < 2; ++variant) {
    if (variant == 0) MakeRoomMaze(4, 3, 11); else MakeTangledLines(40, 900, 3);
    RecomputeBounds(levelData);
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
  RecomputeBounds(levelData);
}

TEST(BuildBlockmap, WideEmptyLevelSharesTheEmptyList) {
  ClearLevel();
  AddWall(AddVertex(0, 0), AddVertex(10, 0));
  AddWall(AddVertex(25000, 12000), AddVertex(25010, 12000));
  RecomputeBounds(levelData);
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
  ResetFrameSettings();
  frameSettings.debug = 1;
  MakeBlockGrid(98, 1);
  BlockmapResult result = BlockmapOfLevel();
  frameSettings.debug = 0;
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

// The lists of a BLOCKMAP entry, block by block, read through the offset table (each list
// from its first LineDef to before its 0xFFFF); empty when the entry is malformed.
std::vector<std::vector<int>> ListsOfBlocks(const Bytes& entry) {
  std::vector<std::vector<int>> lists;
  const size_t words = entry.size() / 2;
  if (words < 4) return {};
  const size_t blocks = static_cast<size_t>(Word(entry, 2)) * Word(entry, 3);
  if (words < 4 + blocks) return {};
  for (size_t b = 0; b < blocks; ++b) {
    size_t at = Word(entry, 4 + b);
    if (at >= words || Word(entry, at) != 0) return {};
    std::vector<int> list;
    for (++at; at < words && Word(entry, at) != 0xFFFF; ++at) list.push_back(Word(entry, at));
    if (at >= words) return {};
    lists.push_back(list);
  }
  return lists;
}

namespace {

// Reads each level of Freedoom's two IWADs into levelData in turn and runs `check` on it,
// stopping at the first fatal failure; the test is skipped when neither IWAD is there.
void OnEveryFreedoomLevel(const std::function<void()>& check) {
  int levels = 0;
  for (const char* file : {"freedoom1.wad", "freedoom2.wad"}) {
    const std::string path = std::string(FREEDOOM_DIR) + "/" + file;
    for (const std::string& name : WadLevelNames(path)) {
      SCOPED_TRACE(std::string(file) + " " + name);
      ASSERT_TRUE(ReadWadLevel(path, name));
      check();
      if (testing::Test::HasFatalFailure()) return;
      ++levels;
    }
  }
  if (levels == 0) GTEST_SKIP() << MissingPackage("freedoom1.wad and freedoom2.wad are missing (package freedoom)");
}

}  // namespace

// Stored once: the shared layout gives every block the same list as the plain one, keeps
// the header, stores no list twice (the empty one included) and never grows the entry.
TEST(BuildBlockmap, SharedListsHoldTheSameBlocksOnEveryFreedoomLevel) {
  OnEveryFreedoomLevel([] {
    const BlockmapResult plain = BlockmapOfLevel();
    BlockmapOptions options;
    options.share = true;
    const BlockmapResult shared = BuildBlockmap(levelData, levelData.boundMinX, levelData.boundMaxX,
                                                levelData.boundMinY, levelData.boundMaxY, {}, options);
    ASSERT_TRUE(plain.status.ok && shared.status.ok);
    EXPECT_FALSE(plain.shared);
    EXPECT_TRUE(shared.shared);
    EXPECT_TRUE(std::equal(plain.bytes.begin(), plain.bytes.begin() + 8, shared.bytes.begin()));
    const std::vector<std::vector<int>> expected = ListsOfBlocks(plain.bytes);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ListsOfBlocks(shared.bytes), expected);
    // Each distinct list once: the words after the offset table are exactly the distinct lists.
    std::vector<std::vector<int>> distinct = expected;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    size_t listWords = 0;
    for (const std::vector<int>& list : distinct) listWords += list.size() + 2;
    EXPECT_EQ(shared.bytes.size(), 2 * (4 + expected.size() + listWords));
    EXPECT_LT(shared.bytes.size(), plain.bytes.size());
  });
}

// The tight grid starts at the smallest coordinates and ends at the block holding the
// largest; every block lists exactly the LineDefs that touch it (the test's own line test).
TEST(BuildBlockmap, TightGridListsEveryLineDefOfEachBlockOnEveryFreedoomLevel) {
  OnEveryFreedoomLevel([] {
    BlockmapOptions options;
    options.share = true;
    options.tightGrid = true;
    const BlockmapResult result = BuildBlockmap(levelData, levelData.boundMinX, levelData.boundMaxX,
                                                levelData.boundMinY, levelData.boundMaxY, {}, options);
    ASSERT_TRUE(result.status.ok);
    const int originX = ReadLE16(&result.bytes[0]), originY = ReadLE16(&result.bytes[2]);
    const int columns = Word(result.bytes, 2), rows = Word(result.bytes, 3);
    EXPECT_EQ(originX, levelData.boundMinX);
    EXPECT_EQ(originY, levelData.boundMinY);
    EXPECT_EQ(columns, (levelData.boundMaxX - originX) / 128 + 1);
    EXPECT_EQ(rows, (levelData.boundMaxY - originY) / 128 + 1);
    std::vector<std::vector<int>> expected(static_cast<size_t>(columns) * rows);
    for (int16_t i = 0; i < levelData.lineDefCount(); ++i) {
      const LineDef& line = levelData.lineDefArray[i];
      const Vertex& s = levelData.vertexArray[line.startVertex];
      const Vertex& e = levelData.vertexArray[line.endVertex];
      for (int r = (std::min(s.y, e.y) - originY) / 128; r <= (std::max(s.y, e.y) - originY) / 128; ++r) {
        for (int k = (std::min(s.x, e.x) - originX) / 128; k <= (std::max(s.x, e.x) - originX) / 128; ++k) {
          if (LineInBlock(s, e, originX + 128 * k, originY + 128 * r)) expected[r * columns + k].push_back(i);
        }
      }
    }
    EXPECT_EQ(ListsOfBlocks(result.bytes), expected);
  });
}
