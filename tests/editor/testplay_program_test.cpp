// F6 and Shift+F6 in the real program on Freedoom, with a fake port: after a drag, F6 gives
// the port the IWAD, the patch WADs, the test copy, -warp, -skill and testargs; the copy is
// a sound build holding the drag; the user's files and the unsaved state stay. Shift+F6 on
// DOOM's E1M1 moves Player 1 in the copy, and a port that fails at once shows its dialog.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/testcopy.h"
#include "formats/load.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "tests/builder/levels.h"
#include "tests/builder/validator.h"
#include "tests/editor/fakeport.h"
#include "tests/editor/program_pictures.h"
#include "tests/support/peers.h"
#include "ui/graphics.h"
#include "wad/wad.h"

namespace {

constexpr int kMidX = 319, kMidY = 239;
constexpr int kUnitsPerPixel = 8;  // the default zoom, 1/8

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Files and folders below `folder`, as paths relative to it.
std::vector<std::string> FilesBelow(const std::string& folder, const std::string& prefix = "") {
  std::vector<std::string> found;
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) return found;
  while (struct dirent* entry = readdir(directory)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string path = folder + "/" + name;
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      std::vector<std::string> inner = FilesBelow(path, prefix + name + "/");
      found.insert(found.end(), inner.begin(), inner.end());
    } else {
      found.push_back(prefix + name);
    }
  }
  closedir(directory);
  return found;
}

std::string RealPath(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) != nullptr ? real : path;
}

// The first view of a level: centred on the middle of its bounds, at the default zoom.
struct View {
  int centreX = 0, centreY = 0;
  int MapX(int sx) const { return centreX + (sx - kMidX) * kUnitsPerPixel; }
  int MapY(int sy) const { return centreY + (kMidY - sy) * kUnitsPerPixel; }
};

View FirstViewOf(const std::string& wad, const std::string& level) {
  View view;
  EXPECT_TRUE(ReadWadLevel(wad, level));
  view.centreX = (levelData.boundMinX + levelData.boundMaxX) / 2;
  view.centreY = (levelData.boundMinY + levelData.boundMaxY) / 2;
  return view;
}

// The level as the editor loads it, Things and Sector heights included, in this process;
// gone again with the scope.
struct LoadedLevel {
  LoadedLevel(const std::string& wad, const std::string& gamedef, const std::string& level) {
    ResetGameDef();
    ReadGameDef(gamedef);
    testing::internal::CaptureStdout();
    LoadMainWad(wad);
    currentLevelName = level;
    LoadLevel();
    testing::internal::GetCapturedStdout();
  }
  ~LoadedLevel() {
    FreeLevel();
    CloseAllWads();
    currentLevelName.clear();
    ResetGameDef();
  }
  LoadedLevel(const LoadedLevel&) = delete;
  LoadedLevel& operator=(const LoadedLevel&) = delete;
};

