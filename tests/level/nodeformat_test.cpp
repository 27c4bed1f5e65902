// The node formats past the original limits: levels saved in each format read back by a
// reader of the test's own (written from the formats' descriptions, not from the writer),
// the limits of each format and auto's choice, and dsda-doom loading levels of more than
// 32767 and more than 65535 segs.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/save.h"
#include "formats/settings.h"
#include "gamedef/gamedef.h"
#include "level/level.h"
#include "tests/level/save_fixtures.h"
#include "tests/support/peers.h"
#include "wad/endian.h"

namespace {

// ---- The test's own reader of the node entries ----------------------------------------------

struct ReadSeg {
  uint32_t v1, v2;
  int line, side;
  bool operator==(const ReadSeg&) const = default;
};
struct ReadNode {
  int x, y, dx, dy;
  int box[2][4];
  bool leaf[2];
  uint32_t child[2];
  bool operator==(const ReadNode&) const = default;
};
struct ReadTree {
  bool ok = false;
  std::string signature;
  uint32_t levelVertices = 0;
  std::vector<std::pair<int, int>> splitVertices;
  std::vector<uint32_t> ssectorSegs;  // each sub-sector's seg count
  std::vector<ReadSeg> segs;
  std::vector<ReadNode> nodes;
};

class Cursor {
 public:
  explicit Cursor(const Bytes& bytes) : bytes_(bytes) {}
  bool Has(size_t count) const { return at_ + count <= bytes_.size(); }
  uint32_t U32() {
    uint32_t v = static_cast<uint32_t>(bytes_[at_]) | static_cast<uint32_t>(bytes_[at_ + 1]) << 8 |
                 static_cast<uint32_t>(bytes_[at_ + 2]) << 16 | static_cast<uint32_t>(bytes_[at_ + 3]) << 24;
    at_ += 4;
    return v;
  }
  int S16() {
    const int v = static_cast<int16_t>(bytes_[at_] | bytes_[at_ + 1] << 8);
    at_ += 2;
    return v;
  }
  int U16() {
    const int v = bytes_[at_] | bytes_[at_ + 1] << 8;
    at_ += 2;
    return v;
  }
  int U8() { return bytes_[at_++]; }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  const Bytes& bytes_;
  size_t at_ = 0;
};

// A node's partition line and its children's boxes, stored alike in both formats.
ReadNode NodeLineAndBoxes(Cursor& in) {
  ReadNode node;
  node.x = in.S16();
  node.y = in.S16();
  node.dx = in.S16();
  node.dy = in.S16();
  for (auto& box : node.box) {
    for (int& bound : box) bound = in.S16();
  }
  return node;
}

// "XNOD" and the data, or "ZNOD" and the data deflated with a zlib header.
ReadTree ReadExtendedNodes(const Bytes& entry) {
  ReadTree tree;
  if (entry.size() < 4) return tree;
  tree.signature.assign(entry.begin(), entry.begin() + 4);
  Bytes data(entry.begin() + 4, entry.end());
  if (tree.signature == "ZNOD") {
    Bytes inflated(data.size() * 4 + 1024);
    for (;;) {
      uLongf size = inflated.size();
      const int status = uncompress(inflated.data(), &size, data.data(), data.size());
      if (status == Z_BUF_ERROR) {
        inflated.resize(inflated.size() * 2);
        continue;
      }
      if (status != Z_OK) return tree;
      inflated.resize(size);
      break;
    }
    data = inflated;
  } else if (tree.signature != "XNOD") {
    return tree;
  }
  Cursor in(data);
  if (!in.Has(8)) return tree;
  tree.levelVertices = in.U32();
  const uint32_t splits = in.U32();
  if (!in.Has(8ull * splits)) return tree;
  for (uint32_t i = 0; i < splits; ++i) {
    const uint32_t x = in.U32(), y = in.U32();
    if ((x & 0xFFFF) != 0 || (y & 0xFFFF) != 0) return tree;  // the builder's vertices are whole units
    tree.splitVertices.push_back({static_cast<int32_t>(x) >> 16, static_cast<int32_t>(y) >> 16});
  }
  if (!in.Has(4)) return tree;
  const uint32_t ssectors = in.U32();
  if (!in.Has(4ull * ssectors)) return tree;
  for (uint32_t i = 0; i < ssectors; ++i) tree.ssectorSegs.push_back(in.U32());
  if (!in.Has(4)) return tree;
  const uint32_t segs = in.U32();
  if (!in.Has(11ull * segs)) return tree;
  for (uint32_t i = 0; i < segs; ++i) {
    ReadSeg seg;
    seg.v1 = in.U32();
    seg.v2 = in.U32();
    seg.line = in.U16();
    seg.side = in.U8();
    tree.segs.push_back(seg);
  }
  if (!in.Has(4)) return tree;
  const uint32_t nodes = in.U32();
  if (!in.Has(32ull * nodes)) return tree;
  for (uint32_t i = 0; i < nodes; ++i) {
    ReadNode node = NodeLineAndBoxes(in);
    for (int c = 0; c < 2; ++c) {
      const uint32_t child = in.U32();
      node.leaf[c] = (child & 0x80000000u) != 0;
      node.child[c] = child & 0x7FFFFFFFu;
    }
    tree.nodes.push_back(node);
  }
  tree.ok = in.AtEnd();
  return tree;
}

// SEGS, SSECTORS and NODES of the original format, their numbers read unsigned; the split
// vertices are those of VERTEXES past the level's own.
ReadTree ReadVanillaNodes(const Pwad& pwad, uint32_t levelVertices) {
  ReadTree tree;
  tree.levelVertices = levelVertices;
  const Bytes vertexes = EntryData(pwad, "VERTEXES"), segs = EntryData(pwad, "SEGS");
  const Bytes ssectors = EntryData(pwad, "SSECTORS"), nodes = EntryData(pwad, "NODES");
  Cursor v(vertexes);
  for (uint32_t i = 0; v.Has(4); ++i) {
    const int x = v.S16(), y = v.S16();
    if (i >= levelVertices) tree.splitVertices.push_back({x, y});
  }
  Cursor s(ssectors);
  uint32_t expectedFirst = 0;
  while (s.Has(4)) {
    const uint32_t count = static_cast<uint32_t>(s.U16());
    if (static_cast<uint32_t>(s.U16()) != (expectedFirst & 0xFFFF)) return tree;
    expectedFirst += count;
    tree.ssectorSegs.push_back(count);
  }
  Cursor g(segs);
  while (g.Has(12)) {
    ReadSeg seg;
    seg.v1 = static_cast<uint32_t>(g.U16());
    seg.v2 = static_cast<uint32_t>(g.U16());
    g.U16();  // angle
    seg.line = g.U16();
    seg.side = g.U16();
    g.U16();  // offset
    tree.segs.push_back(seg);
  }
  Cursor n(nodes);
  while (n.Has(28)) {
    ReadNode node = NodeLineAndBoxes(n);
    for (int c = 0; c < 2; ++c) {
      const int child = n.U16();
      node.leaf[c] = (child & 0x8000) != 0;
      node.child[c] = static_cast<uint32_t>(child & 0x7FFF);
    }
    tree.nodes.push_back(node);
  }
  tree.ok = segs.size() % 12 == 0 && ssectors.size() % 4 == 0 && nodes.size() % 28 == 0;
  return tree;
}

// Every number of the tree points at something it has: seg vertices among the vertices,
// sub-sectors' segs adding up, children numbered before their parents.
void ExpectWholeTree(const ReadTree& tree) {
  const uint64_t vertices = tree.levelVertices + tree.splitVertices.size();
  for (const ReadSeg& seg : tree.segs) {
    ASSERT_LT(seg.v1, vertices);
    ASSERT_LT(seg.v2, vertices);
    ASSERT_LE(seg.side, 1);
  }
  uint64_t total = 0;
  for (uint32_t count : tree.ssectorSegs) total += count;
  EXPECT_EQ(total, tree.segs.size());
  for (size_t i = 0; i < tree.nodes.size(); ++i) {
    for (int c = 0; c < 2; ++c) {
      const ReadNode& node = tree.nodes[i];
      ASSERT_LT(node.child[c], node.leaf[c] ? tree.ssectorSegs.size() : i) << "node " << i;
    }
  }
  EXPECT_EQ(tree.nodes.size() + 1, tree.ssectorSegs.size());
}

// ---- Saving in each format ------------------------------------------------------------------

struct NodeFormatTest : LevelTest {
  void UseLevel(const LevelParts& level) {
    CloseAllWads();
    WadBuilder wad;
    AddLevel(wad, "MAP01", level);
    wad.Add("PLAYPAL", Bytes(768));
    UseAsMainWad(wad);
    AppendToList(gameDef.levelNames, "MAP01");
    Load("MAP01");
    levelData.mapChanged = true;
  }

