// The Thing search and the jump in the real program, headless, on Freedoom's MAP01: the
// pictures after a search for the player start, after repeating it, and after a jump to
// Thing 0 by number.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/editor/lookup_fixtures.h"
#include "tests/support/peers.h"

namespace {

uint32_t BigEndian32(const Bytes& data, size_t at) {
  return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
}

// The palette indexes of a shot, row after row; empty when the file is not a shot.
struct Picture {
  uint32_t width = 0, height = 0;
  Bytes pixels;
};
Picture ReadShot(const std::string& path) {
  Bytes file = ReadFileBytes(path);
  Picture picture;
  Bytes zlib;
  for (size_t at = 8; at + 12 <= file.size();) {
    uint32_t size = BigEndian32(file, at);
    std::string type(file.begin() + at + 4, file.begin() + at + 8);
    if (at + 12 + size > file.size()) return {};
    if (type == "IHDR") {
      picture.width = BigEndian32(file, at + 8);
      picture.height = BigEndian32(file, at + 12);
    } else if (type == "IDAT") {
      zlib.insert(zlib.end(), file.begin() + at + 8, file.begin() + at + 8 + size);
    }
    at += 12 + size;
  }
  Bytes raw(size_t(picture.width + 1) * picture.height);
  uLongf rawSize = uLongf(raw.size());
  if (raw.empty() || uncompress(raw.data(), &rawSize, zlib.data(), uLong(zlib.size())) != Z_OK) return {};
  for (size_t row = 0; row < picture.height; ++row) {
    const size_t start = row * (picture.width + 1);
    if (raw[start] != 0) return {};  // the shots are written without filters
    picture.pixels.insert(picture.pixels.end(), raw.begin() + start + 1, raw.begin() + start + 1 + picture.width);
  }
  return picture;
}

// The rows above the information bar (whose free-memory figure changes from run to run).
Bytes MapRows(const Picture& picture) {
  const size_t rows = picture.height > 16 ? picture.height - 16 : 0;
  return Bytes(picture.pixels.begin(), picture.pixels.begin() + rows * picture.width);
}

// Runs `E 1` on freedoom2.wad with the editor's input script; the pictures land in `folder`.
RunResult RunEditorScript(const std::string& wad, const std::string& folder, const std::string& script) {
  WriteFileText(folder + "/VORN.INI", "reminder1 = no\n");
  WriteFileText(folder + "/input.txt", script);
  return RunProgram(VORN_BINARY, {"-w", wad, "-gd", "doom2"}, "E 1\nQ\n", folder,
                    {"VORN_BACKEND=headless", "VORN_INPUT=" + folder + "/input.txt"});
}

TEST(LookupProgram, SearchForThePlayerStartGoesToThingZero) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is not installed");
  TempFolder folder;
  // MAP01 has one Player 1 start (type 1), Thing 0. The first search starts after Thing 0
  // and wraps round to it; the repeat finds no other and leaves the view alone.
  RunResult search = RunEditorScript(wad, folder.path,
                                     "idle 3\nshot start.png\n"
                                     "key F4\ntext \"1\"\nkey Enter\nidle 3\nshot found.png\n"
                                     "key A\nidle 3\nshot repeated.png\nexpect-beep 0\nkey Esc\n");
  ASSERT_EQ(search.exitCode, 0) << search.output << search.errors;
  RunResult jump = RunEditorScript(wad, folder.path, "idle 3\nkey J\nkey Enter\nidle 3\nshot jumped.png\nkey Esc\n");
  ASSERT_EQ(jump.exitCode, 0) << jump.output << jump.errors;

  Picture start = ReadShot(folder.path + "/start.png"), found = ReadShot(folder.path + "/found.png");
  Picture repeated = ReadShot(folder.path + "/repeated.png"), jumped = ReadShot(folder.path + "/jumped.png");
  ASSERT_EQ(found.width, 640u);
  ASSERT_EQ(found.height, 480u);
  EXPECT_NE(MapRows(found), MapRows(start)) << "the view moved";
  EXPECT_EQ(MapRows(found), MapRows(jumped)) << "the search shows what a jump to Thing 0 shows";
  EXPECT_EQ(MapRows(repeated), MapRows(found)) << "nothing happens on repeat";
}

}  // namespace
