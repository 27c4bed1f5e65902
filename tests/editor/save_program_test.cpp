// The real program saving on Freedoom: a scripted session that drags a vertex, builds a room
// with a Sector and a Thing and saves with the rebuild (the file passes the structural
// validator and opens again with the changes); two saves over an open patch WAD of two
// levels (the other level stays readable through the backup); the README's drag script.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "level/level.h"
#include "tests/builder/levels.h"
#include "tests/builder/validator.h"
#include "tests/editor/program_pictures.h"
#include "tests/support/peers.h"
#include "ui/graphics.h"

namespace {

constexpr int kMidX = 319, kMidY = 239;
constexpr int kReadoutX = 639 - 170, kReadoutY = 5;
constexpr float kUnitsPerPixel = 8;  // the default zoom, 1/8
const char* const kPrompt = "[? for help]> ";

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The map point under screen pixel (sx, sy) of the first view of a level: centred on the
// middle of the bounds of its used vertices, at the default zoom.
struct StartView {
  int centreX = 0, centreY = 0;
  int MapX(int sx) const { return centreX + int((sx - kMidX) * kUnitsPerPixel); }
  int MapY(int sy) const { return centreY + int((kMidY - sy) * kUnitsPerPixel); }
};

// The level as the editor reads it, with its first view.
struct ReadLevel {
  StartView view;
  std::vector<Vertex> vertices;
  std::vector<LineDef> lineDefs;
  std::vector<SideDef> sideDefs;
  int sectors = 0;
};
ReadLevel ReadLevelOf(const std::string& wad, const std::string& name) {
  ReadLevel level;
  EXPECT_TRUE(ReadWadLevel(wad, name)) << wad << " " << name;
  level.view.centreX = (levelData.boundMinX + levelData.boundMaxX) / 2;
  level.view.centreY = (levelData.boundMinY + levelData.boundMaxY) / 2;
  level.vertices = levelData.vertexArray;
  level.lineDefs = levelData.lineDefArray;
  level.sideDefs = levelData.sideDefArray;
  level.sectors = levelData.sectorCount();
  ClearLevel();
  return level;
}

// Whether a LineDef of the level ends within `reach` units of (x, y).
bool UsesPointNear(const ReadLevel& level, int x, int y, int reach) {
  for (const LineDef& l : level.lineDefs) {
    for (int16_t v : {l.startVertex, l.endVertex}) {
      const Vertex& p = level.vertices.at(size_t(v));
      if (std::abs(p.x - x) <= reach && std::abs(p.y - y) <= reach) return true;
    }
  }
  return false;
}

// Mouse to a screen point, and two polls for the editor to see it.
std::string MouseTo(int x, int y) { return "mouse " + std::to_string(x) + " " + std::to_string(y) + "\nidle 2\n"; }

std::vector<std::string> SaveProblems(const std::string& path) {
  return ValidateSavedLevel(ReadSavedLevel(ReadFileBytes(path)));
}

std::vector<std::string> SaveProblemsOfTangledMap(const std::string& path) {
  return ValidateTangledLevel(ReadSavedLevel(ReadFileBytes(path)));
}

TEST(SaveProgram, ADraggedVertexAndANewRoomAreSavedWithTheRebuildAndOpenAgain) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  const ReadLevel before = ReadLevelOf(wad, "MAP01");
  const StartView& view = before.view;
  // The vertex the drag takes: the first one within 4 pixels of (320, 240).
  int dragged = -1;
  for (size_t i = 0; i < before.vertices.size() && dragged < 0; ++i) {
    const Vertex& v = before.vertices[i];
    if (v.x >= view.MapX(316) && v.x <= view.MapX(324) && v.y >= view.MapY(244) && v.y <= view.MapY(236)) {
      dragged = int(i);
    }
  }
  ASSERT_GE(dragged, 0) << "MAP01 has a vertex under (320, 240)";
  const Vertex from = before.vertices[size_t(dragged)];

  TempFolder folder;
  // Vertices: drag that vertex 64 pixels right; four new vertices in the empty space right of
  // the map, marked in turn and joined into a closed path (Shift+Ins), a Sector on those
  // LineDefs (Ins); a Thing in the room; F2, the proposed MAP01.WAD, y to the rebuild.
  const int corners[4][2] = {{520, 100}, {580, 100}, {580, 160}, {520, 160}};
  std::string script = "idle 2\nkey v\n" + MouseTo(320, 240) + "press right\n" + MouseTo(328, 240) +
                       "release right\nidle 2\n";
  for (const auto& c : corners) script += MouseTo(c[0], c[1]) + "key Ins\n";
  script += "key c\n";
  for (const auto& c : corners) script += MouseTo(c[0], c[1]) + "key m\n";
  script += "key Shift+Ins\nidle 2\nkey Ins\nidle 2\nkey t\n" + MouseTo(550, 130) + "key Ins\nidle 2\n";
  script += "key F2\nkey Enter\nkey y\nidle 2\nkey Esc\n";
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2"}, "E 1\nQ\n", script, "select0 = no\n");
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_NE(run.output.find("Loading patch WAD file: MAP01.WAD..."), std::string::npos) << run.output;
  EXPECT_EQ(Occurrences(run.output, kPrompt), 2) << "Esc left at once: nothing was unsaved";