  // Saves the level to `file` with the format's word as the setting nodeformat.
  SaveResult SaveAs(const std::string& format, const std::string& file) {
    saveSettings.nodeformat = format;
    SaveOptions options = SaveOptionsFromSettings();
    options.reload = false;
    testing::internal::CaptureStdout();
    SaveResult result = SaveLevel(file, options);
    testing::internal::GetCapturedStdout();
    levelData.mapChanged = true;
    return result;
  }
};

TEST_F(NodeFormatTest, ExtendedNodesHoldTheVanillaTreeWithTheirOwnNumbers) {
  UseLevel(MakeRoomWithPillar());
  const uint32_t levelVertices = static_cast<uint32_t>(levelData.vertexArray.size());
  ASSERT_TRUE(SaveAs("vanilla", "vanilla.wad").saved);
  const Pwad vanilla = ReadPwad("vanilla.wad");
  const ReadTree expected = ReadVanillaNodes(vanilla, levelVertices);
  ASSERT_TRUE(expected.ok);
  ASSERT_FALSE(expected.splitVertices.empty()) << "the pillar is to cut walls";
  for (const char* format : {"extended", "compressed"}) {
    SCOPED_TRACE(format);
    const SaveResult result = SaveAs(format, std::string(format) + ".wad");
    ASSERT_TRUE(result.saved);
    EXPECT_EQ(NodeFormatName(result.nodeFormat), std::string(format));
    const Pwad pwad = ReadPwad(std::string(format) + ".wad");
    const ReadTree tree = ReadExtendedNodes(EntryData(pwad, "NODES"));
    ASSERT_TRUE(tree.ok);
    EXPECT_EQ(tree.signature, std::string(format) == "extended" ? "XNOD" : "ZNOD");
    EXPECT_EQ(tree.levelVertices, levelVertices);
    EXPECT_EQ(tree.splitVertices, expected.splitVertices);
    EXPECT_EQ(tree.ssectorSegs, expected.ssectorSegs);
    EXPECT_EQ(tree.segs, expected.segs);
    EXPECT_EQ(tree.nodes, expected.nodes);
    // The split vertices live in NODES alone; SEGS and SSECTORS are empty.
    EXPECT_EQ(EntryData(pwad, "VERTEXES").size(), 4u * levelVertices);
    EXPECT_TRUE(EntryData(pwad, "SEGS").empty());
    EXPECT_TRUE(EntryData(pwad, "SSECTORS").empty());
    EXPECT_EQ(EntryData(pwad, "BLOCKMAP"), EntryData(vanilla, "BLOCKMAP"));
    EXPECT_EQ(result.vertices, static_cast<int32_t>(levelVertices + expected.splitVertices.size()));
  }
  // A level that fits gets vanilla's file from auto, byte for byte, and no notice.
  const SaveResult automatic = SaveAs("auto", "auto.wad");
  EXPECT_EQ(automatic.nodeFormat, NodeFormat::Vanilla);
  EXPECT_TRUE(automatic.notice.empty());
  EXPECT_EQ(ReadFileBytes("auto.wad"), ReadFileBytes("vanilla.wad"));
}

// Each format keeps its own limits; auto takes the first that holds the level and says so.
TEST_F(NodeFormatTest, EachFormatRefusesPastItsLimitsAndAutoTakesTheFirstThatFits) {
  struct Case {
    int lines;
    const char* format;
    bool saved;
    NodeFormat written;
    const char* refusal;
  } cases[] = {
      {100, "vanilla", false, NodeFormat::Vanilla, "32767 segs"},
      {100, "limitless", true, NodeFormat::Limitless, ""},
      {100, "auto", true, NodeFormat::Limitless, ""},
      {130, "limitless", false, NodeFormat::Limitless, "65535"},
      {130, "auto", true, NodeFormat::Extended, ""},
  };
  int lines = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines, " + c.format);
    if (c.lines != lines) UseLevel(MakeCrossingGridRoom(lines = c.lines));
    const SaveResult result = SaveAs(c.format, "grid.wad");
    ASSERT_EQ(result.saved, c.saved) << result.refusal;
    if (!c.saved) {
      EXPECT_NE(result.refusal.find(c.refusal), std::string::npos) << result.refusal;
      continue;
    }
    EXPECT_EQ(result.nodeFormat, c.written);
    EXPECT_GT(result.segs, c.lines < 128 ? 32767 : 65535);
    const bool chose = std::string(c.format) == "auto";
    EXPECT_EQ(result.notice.empty(), !chose) << result.notice;
    if (chose) {
      EXPECT_NE(result.notice.find("no longer load the level"), std::string::npos);
    }
    const Pwad pwad = ReadPwad("grid.wad");
    const uint32_t levelVertices = static_cast<uint32_t>(levelData.vertexArray.size());
    const ReadTree tree = c.written == NodeFormat::Limitless ? ReadVanillaNodes(pwad, levelVertices)
                                                              : ReadExtendedNodes(EntryData(pwad, "NODES"));
    ASSERT_TRUE(tree.ok);
    EXPECT_EQ(tree.segs.size(), static_cast<size_t>(result.segs));
    ExpectWholeTree(tree);
  }
}

