// The whole program under the Boom definitions. Generalized types in a real engine of the
// Boom family: dsda-doom (Debian's package, run as a peer under xvfb-run) plays a short demo
// the test writes, a player running straight ahead, and its level statistics say whether
// the player reached the exit behind a door. On freedoom2 MAP01 the whole program makes the
// door under the boom2 definition, through the Generalized... dialog, and saves; on a
// corridor built in code the engine settles what the key fields of a locked door mean. And
// flag bits and types a definition does not know survive editing, undo and saving.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/editor/program_pictures.h"
#include "tests/support/peers.h"
#include "tests/support/testsupport.h"

namespace {

const char* const kEngine = "/usr/games/dsda-doom";

bool Installed(const char* path) {
  struct stat info;
  return stat(path, &info) == 0;
}

// A demo in the format of Boom 2.02 (dsda-doom plays it at -complevel 9): MAP01, skill 3,
// no monsters, one player running straight ahead for `runTics`, then standing for a second.
Bytes RunningDemo(int runTics) {
  Bytes demo = {202, 0x1D, 'B', 'o', 'o', 'm', 0xE6, 0 /* Boom 2.02 rules */, 2 /* skill 3 */,
                1, 1 /* episode, map */, 0 /* no deathmatch */, 0 /* console player */};
  Bytes options(64, 0);
  options[0] = 1;  // monsters remember
  options[1] = 1;  // variable friction
  options[3] = 1;  // pushers
  options[5] = 1;  // player bobbing
  options[8] = 1;  // no monsters: nothing but the player moves
  demo.insert(demo.end(), options.begin(), options.end());
  Bytes players(32, 0);
  players[0] = 1;
  demo.insert(demo.end(), players.begin(), players.end());
  for (int tic = 0; tic < runTics + 35; ++tic) {
    demo.insert(demo.end(), {static_cast<uint8_t>(tic < runTics ? 50 : 0), 0, 0, 0});  // forward, side, turn, buttons
  }
  demo.push_back(0x80);
  return demo;
}

// Plays the demo on the IWAD and the patch WAD in the current folder; the level statistics
// dsda-doom writes ("MAP01 - 0:02.00 ..." for each level left), empty when none was left.
std::string PlayDemo(const std::string& here, const std::string& iwad, const std::string& pwad, int runTics,
                     RunResult& run) {
  WriteFileBytes("walk.lmp", RunningDemo(runTics));
  remove("levelstat.txt");
  run = RunProgram("/usr/bin/timeout",
                   {"120", kXvfbRun, "-a", kEngine, "-iwad", iwad, "-file", pwad, "-complevel", "9", "-fastdemo",
                    "walk.lmp", "-nosound", "-nomusic", "-levelstat"},
                   "", here, {"HOME=" + here});
  return ReadFileText("levelstat.txt");
}

// The patch WAD's LINEDEFS field (type at byte 6, tag at 8) of LineDef n.
struct SavedLine {
  int16_t type, tag;
};
SavedLine SavedLineDef(const std::string& path, const std::string& part, int n, int recordBytes) {
  Bytes file = ReadFileBytes(path);
  auto le32 = [&](size_t at) { return int32_t(file.at(at) | file.at(at + 1) << 8 | file.at(at + 2) << 16 | uint32_t(file.at(at + 3)) << 24); };
  auto le16 = [&](size_t at) { return int16_t(file.at(at) | file.at(at + 1) << 8); };
  for (int32_t i = 0, count = le32(4), directory = le32(8); i < count; ++i) {
    const size_t entry = size_t(directory) + 16 * size_t(i);
    if (std::string(reinterpret_cast<const char*>(&file.at(entry + 8)), 8).c_str() != part) continue;
    const size_t record = size_t(le32(entry)) + size_t(recordBytes) * size_t(n);
    return part == "SECTORS" ? SavedLine{le16(record + 22), le16(record + 24)}
                             : SavedLine{le16(record + 6), le16(record + 8)};
  }
  return {-1, -1};
}

// The records of a level in a WAD file, by part, as bytes.
Bytes PartBytes(const std::string& path, const std::string& part) {
  Bytes file = ReadFileBytes(path);
  auto le32 = [&](size_t at) { return int32_t(file.at(at) | file.at(at + 1) << 8 | file.at(at + 2) << 16 | uint32_t(file.at(at + 3)) << 24); };
  for (int32_t i = 0, count = le32(4), directory = le32(8); i < count; ++i) {
    const size_t entry = size_t(directory) + 16 * size_t(i);
    if (std::string(reinterpret_cast<const char*>(&file.at(entry + 8)), 8).c_str() != part) continue;
    return Bytes(file.begin() + le32(entry), file.begin() + le32(entry) + le32(entry + 4));
  }
  return {};
}

const char* const kNoEngine = "dsda-doom or xvfb-run is not installed (packages dsda-doom, xvfb)";

// freedoom2 MAP01: the player starts at (-192, -160) facing east, and running east passes the
// two-sided LineDefs 156 (x = 576) and 152 (x = 608) and reaches the fast door of Sector 27
// (x = 704..720); past it, LineDef 169 (x = 736). The script, under boom2: Sector 27 gets tag
// 42; the trigger LineDef the generalized type composed in the dialog (a door, then its
// fields) and tag 42; LineDef 169 type 52, a walk-over exit; F2 saves MAP01.WAD. (LineDef 156
// parts Sectors of different ceilings, so Freedoom's BLOCKMAP lists it: the engines find
// walk-over lines through it. LineDef 152 parts Sectors of the same heights, and Freedoom's
// BLOCKMAP leaves it out.)
std::string MakeDoorScript(const std::string& fieldKeys, const std::string& trigger = "156") {
  return "idle 2\nkey s\nidle 2\nkey j\ntext \"27\"\nkey Enter\nidle 3\n"
         "key Enter\nkey 7\ntext \"42\"\nkey Enter\nidle 2\n"
         "key l\nidle 2\nkey j\ntext \"" + trigger + "\"\nkey Enter\nidle 3\n"
         // Edit the LineDef, Change Type, Generalized... (entry O of boom2's 25), Door.
         "key Enter\nkey 1\nkey 2\nkey O\nkey 1\n" + fieldKeys + "shot dialog.png\nkey 7\nidle 2\nshot panel.png\n"
         "key Enter\nkey 1\nkey 3\ntext \"42\"\nkey Enter\nidle 2\n"
         "key j\ntext \"169\"\nkey Enter\nidle 3\n"
         "key Enter\nkey 1\nkey 2\nkey P\ntext \"52\"\nkey Enter\nidle 2\n"
         "key F2\nkey Enter\nidle 2\nkey Esc\n";
}

TEST(BoomEngine, AGeneralizedDoorMadeOnFreedoomMap01OpensInDsdaDoom) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is not installed");
  if (!Installed(kEngine) || !Installed(kXvfbRun)) GTEST_SKIP() << MissingPackage(kNoEngine);
  struct Case {
    const char* fields;  // keys in the field dialog after the door's category
    int16_t type;
    bool exits;
  };
  const Case cases[] = {
      {"key 4\nkey 3\n", 0x3D10, true},                   // W1, fast, open-wait-close, 4 s
      {"key 4\nkey 3\nkey 2\nkey 3\n", 0x3D12, false},    // the same as S1: walking over does nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    TempFolder folder;
    RunResult made = RunEditorScript({"-w", wad, "-gd", "boom2"}, "E 1\nQ\n", MakeDoorScript(c.fields));
    ASSERT_EQ(made.exitCode, 0) << made.output << made.errors;
    const SavedLine door = SavedLineDef("MAP01.WAD", "LINEDEFS", 156, 14);
    EXPECT_EQ(door.type, c.type);
    EXPECT_EQ(door.tag, 42);
    EXPECT_EQ(SavedLineDef("MAP01.WAD", "SECTORS", 27, 26).tag, 42);
    EXPECT_EQ(SavedLineDef("MAP01.WAD", "LINEDEFS", 169, 14).type, 52);
    Shot panel = ReadShot("panel.png");
    ASSERT_EQ(panel.width, 640);
    const std::string shown = c.exits ? "Type: 15632 W1 OWC fast 4s" : "Type: 15634 S1 OWC fast 4s";
    // The LineDef panel's type line: 80 rows above the information bar (13 rows), line 2.
    EXPECT_TRUE(ShotShowsText(panel, 5, 479 - 13 - 80 + 30, shown, PaletteIndexOf("doom2", 0))) << shown;

    RunResult played;
    const std::string stats = PlayDemo(folder.path, wad, "MAP01.WAD", 250, played);
    ASSERT_EQ(played.exitCode, 0) << played.output << played.errors;
    EXPECT_NE(played.output.find("Compatibility: boom v2.02"), std::string::npos) << played.output;
    EXPECT_EQ(stats.rfind("MAP01 - ", 0) == 0, c.exits) << "level statistics: \"" << stats << "\"";
  }
}