  std::vector<std::string> problems = SaveProblems("MAP01.WAD");
  EXPECT_TRUE(problems.empty()) << problems.front();
  const ReadLevel saved = ReadLevelOf("MAP01.WAD", "MAP01");
  ASSERT_EQ(saved.lineDefs.size(), before.lineDefs.size() + 4);
  EXPECT_EQ(saved.sectors, before.sectors + 1);
  EXPECT_FALSE(UsesPointNear(saved, from.x, from.y, 0)) << "the dragged vertex left its place";
  EXPECT_TRUE(UsesPointNear(saved, from.x + 512, from.y, 32)) << "and is 64 pixels (512 units) to the right";
  // The room: the four new LineDefs end at its corners, each with a side on the new Sector.
  for (size_t i = before.lineDefs.size(); i < saved.lineDefs.size(); ++i) {
    const LineDef& l = saved.lineDefs[i];
    bool facesNewSector = false;
    for (int16_t side : {l.firstSideDef, l.secondSideDef}) {
      if (side >= 0 && size_t(side) < saved.sideDefs.size() && saved.sideDefs[size_t(side)].sector == saved.sectors - 1) {
        facesNewSector = true;
      }
    }
    EXPECT_TRUE(facesNewSector) << "LineDef " << i;
  }
  for (const auto& c : corners) {
    EXPECT_TRUE(UsesPointNear(saved, view.MapX(c[0]), view.MapY(c[1]), 8)) << c[0] << ", " << c[1];
  }
  std::vector<WadThing> things = ReadWadThings("MAP01.WAD", "MAP01");
  ASSERT_EQ(things.size(), ReadWadThings(wad, "MAP01").size() + 1);
  const WadThing& added = things.back();
  EXPECT_EQ(added.x, view.MapX(550));
  EXPECT_EQ(added.y, view.MapY(130));

  // VORN opens the saved file again: J to the new Thing centres the view on it, and the
  // readout under the pointer at the centre shows its place.
  const std::string jump = "mouse 319 239\nidle 3\nkey j\ntext \"" + std::to_string(things.size() - 1) +
                           "\"\nkey Enter\nidle 3\nshot again.png\nkey Esc\n";
  RunResult again = RunEditorScript({"-w", wad, "-gd", "doom2", "-file", "MAP01.WAD"}, "E 1\nQ\n", jump);
  ASSERT_EQ(again.exitCode, 0) << again.output << again.errors;
  EXPECT_NE(again.output.find("[Updating level MAP01]"), std::string::npos) << again.output;
  Shot shot = ReadShot("again.png");
  ASSERT_EQ(shot.width, 640);
  std::string readout = std::to_string(added.x) + ", " + std::to_string(added.y);
  EXPECT_TRUE(ShotShowsText(shot, kReadoutX, kReadoutY, readout, PaletteIndexOf("doom2", BLUE))) << readout;
}

// The entries of level `level` in a WAD file, by part name.
std::vector<std::pair<std::string, Bytes>> LevelEntries(const std::string& path, const std::string& level) {
  std::vector<std::pair<std::string, Bytes>> parts;
  Bytes file = ReadFileBytes(path);
  if (file.size() < 12) return parts;
  auto le32 = [&](size_t at) {
    return int32_t(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24);
  };
  int32_t count = le32(4), directory = le32(8);
  for (int32_t i = 0; i < count; ++i) {
    size_t at = size_t(directory) + 16 * size_t(i);
    if (std::string(reinterpret_cast<const char*>(&file[at + 8]), 8).c_str() != level) continue;
    for (int32_t k = i + 1; k <= i + 10 && k < count; ++k) {
      size_t record = size_t(directory) + 16 * size_t(k);
      int32_t offset = le32(record), size = le32(record + 4);
      parts.emplace_back(std::string(reinterpret_cast<const char*>(&file[record + 8]), 8).c_str(),
                         Bytes(file.begin() + offset, file.begin() + offset + size));
    }
    break;
  }
  return parts;
}

