// Copy and paste between two levels and two runs of the real program, headless, on Freedoom:
// one run copies Sectors of MAP01 to the clipboard and leaves without saving, a second run
// pastes them into an empty part of MAP02 and saves. The saved level is judged by the tests'
// own geometry: the pasted Sectors are closed, every reference points where it should, every
// side faces the Sector that lies beside it, and the pasted LineDefs are the copied ones
// moved as one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "editor/piecefiles.h"
#include "level/level.h"
#include "tests/builder/levels.h"
#include "tests/editor/objects_fixtures.h"
#include "tests/editor/program_pictures.h"
#include "tests/ops/draw_fixtures.h"
#include "tests/support/peers.h"

namespace {

using Line = std::tuple<int, int, int, int>;

// The LineDefs from number `first` on, as their ends moved by (dx, dy).
std::multiset<Line> LinesFrom(const LevelData& level, size_t first, int dx, int dy) {
  std::multiset<Line> lines;
  for (size_t i = first; i < level.lineDefArray.size(); ++i) {
    const LineDef& line = level.lineDefArray[i];
    const Vertex& a = level.vertexArray[size_t(line.startVertex)];
    const Vertex& b = level.vertexArray[size_t(line.endVertex)];
    lines.insert({a.x + dx, a.y + dy, b.x + dx, b.y + dy});
  }
  return lines;
}

// The lowest x and y of the vertices from number `first` on.
std::pair<int, int> LowestCorner(const LevelData& level, size_t first) {
  int x = 32767, y = 32767;
  for (size_t v = first; v < level.vertexArray.size(); ++v) {
    x = std::min<int>(x, level.vertexArray[v].x);
    y = std::min<int>(y, level.vertexArray[v].y);
  }
  return {x, y};
}

// Floor, ceiling, light, type and tag of each Sector of level `name` in the WAD at `path`, read
// from its SECTORS entry by hand.
std::vector<std::tuple<int, int, int, int, int>> SectorFields(const std::string& path, const std::string& name) {
  const Bytes file = ReadFileBytes(path);
  auto le32 = [&](size_t at) { return int32_t(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24); };
  auto le16 = [&](size_t at) { return int(int16_t(file[at] | file[at + 1] << 8)); };
  const int32_t count = le32(4), directory = le32(8);
  bool inLevel = false;
  for (int32_t i = 0; i < count; ++i) {
    const size_t record = size_t(directory) + 16 * size_t(i);
    const std::string entry(reinterpret_cast<const char*>(&file[record + 8]), strnlen(reinterpret_cast<const char*>(&file[record + 8]), 8));
    if (entry == name) inLevel = true;
    if (!inLevel || entry != "SECTORS") continue;
    std::vector<std::tuple<int, int, int, int, int>> sectors;
    for (int32_t at = le32(record); at + 26 <= le32(record) + le32(record + 4); at += 26) {
      sectors.push_back({le16(size_t(at)), le16(size_t(at) + 2), le16(size_t(at) + 20), le16(size_t(at) + 22), le16(size_t(at) + 24)});
    }
    return sectors;
  }
  return {};
}

struct Judged {
  std::set<std::string> astray, unclosed;
};
Judged Judge() { return {SidesAstray(), FirstPassReports(ClosureReports())}; }

TEST(ClipboardProgram, SectorsOfMap01PastedIntoMap02InALaterRun) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  // Run one: the Sectors wholly inside a box in the middle of MAP01 copied; then leave.
  const std::string copy = "key s\n" + At(300, 200) + "key Shift+M\n" + At(380, 270) + "key m\nidle 2\n" +
                           "key Ctrl+C\nidle 2\nkey Esc\nkey Esc\n";
  RunResult first = RunEditorScript({"-w", wad, "-gd", "doom2"}, "E 1\nQ\n", copy, "expert = yes\n");
  ASSERT_EQ(first.exitCode, 0) << first.output << first.errors;
  LevelPiece piece;
  std::string why;
  ASSERT_TRUE(ReadPieceFile(folder.path + "/state/vorn/clipboard.wad", piece, why)) << why;
  ASSERT_GT(piece.records.sectorCount(), 3) << "the box holds several Sectors";

  // Run two: pasted in the empty space right of MAP02's top, then saved.
  const std::string paste = At(575, 110) + "key Ctrl+V\nidle 2\nshot pasted.png\nkey F2\nkey Enter\nidle 2\nkey Esc\n";
  RunResult second = RunEditorScript({"-w", wad, "-gd", "doom2"}, "E 2\nQ\n", paste, "expert = yes\n");
  ASSERT_EQ(second.exitCode, 0) << second.output << second.errors;

  ASSERT_TRUE(ReadWadLevel(wad, "MAP02"));
  const LevelData original = levelData;
  const Judged before = Judge();
  ASSERT_TRUE(ReadWadLevel("MAP02.WAD", "MAP02"));
  const LevelData& saved = levelData;
  EXPECT_EQ(saved.sectorCount(), original.sectorCount() + piece.records.sectorCount());
  EXPECT_EQ(saved.lineDefCount(), original.lineDefCount() + piece.records.lineDefCount()) << "nothing merged";
  EXPECT_EQ(saved.thingCount(), original.thingCount());
  EXPECT_TRUE(ReferencesSound());
  // The pasted LineDefs are the copied ones, every one moved by the same step.
  const auto [pieceX, pieceY] = LowestCorner(piece.records, 0);
  const auto [pastedX, pastedY] = LowestCorner(saved, size_t(original.vertexCount()));
  EXPECT_EQ(LinesFrom(saved, size_t(original.lineDefCount()), 0, 0),
            LinesFrom(piece.records, 0, pastedX - pieceX, pastedY - pieceY));
  // The sides the paste added all face what lies beside them, and its Sectors are closed.
  const Judged after = Judge();
  EXPECT_EQ(Added(before.astray, after.astray), std::set<std::string>{});
  EXPECT_EQ(Added(before.unclosed, after.unclosed), std::set<std::string>{});
  // And the Sectors pasted are the ones copied, in their order.
  const auto sectors = SectorFields("MAP02.WAD", "MAP02");
  ASSERT_EQ(sectors.size(), size_t(saved.sectorCount()));
  for (int16_t s = 0; s < piece.records.sectorCount(); ++s) {
    const Sector& a = piece.records.sectorArray[size_t(s)];
    EXPECT_EQ(std::make_tuple(int(a.floorHeight), int(a.ceilingHeight), int(a.lightLevel), int(a.type), int(a.tag)),
              sectors[size_t(original.sectorCount() + s)]);
  }
}

}  // namespace