// LineDef 152, which Freedoom's BLOCKMAP leaves out, given the walk-over door: only the
// level's attributes changed, so the save copies the nodes without a question, but builds
// the BLOCKMAP anew, and the engine finds the trigger.
TEST(BoomEngine, AWalkOverDoorOnALineDefThatFreedoomsBlockmapLeavesOutOpensInDsdaDoom) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is not installed");
  if (!Installed(kEngine) || !Installed(kXvfbRun)) GTEST_SKIP() << MissingPackage(kNoEngine);
  TempFolder folder;
  RunResult made = RunEditorScript({"-w", wad, "-gd", "boom2"}, "E 1\nQ\n", MakeDoorScript("key 4\nkey 3\n", "152"));
  ASSERT_EQ(made.exitCode, 0) << made.output << made.errors;
  EXPECT_EQ(SavedLineDef("MAP01.WAD", "LINEDEFS", 152, 14).type, 0x3D10);
  // MAP01 is the IWAD's first level: its entries are the first of their names.
  for (const char* part : {"SEGS", "SSECTORS", "NODES", "REJECT"}) {
    EXPECT_EQ(PartBytes("MAP01.WAD", part), PartBytes(wad, part)) << part << " copied";
  }
  EXPECT_NE(PartBytes("MAP01.WAD", "BLOCKMAP"), PartBytes(wad, "BLOCKMAP"));

  RunResult played;
  const std::string stats = PlayDemo(folder.path, wad, "MAP01.WAD", 250, played);
  ASSERT_EQ(played.exitCode, 0) << played.output << played.errors;
  EXPECT_EQ(stats.rfind("MAP01 - ", 0), 0u) << "level statistics: \"" << stats << "\"";
}

