// The real program saving where things go wrong and into an episode: a save onto a full
// disk (a small tmpfs when the test may mount one, else a file size limit) is a notice and
// the editor goes on; MAP05 saved into a PWAD of Freedoom's 32 levels and other entries
// keeps every other entry byte for byte, as python3-omg lists and reads them, and the saved
// level plays in chocolate-doom.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/builder/levels.h"
#include "tests/editor/program_pictures.h"
#include "tests/support/peers.h"
#include "ui/graphics.h"

namespace {

const char* const kPython = "/usr/bin/python3";
const char* const kChocolateDoom = "/usr/games/chocolate-doom";
const char* const kUnshare = "/usr/bin/unshare";

int FirstThingAngle(const std::string& path, const std::string& level) {
  std::vector<WadThing> things = ReadWadThings(path, level);
  return things.empty() ? -1 : things.front().angle;
}

// Whether this test may mount a tmpfs of its own (as root, in a mount namespace of its own).
bool CanMountTmpfs() {
  if (geteuid() != 0 || access(kUnshare, X_OK) != 0) return false;
  TempFolder folder;
  RunResult probe = RunProgram(kUnshare, {"-m", "--propagation", "private", "sh", "-c",
                                          "mkdir disk && mount -t tmpfs -o size=16k tmpfs disk"},
                               "", folder.path);
  return probe.exitCode == 0;
}

// Every entry of a WAD as python3-omg's WadIO lists and reads it: "NAME SHA1" lines in
// directory order.
std::vector<std::string> OmgListing(const std::string& path) {
  const std::string script =
      "import hashlib, sys, omg.wadio\n"
      "w = omg.wadio.WadIO(sys.argv[1])\n"
      "for i, e in enumerate(w.entries):\n"
      "    print(e.name, hashlib.sha1(w.read(i)).hexdigest())\n";
  char here[4096] = {};
  if (getcwd(here, sizeof here - 1) == nullptr) return {};
  RunResult run = RunProgram(kPython, {"-c", script, path}, "", here);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  std::vector<std::string> lines;
  std::istringstream in(run.output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

// A save onto a disk that has no room for it: a notice names the file and the system's
// reason, nothing is left on the disk, and the editor goes on with the level unchanged, so
// the same level is then saved elsewhere.
TEST(SaveIntoProgram, ASaveOntoAFullDiskIsANoticeAndTheEditorGoesOn) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  const bool tmpfs = CanMountTmpfs();
  TempFolder folder;
  const int angle = FirstThingAngle(wad, "MAP01");
  // Turn Thing 0, save to the full disk, look at the notice, close it, save to MAP01.WAD
  // here (with a file size limit nothing bigger can be written anywhere: leave instead).
  std::string script = "idle 2\nkey n\nkey ,\nkey F2\ntext \"DISK/MAP01.WAD\"\nkey Enter\nidle 1\n"
                       "shot notice.png\nkey Esc\nidle 2\n";
  script += tmpfs ? "key F2\ntext \"MAP01.WAD\"\nkey Enter\nidle 2\nkey Esc\n" : "key Esc\nkey y\n";
  WriteFileText("VORN.INI", "reminder1 = no\nbsp = no\n");
  WriteFileText("input.txt", script);
  ASSERT_EQ(system("mkdir DISK"), 0);
  // The tmpfs holds 16 KB, far less than MAP01; the limit allows 8 KB per file.
  const std::string start = tmpfs ? "mount -t tmpfs -o size=16k tmpfs DISK && " : "ulimit -f 16; trap '' XFSZ; ";
  const std::string command = start + "exec \"$0\" -w \"$1\" -gd doom2";
  std::vector<std::string> arguments = {"sh", "-c", command, VORN_BINARY, wad};
  if (tmpfs) arguments.insert(arguments.begin(), {"-m", "--propagation", "private"});
  RunResult run = RunProgram(tmpfs ? kUnshare : "/bin/sh",
                             tmpfs ? arguments : std::vector<std::string>(arguments.begin() + 1, arguments.end()),
                             "E 1\nQ\n", folder.path,
                             {"VORN_BACKEND=headless", "VORN_INPUT=input.txt", "VORN_NOMOUSE="});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  Shot shot = ReadShot("notice.png");
  ASSERT_EQ(shot.width, 640);
  const uint8_t white = PaletteIndexOf("doom2", WHITE);
  const std::string reason = tmpfs ? "No space left on device" : "File too large";
  EXPECT_TRUE(ShotShowsTextSomewhere(shot, "Could not write \"DISK/MAP01.WAD\": " + reason, white)) << reason;
  EXPECT_TRUE(ShotShowsTextSomewhere(shot, "The level was not saved; no file was changed.", white));
  EXPECT_TRUE(FileNamesIn("DISK").empty()) << "no temporary file is left";
  if (tmpfs) { EXPECT_EQ(FirstThingAngle("MAP01.WAD", "MAP01"), (angle + 45) % 360) << "saved elsewhere"; }
}

// MAP05 of an episode (Freedoom's 32 levels among music, a demo and texture lists), edited
// and saved with the rebuild into its own file: python3-omg sees every other entry as it
// was, in its order; the notice says what the save did; chocolate-doom plays the level.
TEST(SaveIntoProgram, Map05SavedIntoAnEpisodeKeepsEveryOtherEntryAndPlays) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  if (access(kPython, X_OK) != 0) GTEST_SKIP() << MissingPackage("python3-omg is missing");
  TempFolder folder;
  WriteFileBytes("EPISODE.WAD", EpisodeWad(wad));
  const std::vector<std::string> before = OmgListing("EPISODE.WAD");
  ASSERT_EQ(before.size(), 2u + 32 * 11 + 3);
  const int angle = FirstThingAngle("EPISODE.WAD", "MAP05");

  // Level 5 from the chooser; turn Thing 0, drag nothing, F2 with the proposal, the rebuild.
  const std::string script = "idle 2\nkey n\nkey ,\nkey F2\nkey Enter\nkey y\nidle 2\nshot saved.png\nkey Esc\n";
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2", "-file", "EPISODE.WAD"}, "E 5\nQ\n", script,
                                  "expert = yes\n");
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  Shot shot = ReadShot("saved.png");
  ASSERT_EQ(shot.width, 640);
  EXPECT_TRUE(ShotShowsTextSomewhere(shot, "Saved MAP05 into EPISODE.WAD (32 levels, 5 other entries)",
                                     PaletteIndexOf("doom2", WHITE)));