Bytes PartOf(const std::vector<std::pair<std::string, Bytes>>& parts, const std::string& name) {
  for (const auto& part : parts) {
    if (part.first == name) return part.second;
  }
  return {};
}

int FirstThingAngle(const std::string& path, const std::string& level) {
  std::vector<WadThing> things = ReadWadThings(path, level);
  return things.empty() ? -1 : things.front().angle;
}

TEST(SaveProgram, TwoSavesIntoAnOpenPwadOfTwoLevelsKeepTheOtherLevel) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  WriteFileBytes("TWO.WAD", LevelsOnlyWad(wad, {"MAP01", "MAP02"}));
  const int angle = FirstThingAngle("TWO.WAD", "MAP01");
  const auto map02 = LevelEntries("TWO.WAD", "MAP02");
  ASSERT_EQ(map02.size(), 10u);

  // MAP01: turn Thing 0 (N makes it current) and save into TWO.WAD, twice. MAP02, which
  // both saves kept in TWO.WAD, is then opened and saved to a file of its own. bsp off:
  // the derived entries are always copied.
  const std::string script =
      "idle 2\nkey n\nkey ,\nkey F2\nkey Enter\nidle 2\nkey ,\nkey F2\nkey Enter\nidle 2\nkey Esc\n"
      "idle 2\nshot map02.png\nkey F2\ntext \"MAP02.WAD\"\nkey Enter\nidle 2\nkey Esc\n";
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2", "-file", "TWO.WAD"}, "E 1\nW\nE 2\nQ\n", script,
                                  "bsp = no\n");
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(Occurrences(run.output, kPrompt), 4) << run.output;

  EXPECT_EQ(FirstThingAngle("TWO.BAK", "MAP01"), (angle + 45) % 360) << "the first save, backed up by the second";
  EXPECT_EQ(FirstThingAngle("TWO.WAD", "MAP01"), (angle + 90) % 360);
  EXPECT_EQ(LevelEntries("TWO.WAD", "MAP02"), map02) << "TWO.WAD keeps MAP02 byte for byte";
  EXPECT_EQ(access("TWO.BA1", F_OK), -1) << "nothing reads the first backup after the save";

  Shot shot = ReadShot("map02.png");
  ASSERT_EQ(shot.width, 640);
  EXPECT_TRUE(ShotShowsText(shot, 5, 479 - 9, "Editing Things on MAP02", PaletteIndexOf("doom2", BLACK)));
  const auto copy = LevelEntries("MAP02.WAD", "MAP02");
  ASSERT_EQ(copy.size(), 10u);
  for (const char* part : {"THINGS", "SEGS", "SSECTORS", "NODES", "REJECT", "BLOCKMAP"}) {
    EXPECT_EQ(PartOf(copy, part), PartOf(map02, part)) << part;
  }
}

// A patch WAD whose folder and name are longer than DOS took is saved under its own
// proposed name; a name in a folder that is not there is refused with the reason, and the
// prompt asks again.
TEST(SaveProgram, APwadWithALongPathIsSavedUnderItsOwnName) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  ASSERT_EQ(mkdir("my-levels", 0755), 0);
  const std::string pwad = "my-levels/episode-one.wad";
  WriteFileBytes(pwad, LevelsOnlyWad(wad, {"MAP01"}));
  const int angle = FirstThingAngle(pwad, "MAP01");
  // Turn Thing 0; F2 with a name in no folder (refused: the notice waits for a key, the
  // prompt comes back), then the proposal again (Esc and F2), taken with Enter.
  const std::string script = "idle 2\nkey n\nkey ,\nkey F2\ntext \"nowhere/x.wad\"\nkey Enter\nidle 1\n"
                             "shot refused.png\nkey Enter\nkey Esc\nkey F2\nkey Enter\nidle 2\nkey Esc\n";
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2", "-file", pwad}, "E 1\nQ\n", script, "bsp = no\n");
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(FirstThingAngle(pwad, "MAP01"), (angle + 45) % 360) << "saved under its own name";
  // (the program names files in upper case, as DOS did; the folder is found in any case)
  EXPECT_EQ(FirstThingAngle("my-levels/EPISODE-ONE.BAK", "MAP01"), angle) << "the old file backed up";
  EXPECT_FALSE(std::ifstream("nowhere/x.wad").good());
  Shot shot = ReadShot("refused.png");
  ASSERT_EQ(shot.width, 640);
  // The notice is centred, as wide as its first line of 36 characters; the reason is its second.
  const int x = (639 - 8 * 36 - 22) / 2 + 10, y = (479 - 53) / 2 + 18;
  EXPECT_TRUE(ShotShowsText(shot, x, y, "there is no folder \"NOWHERE\"", PaletteIndexOf("doom2", WHITE)))
      << "the notice says why";
}

