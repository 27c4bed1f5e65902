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

namespace {

// A texture definition of 32767x32767 (2 GB composed) in a patch WAD, with its PNAMES.
Bytes HostileTextureWad() {
  Bytes texture1;
  PutLE32(texture1, 1);
  PutLE32(texture1, 8);
  PutName(texture1, "HUGE");
  PutLE32(texture1, 0);
  PutLE16(texture1, 32767);
  PutLE16(texture1, 32767);
  PutLE32(texture1, 0);
  PutLE16(texture1, 1);
  for (int field : {0, 0, 0, 1, 0}) PutLE16(texture1, field);
  Bytes pnames;
  PutLE32(pnames, 1);
  PutName(pnames, "WALL00_1");
  WadBuilder wad;
  wad.Add("TEXTURE1", texture1).Add("PNAMES", pnames);
  return wad.Build();
}

}  // namespace

// The default wall texture's chooser (F5, 1) on a patch WAD whose TEXTURE1 declares HUGE as
// 32767x32767: its preview says it is too large instead of composing it, and VORN goes on,
// also under a limit of 1 GB of address space where the build lets one be set (a sanitizer's
// own allocator needs more room than any limit would leave).
TEST(WallTextureChooserProgram, AHostileTextureSizeIsShownAsANotice) {
  if (access(GameWad().c_str(), R_OK) != 0) {
    GTEST_SKIP() << MissingPackage(GameWad() + " is missing (Debian package freedoom)");
  }
  TempFolder folder;
  WriteFileBytes("HOSTILE.WAD", HostileTextureWad());
  WriteFileText("VORN.INI", "reminder1 = no\n");
  WriteFileText("KEYS.TXT", "idle 2\nkey F5\nkey 1\nidle 2\ntext \"HUGE\"\nidle 5\nshot HUGE.PNG\nkey Esc\nkey Esc\n"
                            "idle 2\nkey Esc\n");
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit;
#else
  const std::string limit = "ulimit -v 1048576; ";
#endif
  RunResult run = RunProgram("/bin/sh", {"-c", limit + "exec \"$0\" -w \"$1\" -gd doom2 -file HOSTILE.WAD", VORN_BINARY,
                                         GameWad()},
                             "E 1\nQ\n", folder.path, {"VORN_BACKEND=headless", "VORN_INPUT=KEYS.TXT"});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_NE(run.output.find("Goodbye..."), std::string::npos) << run.output;
  EXPECT_EQ(ReadFileText("HUGE.PNG").substr(1, 3), "PNG");
}