// A corridor MAP01 built in code, 64 units wide along y = 0..64, each part a Sector: the
// start (x 0..128, player at (32, 32) facing east), the trigger LineDef at x = 128, more
// corridor to the door (x 256..272, closed, tag 5), beyond it the exit LineDef at x = 400.
// `pickup` is a thing at (80, 32) that the player runs over (0: none). `extra` bits are
// added to every LineDef's and Thing's flags, `sectorType` is every Sector's type.
struct Extras {
  int16_t lineFlags = 0, thingFlags = 0, sectorType = 0;
};
Bytes CorridorWad(int16_t trigger, int16_t pickup, const Extras& extra = {}) {
  const int xs[] = {0, 128, 256, 272, 400, 528};
  Bytes vertexes, lineDefs, sideDefs, sectors, things;
  for (int x : xs) {
    PutLE16(vertexes, x), PutLE16(vertexes, 0);
    PutLE16(vertexes, x), PutLE16(vertexes, 64);
  }
  auto vertex = [](int i, bool top) { return 2 * i + (top ? 1 : 0); };
  int sides = 0;
  auto side = [&](int sector, const char* normal, const char* lower = "-") {
    PutLE16(sideDefs, 0), PutLE16(sideDefs, 0);
    PutName(sideDefs, "-"), PutName(sideDefs, lower), PutName(sideDefs, normal);
    PutLE16(sideDefs, sector);
    return sides++;
  };
  auto line = [&](int from, int to, int flags, int type, int tag, int right, int left) {
    for (int value : {from, to, flags | extra.lineFlags, type, tag, right, left}) PutLE16(lineDefs, value);
  };
  for (int i = 0; i < 5; ++i) {
    const bool door = i == 2;
    PutLE16(sectors, 0), PutLE16(sectors, door ? 0 : 128);
    PutName(sectors, "FLOOR4_8"), PutName(sectors, "CEIL3_5");
    PutLE16(sectors, 160), PutLE16(sectors, extra.sectorType), PutLE16(sectors, door ? 5 : 0);
    line(vertex(i + 1, false), vertex(i, false), 1, 0, 0, side(i, door ? "DOORTRAK" : "STARTAN2"), -1);
    line(vertex(i, true), vertex(i + 1, true), 1, 0, 0, side(i, door ? "DOORTRAK" : "STARTAN2"), -1);
  }
  line(vertex(0, false), vertex(0, true), 1, 0, 0, side(0, "STARTAN2"), -1);
  line(vertex(5, true), vertex(5, false), 1, 0, 0, side(4, "STARTAN2"), -1);
  // The crossing LineDefs run north: their right side faces east.
  line(vertex(1, false), vertex(1, true), 4, trigger, 5, side(1, "-"), side(0, "-"));
  line(vertex(2, false), vertex(2, true), 4, 0, 0, side(2, "-", "BIGDOOR2"), side(1, "-", "BIGDOOR2"));
  line(vertex(3, false), vertex(3, true), 4, 0, 0, side(3, "-", "BIGDOOR2"), side(2, "-", "BIGDOOR2"));
  line(vertex(4, false), vertex(4, true), 4, 52, 0, side(4, "-"), side(3, "-"));
  for (int value : {32, 32, 0, 1, 7 | extra.thingFlags}) PutLE16(things, value);
  if (pickup != 0) {
    for (int value : {80, 32, 0, int(pickup), 7 | extra.thingFlags}) PutLE16(things, value);
  }
  WadBuilder wad;
  wad.Add("MAP01").Add("THINGS", things).Add("LINEDEFS", lineDefs).Add("SIDEDEFS", sideDefs);
  wad.Add("VERTEXES", vertexes).Add("SEGS").Add("SSECTORS").Add("NODES").Add("SECTORS", sectors);
  wad.Add("REJECT").Add("BLOCKMAP");
  return wad.Build();
}