TEST(TestPlayProgram, F6AfterADragGivesThePortTheLevelAndLeavesTheUsersFiles) {
  const std::string iwad = FreedoomIwad("freedoom2.wad");
  if (iwad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  const std::string out = folder.path + "/out", runtime = folder.path + "/runtime";
  mkdir(out.c_str(), 0755);
  mkdir(runtime.c_str(), 0700);
  mkdir("my games", 0755);
  WriteFakePort(folder.path + "/my games/fake port", out, FakePortPlan{0, "", 1});
  WadBuilder patch;
  patch.Add("VORNTEST", Bytes(16, 7));
  patch.WriteTo("patch.wad");
  const Bytes patchBefore = ReadFileBytes("patch.wad");
  const View view = FirstViewOf(iwad, "MAP01");
  const std::vector<Vertex> verticesBefore = levelData.vertexArray;
  ClearLevel();

  // Vertices mode, the vertex under (320, 240) dragged to (322, 240); F6 while the port runs
  // for a second; Esc asks about the unsaved changes, and y leaves.
  const std::string script = "idle 2\nkey v\n" + At(320, 240) + "press right\n" + At(322, 240) +
                             "release right\nidle 2\nkey F6\nidle 3\nshot running.png\nsleep 2500\nidle 20\n"
                             "key Esc\nidle 1\nshot quit.png\nkey y\n";
  const std::string config = "testport = \"" + folder.path + "/my games/fake port\"\ntestskill = 2\n"
                             "testargs = -nomonsters \"two words\"\n";
  RunResult run = RunEditorScript({"-w", iwad, "-gd", "doom2", "-file", "patch.wad"}, "E 1\nQ\n", script, config,
                                  {"XDG_RUNTIME_DIR=" + runtime});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  ASSERT_TRUE(WaitForFakePort(out));

  std::vector<std::string> arguments = FakePortArguments(out);
  ASSERT_EQ(arguments.size(), 11u);
  EXPECT_EQ(std::vector<std::string>(arguments.begin(), arguments.begin() + 4),
            (std::vector<std::string>{"-iwad", RealPath(iwad), "-file", folder.path + "/patch.wad"}));
  EXPECT_TRUE(StartsWith(arguments[4], runtime + "/vorn/")) << arguments[4];
  EXPECT_TRUE(EndsWith(arguments[4], "/MAP01-test.wad")) << arguments[4];
  EXPECT_EQ(std::vector<std::string>(arguments.begin() + 5, arguments.end()),
            (std::vector<std::string>{"-warp", "01", "-skill", "2", "-nomonsters", "two words"}));

  // The copy: a sound build with the dragged vertex at the pointer's map point.
  const SavedLevel copy = ReadSavedLevel(ReadFileBytes(out + "/file-2.wad"));
  std::vector<std::string> problems = ValidateTangledLevel(copy);
  EXPECT_TRUE(problems.empty()) << problems.front();
  int moved = 0;
  for (size_t i = 0; i < verticesBefore.size() && i < copy.vertices.size(); ++i) {
    if (copy.vertices[i].x != verticesBefore[i].x || copy.vertices[i].y != verticesBefore[i].y) {
      ++moved;
      EXPECT_EQ(copy.vertices[i].x, view.MapX(322));
      EXPECT_EQ(copy.vertices[i].y, view.MapY(240));
    }
  }
  EXPECT_EQ(moved, 1);

  // The user's files as they were, nothing saved, the changes still unsaved when leaving; the
  // test files gone with the game.
  EXPECT_EQ(ReadFileBytes("patch.wad"), patchBefore);
  EXPECT_NE(access("MAP01.WAD", F_OK), 0);
  EXPECT_TRUE(ShotShowsTextSomewhere(ReadShot("quit.png"), "You have unsaved changes.  Do you really want to quit?",
                                     PaletteIndexOf("doom2", WHITE)));
  EXPECT_TRUE(FilesBelow(runtime).empty()) << FilesBelow(runtime).front();
  // While it ran, the information bar named it in the place of the free memory.
  const Shot running = ReadShot("running.png");
  EXPECT_TRUE(ShotShowsText(running, 269, 470, "Game: fake port", PaletteIndexOf("doom2", WHITE)));
}

TEST(TestPlayProgram, ShiftF6OnE1M1MovesPlayerOneAndAFailingPortIsShown) {
  const std::string iwad = FreedoomIwad("freedoom1.wad");
  if (iwad.empty()) GTEST_SKIP() << MissingPackage("freedoom1.wad is missing");
  TempFolder folder;
  const std::string out = folder.path + "/out";
  mkdir(out.c_str(), 0755);
  WriteFakePort(folder.path + "/port", out, FakePortPlan{3, "P_SetupLevel: the level is not good\n", 0});
  // A pointer place near the screen's middle where the player fits: the first, going out
  // from the middle, whose map point lies in a Sector, clear of the walls.
  View view;
  std::vector<Thing> things;
  int sx = -1, sy = -1;
  {
    LoadedLevel loaded(iwad, "doom", "E1M1");
    view.centreX = (levelData.boundMinX + levelData.boundMaxX) / 2;
    view.centreY = (levelData.boundMinY + levelData.boundMaxY) / 2;
    things = levelData.thingArray;
    for (int d = 0; d < 300 && sx < 0; d += 4) {
      for (int x : {kMidX - d, kMidX + d}) {
        if (sx < 0 && StartPointProblem(int16_t(view.MapX(x)), int16_t(view.MapY(kMidY))).empty()) {
          sx = x;
          sy = kMidY;
        }
      }
    }
  }
  ASSERT_GE(sx, 0) << "a place near the middle row";
  const int player = [&] {
    for (int i = int(things.size()) - 1; i >= 0; --i) {
      if (things[size_t(i)].type == 1) return i;
    }
    return -1;
  }();
  ASSERT_GE(player, 0);

  const std::string script = "idle 2\n" + At(sx, sy) + "key Shift+F6\nidle 1\nsleep 1500\nidle 20\nshot failed.png\n"
                             "key Esc\nidle 2\nkey Esc\n";
  RunResult run = RunEditorScript({"-w", iwad, "-gd", "doom"}, "E 1 1\nQ\n", script,
                                  "testport = " + folder.path + "/port\n", {"XDG_RUNTIME_DIR="});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  ASSERT_TRUE(WaitForFakePort(out));
  std::vector<std::string> arguments = FakePortArguments(out);
  ASSERT_EQ(arguments.size(), 9u);
  EXPECT_TRUE(StartsWith(arguments[3], folder.path + "/state/vorn/test/")) << "without XDG_RUNTIME_DIR: " << arguments[3];
  EXPECT_EQ(std::vector<std::string>(arguments.begin() + 4, arguments.end()),
            (std::vector<std::string>{"-warp", "1", "1", "-skill", "3"}));
  std::vector<WadThing> copied = ReadWadThings(out + "/file-1.wad", "E1M1");
  ASSERT_EQ(copied.size(), things.size());
  EXPECT_EQ(copied[size_t(player)].x, view.MapX(sx));
  EXPECT_EQ(copied[size_t(player)].y, view.MapY(sy));
  EXPECT_EQ(copied[size_t(player)].angle, things[size_t(player)].angle);
  for (size_t i = 0; i < things.size(); ++i) {
    if (int(i) != player) { EXPECT_EQ(copied[i].x, things[i].x) << "Thing " << i; }
  }

  const Shot shot = ReadShot("failed.png");
  EXPECT_TRUE(ShotShowsTextSomewhere(shot, "port failed at once: exit status 3.", PaletteIndexOf("doom", WHITE)));
  EXPECT_TRUE(ShotShowsTextSomewhere(shot, "P_SetupLevel: the level is not good", PaletteIndexOf("doom", BLACK)));
  EXPECT_TRUE(FilesBelow(folder.path + "/state/vorn/test").empty());
}

}  // namespace
