// Enter in the real editor on Freedoom's MAP01: J jumps to the player start through the
// object number prompt, Enter opens the Thing menu on it alone and then on two marked Things,
// the changes are saved with F2 and the saved patch WAD holds them, every other Thing as it
// was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/peers.h"
#include "tests/support/testsupport.h"

namespace {

std::string GameWad() { return std::string(FREEDOOM_DIR) + "/freedoom2.wad"; }

struct WadThing {
  int16_t x, y, angle, type, flags;
};

int32_t Int32At(const Bytes& data, size_t at) {
  return int32_t(uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                 uint32_t(data[at + 3]) << 24);
}
int16_t Int16At(const Bytes& data, size_t at) { return int16_t(data[at] | data[at + 1] << 8); }

// The Things of `level` in the WAD file at `path`, read straight from its directory (empty
// when the file or the level is not there).
std::vector<WadThing> ThingsOf(const std::string& path, const char* level) {
  Bytes wad = ReadFileBytes(path);
  std::vector<WadThing> things;
  if (wad.size() < 12) return things;
  const int32_t count = Int32At(wad, 4);
  const size_t directory = size_t(Int32At(wad, 8));
  bool inLevel = false;
  for (int32_t i = 0; i < count && directory + 16 * size_t(i + 1) <= wad.size(); ++i) {
    const size_t entry = directory + 16 * size_t(i);
    std::string name(reinterpret_cast<const char*>(&wad[entry + 8]), strnlen(reinterpret_cast<const char*>(&wad[entry + 8]), 8));
    if (name == level) inLevel = true;
    if (!inLevel || name != "THINGS") continue;
    const size_t start = size_t(Int32At(wad, entry));
    const size_t size = size_t(Int32At(wad, entry + 4));
    for (size_t at = start; at + 10 <= start + size && at + 10 <= wad.size(); at += 10) {
      things.push_back({Int16At(wad, at), Int16At(wad, at + 2), Int16At(wad, at + 4), Int16At(wad, at + 6),
                        Int16At(wad, at + 8)});
    }
    break;
  }
  return things;
}

TEST(EditMenusProgram, EnterEditsTheCurrentThingAndTheSaveKeepsIt) {
  if (access(GameWad().c_str(), R_OK) != 0) {
    GTEST_SKIP() << MissingPackage(GameWad() + " is missing (Debian package freedoom)");
  }
  const std::vector<WadThing> before = ThingsOf(GameWad(), "MAP01");
  int player = -1;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i].type == 1) player = int(i);
  }
  ASSERT_GE(player, 0) << "MAP01 has a player 1 start";
  ASSERT_NE(before[player].flags, 21);
  ASSERT_NE(before[player].angle, 270);
  const int other = player == 0 ? 1 : 0;
  ASSERT_NE(before[other].angle, 180);

  TempFolder folder;
  WriteFileText("VORN.INI", "reminder1 = no\n");
  WriteFileText("KEYS.TXT",
                "mouse 319 239\nidle 3\n"
                "key J\ntext \"" + std::to_string(player) + "\"\nkey Enter\nidle 3\n"
                // The flags typed as a number, then the angle from the compass menu.
                "key Enter\nkey 3\nkey A\ntext \"21\"\nkey Enter\nidle 3\n"
                "key Enter\nkey 2\nkey 5\nidle 3\n"
                // A cancelled X position changes nothing.
                "key Enter\nkey 4\nkey Esc\nidle 3\nexpect-beep 0\n"
                // Both marked Things turn West; the player start's flags stay.
                "key m\nkey J\ntext \"" + std::to_string(other) + "\"\nkey Enter\nidle 3\nkey m\n"
                "key Enter\nkey 2\nkey 7\nidle 3\nexpect-beep 0\n"
                "key F2\nkey Enter\nidle 3\nkey Esc\n");
  RunResult run = RunProgram(VORN_BINARY, {"-w", GameWad(), "-gd", "doom2"}, "e 1\nq\n", folder.path,
                             {"VORN_BACKEND=headless", "VORN_INPUT=KEYS.TXT"});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;

  const std::vector<WadThing> after = ThingsOf("MAP01.WAD", "MAP01");
  ASSERT_EQ(after.size(), before.size()) << run.output;
  for (size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(i);
    WadThing expected = before[i];
    if (int(i) == player) {
      expected.flags = 21;
      expected.angle = 180;
    }
    if (int(i) == other) expected.angle = 180;
    EXPECT_EQ(memcmp(&after[i], &expected, sizeof expected), 0)
        << after[i].x << " " << after[i].y << " " << after[i].angle << " " << after[i].type << " " << after[i].flags;
  }
}

}  // namespace