// Writes the corridor and builds its nodes with vornbsp into built/MAP01.WAD.
void BuildCorridor(const std::string& iwad, const std::string& folder, const Bytes& corridor) {
  WriteFileBytes("corridor.wad", corridor);
  RunResult built = RunProgram(VORNBSP_BINARY, {"--main", iwad, "--file", "corridor.wad", "--gamedef", "doom2",
                                                "--out", "built", "MAP01"},
                               "", folder);
  ASSERT_EQ(built.exitCode, 0) << built.output << built.errors;
}

// The locked door's key fields as dsda-doom reads them, against the words python3-omg
// gives them (see tests/gamedef/generalized_omg_test.cpp): key 2 is the blue card (omg: yellow),
// and bit 9 lets a skull open a card's lock (omg calls the clear bit "3KEYS").
TEST(BoomEngine, TheLockedDoorsKeyFieldsAreWhatTheEngineReads) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is not installed");
  if (!Installed(kEngine) || !Installed(kXvfbRun)) GTEST_SKIP() << MissingPackage(kNoEngine);
  constexpr int16_t kBlueCard = 5, kRedSkull = 38, kRedCard = 13;
  struct Case {
    const char* situation;
    int16_t trigger;
    int16_t pickup;
    bool exits;
  };
  // Locked doors, W1 fast open-wait-close: 0x3800 + fast (2 << 3) + key << 6 + skull-is-card << 9.
  const Case cases[] = {
      {"a door (control)", 0x3D10, 0, true},
      {"S1 door (control)", 0x3D12, 0, false},
      {"key 2 with the blue card", 0x3890, kBlueCard, true},
      {"key 3 with the blue card", 0x38D0, kBlueCard, false},
      {"red card lock, skull counts, red skull", 0x3A50, kRedSkull, true},
      {"red card lock, skull does not count, red skull", 0x3850, kRedSkull, false},
      {"red card lock, skull does not count, red card", 0x3850, kRedCard, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    TempFolder folder;
    BuildCorridor(wad, folder.path, CorridorWad(c.trigger, c.pickup));
    RunResult played;
    const std::string stats = PlayDemo(folder.path, wad, "built/MAP01.WAD", 140, played);
    ASSERT_EQ(played.exitCode, 0) << played.output << played.errors;
    EXPECT_EQ(stats.rfind("MAP01 - ", 0) == 0, c.exits) << "level statistics: \"" << stats << "\"";
  }
}