TEST(SaveProgram, ABackupThatCannotBeMadeIsANoticeAndTheEditorGoesOn) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  WriteFileBytes("TWO.WAD", LevelsOnlyWad(wad, {"MAP01"}));
  const Bytes original = ReadFileBytes("TWO.WAD");
  ASSERT_EQ(mkdir("TWO.BAK", 0755), 0);  // a folder where the backup should go
  const std::string script = "idle 2\nkey n\nkey ,\nkey F2\nkey Enter\nidle 1\nshot notice.png\nkey Esc\n"
                             "idle 2\nkey F2\ntext \"OTHER.WAD\"\nkey Enter\nidle 2\nkey Esc\n";
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2", "-file", "TWO.WAD"}, "E 1\nQ\n", script);
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  Shot shot = ReadShot("notice.png");
  ASSERT_EQ(shot.width, 640);
  // The notice's box is centred: its widest line and 22 pixels of frame.
  const std::string second = "The level was not saved; no file was changed.";
  int left = (639 - 8 * int(second.size()) - 22) / 2, top = (479 - 53) / 2;
  uint8_t white = PaletteIndexOf("doom2", WHITE);
  EXPECT_TRUE(ShotShowsText(shot, left + 10, top + 8, "Unable to copy file \"TWO.WAD\"", white));
  EXPECT_TRUE(ShotShowsText(shot, left + 10, top + 18, second, white));
  EXPECT_EQ(ReadFileBytes("TWO.WAD"), original);
  EXPECT_EQ(FirstThingAngle("OTHER.WAD", "MAP01"), (FirstThingAngle("TWO.WAD", "MAP01") + 45) % 360)
      << "the editor went on, and the change was saved elsewhere";
}

// The README's script, as it stands there: the indented block that begins with its comment.
std::string ReadmeDragScript() {
  std::string readme = ReadFileText(std::string(VORN_TEST_SOURCE_DIR) + "/../README.md");
  size_t start = readme.find("    # pick the first level");
  if (start == std::string::npos) return "";
  std::string script;
  std::istringstream lines(readme.substr(start));
  for (std::string line; std::getline(lines, line) && line.rfind("    ", 0) == 0;) script += line.substr(4) + "\n";
  return script;
}

TEST(SaveProgram, TheReadmesDragScriptRunsAsWritten) {
  const std::string wad = FreedoomIwad("freedoom1.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom1.wad is missing");
  const std::string script = ReadmeDragScript();
  ASSERT_NE(script.find("press right"), std::string::npos) << script;
  TempFolder folder;
  // As the README runs it: `vorn` in a folder with DOOM.WAD and no VORN.INI, `E` and `Q` on
  // standard input, the script named by VORN_INPUT.
  ASSERT_EQ(symlink(wad.c_str(), "DOOM.WAD"), 0);
  WriteFileText("drag.txt", script);
  char here[4096] = {};
  ASSERT_NE(getcwd(here, sizeof here - 1), nullptr);
  RunResult run = RunProgram(VORN_BINARY, {}, "E\nQ\n", here,
                             {"VORN_BACKEND=headless", "VORN_INPUT=drag.txt", "VORN_NOMOUSE="});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(Occurrences(run.output, kPrompt), 2) << run.output;
  // The README's drag moves a vertex of E1M1 far enough that its LineDefs cross others.
  std::vector<std::string> problems = SaveProblemsOfTangledMap("E1M1.WAD");
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(ReadShot("after-save.png").width, 640);
  const ReadLevel before = ReadLevelOf(wad, "E1M1");
  const ReadLevel saved = ReadLevelOf("E1M1.WAD", "E1M1");
  EXPECT_EQ(saved.lineDefs.size(), before.lineDefs.size());
  int moved = 0;
  for (size_t i = 0; i < before.lineDefs.size(); ++i) {
    const LineDef& a = before.lineDefs[i];
    const LineDef& b = saved.lineDefs[i];
    const Vertex& as = before.vertices[size_t(a.startVertex)];
    const Vertex& bs = saved.vertices[size_t(b.startVertex)];
    const Vertex& ae = before.vertices[size_t(a.endVertex)];
    const Vertex& be = saved.vertices[size_t(b.endVertex)];
    moved += as.x != bs.x || as.y != bs.y || ae.x != be.x || ae.y != be.y;
  }
  EXPECT_GE(moved, 2) << "the LineDefs at the dragged vertex end elsewhere";
  EXPECT_LE(moved, 8);
}

}  // namespace
