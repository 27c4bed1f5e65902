// F6 with a real game under a virtual X server: on freedoom2's MAP01, after an edit, F6
// starts chocolate-doom (found in /usr/games, as Debian installs it) on the test copy of
// that level; the game's own window shows its picture of the level; and VORN, still running
// beside it, saves with F2 while the game plays on.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/builder/validator.h"
#include "tests/editor/program_pictures.h"
#include "tests/support/peers.h"

namespace {

constexpr const char* kChocolateDoom = "/usr/games/chocolate-doom";
constexpr const char* kXwd = "/usr/bin/xwd";
constexpr const char* kXwininfo = "/usr/bin/xwininfo";

uint32_t BigEndian32(const Bytes& data, size_t at) {
  return uint32_t(data.at(at)) << 24 | uint32_t(data.at(at + 1)) << 16 | uint32_t(data.at(at + 2)) << 8 | data.at(at + 3);
}

// A window's picture as xwd writes it (ZPixmap of 32 bits per pixel), as 0xRRGGBB values.
struct WindowPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

WindowPicture ReadXwd(const std::string& path) {
  WindowPicture picture;
  const Bytes file = ReadFileBytes(path);
  if (file.size() < 100) return picture;
  uint32_t field[25];
  for (int i = 0; i < 25; ++i) field[i] = BigEndian32(file, size_t(4 * i));
  const uint32_t headerSize = field[0], format = field[2], width = field[4], height = field[5], byteOrder = field[7];
  const uint32_t bitsPerPixel = field[11], bytesPerLine = field[12], colours = field[19];
  const uint32_t masks[3] = {field[14], field[15], field[16]};
  if (format != 2 || bitsPerPixel != 32) return picture;
  const size_t data = size_t(headerSize) + size_t(colours) * 12;
  if (file.size() < data + size_t(bytesPerLine) * height) return picture;
  picture.width = int(width);
  picture.height = int(height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const size_t at = data + size_t(y) * bytesPerLine + 4 * size_t(x);
      uint32_t value = byteOrder == 0 ? uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
                                            uint32_t(file[at + 3]) << 24
                                      : BigEndian32(file, at);
      uint32_t rgb = 0;
      for (uint32_t mask : masks) {
        uint32_t channel = mask == 0 ? 0 : (value & mask) / (mask & (~mask + 1));
        rgb = rgb << 8 | (channel & 0xff);
      }
      picture.pixels.push_back(rgb);
    }
  }
  return picture;
}

std::string RealPath(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) != nullptr ? real : path;
}

size_t ThingCount(const std::string& path) { return ReadWadThings(path, "MAP01").size(); }

TEST(TestPlayGame, F6StartsChocolateDoomOnTheEditedLevelAndVornWorksOn) {
  for (const char* program : {kXvfbRun, kChocolateDoom, kXwd, kXwininfo}) {
    if (access(program, X_OK) != 0) {
      GTEST_SKIP() << MissingPackage(std::string(program) + " is missing (packages xvfb, chocolate-doom, x11-apps, x11-utils)");
    }
  }
  const std::string iwad = FreedoomIwad("freedoom2.wad");
  if (iwad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  mkdir("home", 0700);
  mkdir("runtime", 0700);
  WriteFileText("VORN.INI", "reminder1 = no\n");
  // In Things mode a new Thing at the middle of the screen (Ins), F6; twelve seconds later
  // F2 saves MAP01.WAD while the game runs, and Esc leaves. Meanwhile the script below
  // waits for the game's window, lets it draw the level, takes its picture and a copy of
  // the test copy it plays.
  const std::string keys = "Wait:500 Mouse:320,240 Ins F6 Wait:12000 F2 Enter Wait:1000 Esc";
  WriteFileText("run.sh",
                "\"$VORN\" -d -w \"$IWAD\" -gd doom2 < shell.txt > vorn-out.txt 2> vorn-errors.txt &\n"
                "vorn=$!\n"
                "i=0\n"
                "while [ $i -lt 600 ] && ! xwininfo -root -tree 2>/dev/null | grep -q 'Chocolate Doom'; do\n"
                "  sleep 0.1; i=$((i + 1))\n"
                "done\n"
                "sleep 4\n"
                "xwininfo -root -tree > windows.txt\n"
                "xwd -silent -id \"$(grep 'Chocolate Doom' windows.txt | awk '{print $1}')\" > game.xwd\n"
                "cp runtime/vorn/$vorn/MAP01-test.wad played.wad\n"
                "wait $vorn\n"
                "echo $? > vorn-status.txt\n"
                "xwininfo -root -tree > windows-after.txt\n"
                "game=$(sed -n 's/.*in chocolate-doom (process \\([0-9]*\\)).*/\\1/p' VORN.LOG | head -n 1)\n"
                "tr '\\000' ' ' < /proc/$game/cmdline > game-command.txt\n"
                "kill $game\n"
                "wait\n");
  WriteFileText("shell.txt", "E 1\nQ\n");
  RunResult run = RunProgram("/usr/bin/timeout", {"180", kXvfbRun, "-a", "-s", "-screen 0 1280x1024x24", "sh", "run.sh"}, "",
                             folder.path,
                             {"VORN=" VORN_BINARY, "IWAD=" + iwad, "VORN_BACKEND=sdl", "VORN_SDL_TEST_KEYS=" + keys,
                              "HOME=" + folder.path + "/home", "XDG_RUNTIME_DIR=" + folder.path + "/runtime",
                              "PATH=/usr/bin:/bin", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(ReadFileText("vorn-status.txt"), "0\n") << ReadFileText("vorn-out.txt") << ReadFileText("vorn-errors.txt");

  // The game found in /usr/games (not on this PATH), on the test copy, at MAP01.
  const std::string copy = folder.path + "/runtime/vorn/";
  const std::string command = ReadFileText("game-command.txt");
  EXPECT_EQ(command.rfind(std::string(kChocolateDoom) + " -iwad " + RealPath(iwad) + " -file " + copy, 0), 0u) << command;
  EXPECT_NE(command.find("/MAP01-test.wad -warp 01 -skill 3 "), std::string::npos) << command;

  // The copy it played holds the new Thing, and so does the file F2 saved while it ran.
  const size_t things = ReadWadThings(iwad, "MAP01").size();
  EXPECT_EQ(ThingCount("played.wad"), things + 1);
  EXPECT_TRUE(ReadSavedLevel(ReadFileBytes("played.wad")).problems.empty());
  EXPECT_EQ(ThingCount("MAP01.WAD"), things + 1) << "F2 did its job while the game ran";
  EXPECT_NE(ReadFileText("windows-after.txt").find("Chocolate Doom"), std::string::npos)
      << "the game still ran when VORN had saved and left";

  // The game's window shows a picture of the level: many colours of the game's palette,
  // blended by its scaling, where the editor's map has a few and a black screen one.
  WindowPicture game = ReadXwd("game.xwd");
  ASSERT_GT(game.width, 0) << ReadFileText("windows.txt");
  std::set<uint32_t> colours(game.pixels.begin(), game.pixels.end());
  size_t black = 0;
  for (uint32_t pixel : game.pixels) black += pixel == 0 ? 1 : 0;
  EXPECT_GT(colours.size(), 200u);
  EXPECT_LT(black, game.pixels.size() / 2);
}

}  // namespace
