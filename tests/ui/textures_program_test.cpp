// The shell's sprite viewer in the real program on Freedoom: VIEW with and without a sprite
// name, what Enter takes and refuses, the screen it leaves in a shot, and the prompt after.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/peers.h"
#include "tests/support/testsupport.h"

namespace {

std::string GameWad() { return std::string(FREEDOOM_DIR) + "/freedoom2.wad"; }

struct ViewerRun {
  RunResult result;
  std::string shot;  // the PNG's bytes, empty when none was written
};

ViewerRun ViewSprites(const std::string& lines, const std::string& keys) {
  TempFolder folder;
  WriteFileText("VORN.INI", "reminder1 = no\n");
  WriteFileText("KEYS.TXT", keys);
  ViewerRun run;
  run.result = RunProgram(VORN_BINARY, {"-w", GameWad(), "-gd", "doom2"}, lines + "q\n", folder.path,
                          {"VORN_BACKEND=headless", "VORN_INPUT=KEYS.TXT"});
  if (access("VIEW.PNG", R_OK) == 0) run.shot = ReadFileText("VIEW.PNG");
  return run;
}

TEST(SpriteViewerProgram, ViewCommandOnFreedoom) {
  if (access(GameWad().c_str(), R_OK) != 0) {
    GTEST_SKIP() << MissingPackage(GameWad() + " is missing (Debian package freedoom)");
  }
  struct Case {
    const char* lines;
    const char* keys;
  };
  const Case cases[] = {
      // The first sprite is in the list, so Enter takes it.
      {"v\n", "idle 5\nshot VIEW.PNG\nkey Enter\nexpect-beep 0\n"},
      // A name given is where the list starts; lower case is upper-cased by the shell.
      {"view trooa1\n", "key Enter\nexpect-beep 0\n"},
      // A name not in the list cannot be taken.
      {"v nosuchsprite\n", "key Enter\nexpect-beep 1\nkey Esc\n"},
      {"v\nv possa1\n", "key Esc\nkey Esc\nexpect-beep 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    ViewerRun run = ViewSprites(c.lines, c.keys);
    EXPECT_EQ(run.result.exitCode, 0) << run.result.output << run.result.errors;
    EXPECT_NE(run.result.output.find("Switching to graphics mode...\n"), std::string::npos);
    EXPECT_NE(run.result.output.find("Goodbye..."), std::string::npos) << "back at the prompt";
  }
  ViewerRun shot = ViewSprites("v\n", "idle 5\nshot VIEW.PNG\nkey Esc\n");
  EXPECT_EQ(shot.shot.substr(1, 3), "PNG");
}

}  // namespace
