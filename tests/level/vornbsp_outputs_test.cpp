// vornbsp run as a program never writes over a WAD file it reads: the output of each
// level, resolved as the writer resolves it, is compared with every input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/level/save_fixtures.h"
#include "tests/support/peers.h"

namespace {

RunResult Vornbsp(const std::vector<std::string>& arguments) {
  return RunProgram(VORNBSP_BINARY, arguments, "", ".", {"VORN_BACKEND=headless"});
}

// Compares two files of several megabytes in large pieces.
bool SameContents(const std::string& first, const std::string& second) {
  FILE* a = fopen(first.c_str(), "rb");
  FILE* b = fopen(second.c_str(), "rb");
  bool same = a != nullptr && b != nullptr;
  std::vector<char> left(1 << 20), right(1 << 20);
  while (same) {
    size_t got = fread(left.data(), 1, left.size(), a);
    same = fread(right.data(), 1, right.size(), b) == got && memcmp(left.data(), right.data(), got) == 0;
    if (got < left.size()) break;
  }
  if (a != nullptr) fclose(a);
  if (b != nullptr) fclose(b);
  return same;
}

void WriteMainWad(const std::string& path) {
  WadBuilder wad;
  wad.magic = "IWAD";
  AddLevel(wad, "E1M1", MakeRoomWithPillar());
  AddLevel(wad, "E1M2", MakeConvexRoom());
  wad.WriteTo(path);
}

void WritePatch(const std::string& path) {
  WadBuilder wad;
  AddLevel(wad, "E1M1", MakeTwoRoomsWithOldNodes());
  wad.WriteTo(path);
}

}  // namespace

// Each case names an input by one spelling and the output folder by another; every one is
// refused before anything is written, and the inputs stay as they were.
TEST_F(LevelTest, VornbspNeverWritesOverItsInputs) {
  std::filesystem::create_directory("out");
  std::filesystem::create_directory("Sub");
  WriteMainWad("main.wad");
  WriteMainWad("out/e1m1.wad");
  WritePatch("Sub/e1m1.wad");
  WritePatch("Sub/Later.wad");  // brings E1M1 again, so Sub/e1m1.wad is read no more
  std::filesystem::create_symlink("Sub", "linked");
  std::filesystem::create_directory("aliases");
  std::filesystem::create_symlink("../main.wad", "aliases/E1M2.WAD");
  const Bytes mainBefore = ReadFileBytes("main.wad");
  const Bytes outBefore = ReadFileBytes("out/e1m1.wad");
  const Bytes patchBefore = ReadFileBytes("Sub/e1m1.wad");

  const struct {
    std::vector<std::string> arguments;
    std::string output;  // as it appears in the message
  } cases[] = {
      {{"--main", "out/e1m1.wad", "--out", "out", "E1M1"}, "out/E1M1.WAD"},
      {{"--main", "out/e1m1.wad", "--out", "out/", "e1m1"}, "out/E1M1.WAD"},
      {{"--main", "OUT/E1M1.WAD", "--out", "./out"}, "./out/E1M1.WAD"},
      {{"--main", "main.wad", "--file", "Sub/e1m1.wad", "--out", "Sub", "E1M1"}, "Sub/E1M1.WAD"},
      {{"--main", "main.wad", "--file", "sub\\e1m1.wad", "--out", "linked", "E1M1"}, "linked/E1M1.WAD"},
      {{"--main", "main.wad", "--file", "Sub/e1m1.wad", "--file", "Sub/Later.wad", "--out", "Sub", "E1M1"},
       "Sub/E1M1.WAD"},
      {{"--main", "main.wad", "--out", "aliases"}, "aliases/E1M2.WAD"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    SCOPED_TRACE(shown);
    RunResult run = Vornbsp(c.arguments);
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_NE((run.output + run.errors).find("\"" + c.output + "\" is one of the WAD files being read"),
              std::string::npos)
        << run.output << run.errors;
    EXPECT_EQ(run.output.find(" segs, "), std::string::npos) << "no level was written";
  }
  EXPECT_EQ(ReadFileBytes("main.wad"), mainBefore);
  EXPECT_EQ(ReadFileBytes("out/e1m1.wad"), outBefore);
  EXPECT_EQ(ReadFileBytes("Sub/e1m1.wad"), patchBefore);
  EXPECT_TRUE(std::filesystem::is_symlink("aliases/E1M2.WAD"));
  EXPECT_FALSE(std::filesystem::exists("aliases/E1M1.WAD")) << "the refusal comes before every level";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("out"), std::filesystem::directory_iterator()), 1)
      << "no temporary file is left";

  // A folder beside them takes the levels as usual.
  RunResult run = Vornbsp({"--main", "out/e1m1.wad", "--file", "Sub/e1m1.wad", "--out", "new"});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_TRUE(std::filesystem::exists("new/E1M1.WAD"));
  EXPECT_TRUE(std::filesystem::exists("new/E1M2.WAD"));
}

// The reproducer on the real game data: a copy of the IWAD named like the level's output,
// in the output folder, in lower case.
TEST_F(LevelTest, VornbspRefusesToReplaceTheIwadItReads) {
  std::string iwad = std::string(FREEDOOM_DIR) + "/freedoom2.wad";
  if (!std::filesystem::exists(iwad)) GTEST_SKIP() << MissingPackage(iwad + " is missing (Debian package freedoom)");
  std::filesystem::create_directory("s");
  std::filesystem::copy_file(iwad, "s/map01.wad");
  RunResult run = Vornbsp({"--main", "s/map01.wad", "--gamedef", "doom2", "--out", "s", "MAP01"});
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_NE((run.output + run.errors).find("\"s/MAP01.WAD\" is one of the WAD files being read"), std::string::npos)
      << run.output << run.errors;
  EXPECT_TRUE(SameContents("s/map01.wad", iwad));
}
