// The editor in a real SDL2 window under a virtual X server, on freedoom2's MAP01, driven as
// a hand would: a held Esc closes a dialog and nothing more, a click opens a menu and the
// wheel picks in it, two quick clicks mark two vertices (through SDL's own event queue, and
// through the X server with xdotool), and a machine without a sound device stays silent but
// for one line of the debug log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "level/level.h"
#include "tests/builder/levels.h"
#include "tests/support/peers.h"
#include "tests/support/testsupport.h"

namespace {

constexpr const char* kXdotool = "/usr/bin/xdotool";
constexpr int kMidX = 319, kMidY = 239;

struct ScreenPoint {
  int x = 0, y = 0;
  int mapX = 0, mapY = 0;
};

// What deleting two vertices leaves of MAP01: the LineDefs that end at neither.
struct Expected {
  int lineDefs = 0;
};

// Two vertices of MAP01 where the editor first shows them (scale 1/8, centred on the map),
// each alone within 8 pixels, in the map area above the object panel, far apart; `expected`
// is what deleting both leaves.
std::vector<ScreenPoint> TwoLoneVertices(const std::string& wad, Expected* expected) {
  std::vector<ScreenPoint> found;
  if (!ReadWadLevel(wad, "MAP01")) return found;
  const int centreX = (levelData.boundMinX + levelData.boundMaxX) / 2;
  const int centreY = (levelData.boundMinY + levelData.boundMaxY) / 2;
  std::vector<ScreenPoint> all;
  for (const Vertex& v : levelData.vertexArray) {
    all.push_back({kMidX + int(std::trunc((v.x - centreX) / 8.0)), kMidY + int(std::trunc((centreY - v.y) / 8.0)),
                   v.x, v.y});
  }
  std::vector<int> chosen;
  for (size_t i = 0; i < all.size() && found.size() < 2; ++i) {
    const ScreenPoint& p = all[i];
    if (p.x < 40 || p.x > 600 || p.y < 40 || p.y > 360) continue;
    int near = 0;
    for (const ScreenPoint& q : all) near += std::abs(p.x - q.x) <= 8 && std::abs(p.y - q.y) <= 8;
    if (near != 1) continue;
    if (found.empty() || std::abs(p.x - found[0].x) + std::abs(p.y - found[0].y) > 100) {
      found.push_back(p);
      chosen.push_back(int(i));
    }
  }
  expected->lineDefs = 0;
  for (const LineDef& line : levelData.lineDefArray) {
    bool touches = false;
    for (int v : chosen) touches = touches || line.startVertex == v || line.endVertex == v;
    expected->lineDefs += touches ? 0 : 1;
  }
  ClearLevel();
  return found;
}

// Whether a LineDef of the level in the store ends at map point (x, y).
bool AnyLineDefEndsAt(int x, int y) {
  for (const LineDef& line : levelData.lineDefArray) {
    for (int16_t v : {line.startVertex, line.endVertex}) {
      if (ValidVertex(v) && levelData.vertexArray[v].x == x && levelData.vertexArray[v].y == y) return true;
    }
  }
  return false;
}

// The saved MAP01.WAD has lost the two vertices and the LineDefs at them, and nothing else.
void ExpectBothDeleted(const std::vector<ScreenPoint>& lone, const Expected& expected, const std::string& output) {
  ASSERT_TRUE(ReadWadLevel("MAP01.WAD", "MAP01")) << output;
  EXPECT_EQ(levelData.lineDefCount(), expected.lineDefs) << "both clicked vertices were marked and deleted";
  for (const ScreenPoint& p : lone) EXPECT_FALSE(AnyLineDefEndsAt(p.mapX, p.mapY)) << p.mapX << ", " << p.mapY;
  ClearLevel();
}

std::string At(const ScreenPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

bool Ready(const std::string& wad) {
  return access(kXvfbRun, X_OK) == 0 && !wad.empty();
}

TEST(InputSdlProgram, AHeldEscAMenuClickTheWheelAndTwoQuickClicksEachCountOnce) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (!Ready(wad)) GTEST_SKIP() << MissingPackage("xvfb-run or freedoom2.wad is missing");
  Expected expected;
  std::vector<ScreenPoint> lone = TwoLoneVertices(wad, &expected);
  ASSERT_EQ(lone.size(), 2u);
  TempFolder folder;
  WriteFileText("VORN.INI", "reminder1 = no\n");
  // F5 opens the preferences, a held Esc closes them (its repeat must not reach the editor,
  // which would leave at once); a click on the Modes title opens the menu, three steps of the
  // wheel towards the user go down to Vertexes, Enter takes it; two clicks, each pressed and
  // released at once, mark two vertices; Del (expert: no question) deletes them; F2, the
  // proposed MAP01.WAD, y to the rebuild; Esc leaves.
  const std::string keys = "F5 Repeat:Esc Click:200,8 Wheel:-3 Enter Click:" + At(lone[0]) + " Click:" +
                           At(lone[1]) + " Del F2 Enter y Esc";
  RunResult run = RunProgram(
      "/usr/bin/timeout",
      {"120", kXvfbRun, "-a", "-s", "-screen 0 1280x1024x24", VORN_BINARY, "-w", wad, "-gd", "doom2", "-e"},
      "E 1 1\nQ\n", folder.path,
      {"VORN_BACKEND=sdl", "VORN_SDL_TEST_KEYS=" + keys, "SDL_AUDIODRIVER=dummy",
       "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
  if (run.output.find("unknown backend") != std::string::npos) GTEST_SKIP() << "built without SDL2";
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  ExpectBothDeleted(lone, expected, run.output);
}

// The same two clicks made by the X server's test extension (xdotool), press and release as
// close together as a quick hand makes them; keys from xdotool too.
TEST(InputSdlProgram, TwoRealClicksMarkTwoVertices) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (!Ready(wad) || access(kXdotool, X_OK) != 0) {
    GTEST_SKIP() << MissingPackage("xvfb-run, xdotool or freedoom2.wad is missing");
  }
  Expected expected;
  std::vector<ScreenPoint> lone = TwoLoneVertices(wad, &expected);
  ASSERT_EQ(lone.size(), 2u);
  TempFolder folder;
  WriteFileText("VORN.INI", "reminder1 = no\n");
  // The window is 640x480 at the scale the 1280x1024 display holds: xdotool takes window
  // coordinates, so the screen pixels are multiplied by the scale read from its size.
  const std::string script =
      "#!/bin/sh\n"
      "\"$1\" -w \"$2\" -gd doom2 -e < shell.txt > out.txt 2> err.txt &\n"
      "vorn=$!\n"
      "for i in $(seq 200); do w=$(xdotool search --name '^VORN$' 2>/dev/null | head -1); "
      "[ -n \"$w\" ] && break; sleep 0.1; done\n"
      "[ -n \"$w\" ] || exit 3\n"
      "sleep 1\n"
      "width=$(xdotool getwindowgeometry --shell $w | sed -n 's/^WIDTH=//p')\n"
      "s=$((width / 640))\n"
      "xdotool windowfocus --sync $w; sleep 0.2\n"
      "xdotool key --window $w v; sleep 0.5\n"
      "xdotool mousemove --window $w $(( " + std::to_string(lone[0].x) + " * s )) $(( " +
      std::to_string(lone[0].y) + " * s )); sleep 0.3; xdotool click 1; sleep 0.3\n"
      "xdotool mousemove --window $w $(( " + std::to_string(lone[1].x) + " * s )) $(( " +
      std::to_string(lone[1].y) + " * s )); sleep 0.3; xdotool click 1; sleep 0.3\n"
      "xdotool key --window $w Delete; sleep 0.5\n"
      "xdotool key --window $w F2; sleep 0.5; xdotool key --window $w Return; sleep 0.5\n"
      "xdotool key --window $w y; sleep 2; xdotool key --window $w Escape\n"
      "wait $vorn\n";
  WriteFileText("clicks.sh", script);
  WriteFileText("shell.txt", "E 1 1\nQ\n");
  RunResult run = RunProgram("/usr/bin/timeout",
                             {"120", kXvfbRun, "-a", "-s", "-screen 0 1280x1024x24", "/bin/sh", "clicks.sh",
                              VORN_BINARY, wad},
                             "", folder.path,
                             {"VORN_BACKEND=sdl", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors << ReadFileText("out.txt") << ReadFileText("err.txt");
  ExpectBothDeleted(lone, expected, ReadFileText("out.txt"));
}

// Sound through ALSA with a configuration that names no device: the tones are silent, the
// error output has none of the sound library's lines, and the debug log says it in one line.
TEST(InputSdlProgram, NoSoundDeviceIsOneLineOfTheDebugLog) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (!Ready(wad)) GTEST_SKIP() << MissingPackage("xvfb-run or freedoom2.wad is missing");
  TempFolder folder;
  WriteFileText("VORN.INI", "reminder1 = no\n");
  WriteFileText("asound.conf", "# no devices\n");
  // F12 is no command: it beeps, which opens the sound device.
  RunResult run = RunProgram(
      "/usr/bin/timeout",
      {"120", kXvfbRun, "-a", "-s", "-screen 0 1280x1024x24", VORN_BINARY, "-w", wad, "-gd", "doom2", "-d"},
      "E 1 1\nQ\n", folder.path,
      {"VORN_BACKEND=sdl", "VORN_SDL_TEST_KEYS=F12 F12 Esc", "SDL_AUDIODRIVER=alsa",
       "ALSA_CONFIG_PATH=" + folder.path + "/asound.conf", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
  if (run.output.find("unknown backend") != std::string::npos) GTEST_SKIP() << "built without SDL2";
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(run.errors.find("ALSA"), std::string::npos) << run.errors;
  EXPECT_EQ(run.output.find("ALSA"), std::string::npos) << run.output;
  const std::string log = ReadFileText("VORN.LOG");
  size_t first = log.find("No sound device (");
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("No sound device (", first + 1), std::string::npos) << "one line, for both beeps";
}

}  // namespace