int16_t Field16(const Bytes& records, int recordBytes, int n, int offset) {
  const size_t at = size_t(recordBytes) * size_t(n) + size_t(offset);
  return int16_t(records.at(at) | records.at(at + 1) << 8);
}

// The corridor with MBF21's LineDef flags (0x1000, 0x2000) and bits no engine names on every
// LineDef, unknown bits on every Thing, and a Sector type with an unknown bit, opened under
// doom2 and under boom2 (to which MBF21's flags are as unknown as to DOOM). The script
// toggles LineDef 0's impassable flag, undoes and redoes it, toggles its monsters flag,
// gives the player start the Medium skill, Sector 0 light 200, and saves. Every bit and
// number that was not edited comes back as it was.
TEST(BoomProgram, UnknownBitsAndTypesSurviveEditingUndoAndSaving) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is not installed");
  const Extras extra = {static_cast<int16_t>(0xF000), static_cast<int16_t>(0xFF00), static_cast<int16_t>(0xC409)};
  const std::string script =
      "idle 2\nkey l\nidle 2\nkey j\ntext \"0\"\nkey Enter\nidle 3\n"
      "key Enter\nkey 1\nkey 1\nkey 1\nkey Esc\nidle 2\nkey Ctrl+Z\nidle 2\nkey Ctrl+Y\nidle 2\n"
      "key Enter\nkey 1\nkey 1\nkey 2\nkey Esc\nidle 2\n"
      "key t\nidle 2\nkey j\ntext \"0\"\nkey Enter\nidle 3\nkey Enter\nkey 3\nkey 2\nidle 2\n"
      "key s\nidle 2\nkey j\ntext \"0\"\nkey Enter\nidle 3\nkey Enter\nkey 5\ntext \"200\"\nkey Enter\nidle 2\n"
      "key F2\nkey Enter\nidle 2\nkey Esc\n";
  for (const char* gamedef : {"doom2", "boom2"}) {
    SCOPED_TRACE(gamedef);
    TempFolder folder;
    BuildCorridor(wad, folder.path, CorridorWad(0x3D10, 5, extra));
    // The save goes back into the patch WAD the level came from.
    const std::string saved = "built/MAP01.WAD";
    const Bytes oldLines = PartBytes(saved, "LINEDEFS");
    RunResult run = RunEditorScript({"-w", wad, "-gd", gamedef, "-file", saved}, "E 1\nQ\n", script);
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    const Bytes lines = PartBytes(saved, "LINEDEFS");
    ASSERT_EQ(lines.size(), oldLines.size());
    EXPECT_EQ(Field16(lines, 14, 0, 4), static_cast<int16_t>(0xF002)) << "impassable off (redone), monsters on";
    EXPECT_TRUE(std::equal(lines.begin() + 14, lines.end(), oldLines.begin() + 14)) << "the other LineDefs";
    EXPECT_EQ(Field16(lines, 14, 12, 6), 0x3D10) << "the trigger's type";
    const Bytes things = PartBytes(saved, "THINGS");
    ASSERT_EQ(things.size(), 20u);
    EXPECT_EQ(Field16(things, 10, 0, 8), static_cast<int16_t>(0xFF02)) << "Medium: the skill bits alone changed";
    EXPECT_EQ(Field16(things, 10, 1, 8), static_cast<int16_t>(0xFF07));
    const Bytes sectors = PartBytes(saved, "SECTORS");
    ASSERT_EQ(sectors.size(), 5u * 26);
    EXPECT_EQ(Field16(sectors, 26, 0, 20), 200);
    for (int n = 0; n < 5; ++n) EXPECT_EQ(Field16(sectors, 26, n, 22), static_cast<int16_t>(0xC409)) << n;
  }
}

}  // namespace
