// The real program on Freedoom's MAP01: a Sector added in Sectors mode (s, Ins) makes the map
// changed, so the save offers the rebuild and REJECT fits the new Sector count; taken back
// with Ctrl+Z, the level equals the one loaded again, so the title has no "#" and the save
// asks nothing and copies REJECT as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/builder/levels.h"
#include "tests/builder/validator.h"
#include "tests/editor/program_pictures.h"
#include "tests/support/peers.h"
#include "ui/graphics.h"

namespace {

// A Sector added from Sectors mode, then the save; `between` runs after the Ins.
std::string AddSectorThenSave(const std::string& between, const std::string& answer) {
  return "idle 2\nkey s\nmouse 600 60\nidle 2\nkey Ins\nidle 2\n" + between + "shot before-save.png\nkey F2\n"
         "text \"MAP01.WAD\"\nkey Enter\n" + answer + "idle 2\nkey Esc\n";
}

}  // namespace

TEST(RebuildFlagsProgram, AnAddedSectorAsksForTheRebuildAndRejectFitsTheNewCount) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  const SavedLevel original = ReadSavedLevel(LevelsOnlyWad(wad, {"MAP01"}));
  ASSERT_TRUE(ReadWadLevel(wad, "MAP01"));
  const size_t sectors = levelData.sectorArray.size();
  ClearLevel();
  // The y answers the rebuild question; without one the run would end on a script gone dry.
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2"}, "E 1\nQ\n", AddSectorThenSave("", "key y\n"));
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_TRUE(ShotShowsText(ReadShot("before-save.png"), 5, 479 - 9, "Editing Sectors on MAP01 #",
                            PaletteIndexOf("doom2", BLACK)));
  const SavedLevel saved = ReadSavedLevel(ReadFileBytes("MAP01.WAD"));
  ASSERT_TRUE(ReadWadLevel("MAP01.WAD", "MAP01"));
  EXPECT_EQ(levelData.sectorArray.size(), sectors + 1);
  ClearLevel();
  EXPECT_EQ(saved.reject.size(), ((sectors + 1) * (sectors + 1) + 7) / 8);
  EXPECT_NE(saved.reject.size(), original.reject.size());
  std::vector<std::string> problems = ValidateSavedLevel(saved);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(RebuildFlagsProgram, AnAddedSectorTakenBackLeavesTheMapAsBuilt) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  const SavedLevel original = ReadSavedLevel(LevelsOnlyWad(wad, {"MAP01"}));
  // No question after F2: the Esc that follows leaves the editor at once.
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2"}, "E 1\nQ\n", AddSectorThenSave("key Ctrl+Z\nidle 2\n", ""));
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  const Shot shot = ReadShot("before-save.png");
  const uint8_t black = PaletteIndexOf("doom2", BLACK);
  EXPECT_TRUE(ShotShowsText(shot, 5, 479 - 9, "Editing Sectors on MAP01  ", black));
  EXPECT_FALSE(ShotShowsText(shot, 5, 479 - 9, "Editing Sectors on MAP01 #", black));
  const SavedLevel saved = ReadSavedLevel(ReadFileBytes("MAP01.WAD"));
  EXPECT_EQ(saved.reject, original.reject) << "copied, not rebuilt";
  EXPECT_EQ(saved.nodes.size(), original.nodes.size());
}