// The settings choose; where they name nothing, the game definition does: the Boom family's
// take auto and shared lists, DOOM's vanilla and a list for every block.
TEST_F(NodeFormatTest, SettingsAndTheGameDefinitionChooseFormatAndLayout) {
  struct Case {
    const char* definition;
    const char* nodeformat;
    const char* blockmap;
    NodeFormat format;
    bool shared;
  } cases[] = {
      {"doom2", "", "", NodeFormat::Vanilla, false},     {"boom2", "", "", NodeFormat::Auto, true},
      {"mbf21", "", "", NodeFormat::Auto, true},         {"boom", "Vanilla", "PLAIN", NodeFormat::Vanilla, false},
      {"doom", "compressed", "shared", NodeFormat::Compressed, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    ResetGameDef();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(ReadGameDef(c.definition));
    testing::internal::GetCapturedStdout();
    saveSettings.nodeformat = c.nodeformat;
    saveSettings.blockmap = c.blockmap;
    EXPECT_EQ(SaveSettingsProblem(), "");
    const SaveOptions options = SaveOptionsFromSettings();
    EXPECT_EQ(options.nodes.format, c.format);
    EXPECT_EQ(options.shareBlockLists, c.shared);
  }
}

// ---- dsda-doom ------------------------------------------------------------------------------

// A demo of DOOM II 1.9 on MAP01 at skill 3: 35 tics of walking forward.
Bytes WalkingDemo() {
  Bytes demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  for (int tic = 0; tic < 35; ++tic) demo.insert(demo.end(), {50, 0, 0, 0});
  demo.push_back(0x80);
  return demo;
}

// dsda-doom plays the demo on the saved level with freedoom2's IWAD: it loads the level's
// nodes, the player walks over the exit, and the level's statistics count the three former
// humans of the level, which Freedoom's own MAP01 does not have.
TEST_F(NodeFormatTest, DsdaDoomLoadsLevelsPastTheVanillaLimits) {
  const std::string iwad = FreedoomIwad("freedoom2.wad");
  if (iwad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing (package freedoom)");
  const char* dsda = "/usr/games/dsda-doom";
  if (access(dsda, X_OK) != 0) GTEST_SKIP() << MissingPackage("dsda-doom is not installed (package dsda-doom)");
  if (access(kXvfbRun, X_OK) != 0) GTEST_SKIP() << MissingPackage("xvfb-run is not installed (package xvfb)");
  WriteFileBytes("walk.lmp", WalkingDemo());
  struct Case {
    int lines;
    const char* format;
  } cases[] = {{100, "limitless"}, {130, "extended"}, {130, "compressed"}};
  int lines = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + ", " + std::to_string(c.lines) + " lines");
    if (c.lines != lines) UseLevel(MakeCrossingGridRoom(lines = c.lines));
    const std::string file = std::string(c.format) + ".wad";
    ASSERT_TRUE(SaveAs(c.format, file).saved);
    unlink("levelstat.txt");
    const std::string here = folder.path;
    RunResult run = RunProgram(kXvfbRun, {"-a", dsda, "-iwad", iwad, "-file", file, "-fastdemo", "walk.lmp",
                                          "-nosound", "-nomusic", "-nodraw", "-levelstat"},
                               "", here, {"HOME=" + here, "XDG_RUNTIME_DIR=" + here});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE((run.output + run.errors).find("Timed 35 gametics"), std::string::npos) << run.output << run.errors;
    const std::string stats = ReadFileText("levelstat.txt");
    EXPECT_EQ(stats.rfind("MAP01 - ", 0), 0u) << stats;
    EXPECT_NE(stats.find("K: 0/3 "), std::string::npos) << stats;
  }
}

}  // namespace