  const std::vector<std::string> after = OmgListing("EPISODE.WAD");
  ASSERT_EQ(after.size(), before.size());
  size_t map05 = 0;
  while (map05 < before.size() && before[map05].rfind("MAP05 ", 0) != 0) ++map05;
  ASSERT_LT(map05, before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    if (i >= map05 && i <= map05 + 10) {
      EXPECT_EQ(after[i].substr(0, after[i].find(' ')), before[i].substr(0, before[i].find(' '))) << i;
      continue;
    }
    EXPECT_EQ(after[i], before[i]) << "entry " << i << " byte for byte";
  }
  EXPECT_NE(after[map05 + 1], before[map05 + 1]) << "THINGS holds the turn";
  EXPECT_EQ(FirstThingAngle("EPISODE.WAD", "MAP05"), (angle + 45) % 360);
  EXPECT_EQ(ReadFileBytes("EPISODE.BAK"), EpisodeWad(wad)) << "the backup of the file before";

  // chocolate-doom warps to MAP05 of the saved file and plays it for 8 seconds: a level it
  // cannot use ends it at once with an error. The timer runs inside xvfb-run, so that the
  // display it started is closed with it.
  if (access(kChocolateDoom, X_OK) != 0) GTEST_SKIP() << MissingPackage("chocolate-doom is missing");
  if (access(kXvfbRun, X_OK) != 0) GTEST_SKIP() << MissingPackage("xvfb is missing");
  RunResult game = RunProgram(kXvfbRun,
                              {"-a", "/usr/bin/timeout", "-s", "KILL", "8", "/usr/bin/stdbuf", "-oL", "-eL",
                               kChocolateDoom, "-iwad", wad, "-file", "EPISODE.WAD", "-warp", "05", "-nosound",
                               "-nograbmouse", "-window"},
                              "", folder.path, {"HOME=" + folder.path, "SDL_AUDIODRIVER=dummy"});
  EXPECT_EQ(game.exitCode, 137) << "still playing when ended\n" << game.output << game.errors;
  EXPECT_NE(game.output.find("startmap: 5"), std::string::npos) << game.output << game.errors;
  EXPECT_NE(game.output.find("ST_Init"), std::string::npos) << game.output << game.errors;
  EXPECT_EQ((game.output + game.errors).find("Error"), std::string::npos) << game.output << game.errors;
}

// The level chooser of a bare E shows beside each level the file its marker comes from, once
// a patch WAD brings levels; with the main WAD alone it is the list it always was.
TEST(SaveIntoProgram, TheLevelChooserShowsTheFileOfEachLevel) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  WriteFileBytes("EPISODE3.WAD", LevelsOnlyWad(wad, {"MAP03"}));
  const uint8_t grey = PaletteIndexOf("doom2", LIGHTGRAY), black = PaletteIndexOf("doom2", BLACK);
  for (bool patch : {true, false}) {
    SCOPED_TRACE(patch);
    std::vector<std::string> arguments = {"-w", wad, "-gd", "doom2"};
    if (patch) arguments.insert(arguments.end(), {"-file", "EPISODE3.WAD"});
    RunResult run = RunEditorScript(arguments, "E\nQ\n", "idle 3\nkey Down\nkey Down\nidle 2\nshot chooser.png\nkey Esc\n");
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    const Shot shot = ReadShot("chooser.png");
    ASSERT_EQ(shot.width, 640);
    // The list from MAP03 on, each line with its file beside it.
    EXPECT_TRUE(ShotShowsTextSomewhere(shot, "MAP03", black));
    EXPECT_EQ(ShotShowsTextSomewhere(shot, "EPISODE3.WAD", grey), patch);
    EXPECT_EQ(ShotShowsTextSomewhere(shot, "freedoom2.wad", grey), patch);
  }
}
