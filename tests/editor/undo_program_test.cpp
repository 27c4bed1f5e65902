// The real program, headless, on Freedoom: a wall of a room built from scratch dragged with
// the right button, Ctrl+Z bringing the picture back as it was before the drag, and Ctrl+Y
// doing the drag again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/editor/program_pictures.h"
#include "tests/support/peers.h"
#include "ui/graphics.h"

namespace {

constexpr int kLeft = 200, kTop = 150, kRightSide = 400, kLow = 300;

// The pixels of the map around the room that differ between two pictures.
int Differences(const Shot& a, const Shot& b) {
  int differ = 0;
  for (int y = 60; y <= 340; ++y) {
    for (int x = 150; x <= 500; ++x) differ += a.At(x, y) != b.At(x, y);
  }
  return differ;
}

TEST(UndoProgram, ADragTakenBackAndDoneAgain) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  std::string script = "key v\n";
  const int corners[4][2] = {{kLeft, kTop}, {kRightSide, kTop}, {kRightSide, kLow}, {kLeft, kLow}};
  for (const auto& c : corners) script += At(c[0], c[1]) + "key Ins\n";
  for (const auto& c : corners) script += At(c[0], c[1]) + "key m\n";
  script += "key Shift+Ins\nidle 2\nkey c\nidle 2\n" + At(kRightSide, kTop) + "shot before.png\n" +
            "press right\n" + At(450, 120) + "release right\nidle 3\nshot dragged.png\n" +
            "key Ctrl+Z\nidle 2\nshot undone.png\nkey Ctrl+Y\nidle 2\nshot redone.png\n" +
            "key Ctrl+Y\nidle 2\nkey Esc\nkey y\n";
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2"}, "C 1 1\nQ\n", script);
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  Shot before = ReadShot("before.png"), dragged = ReadShot("dragged.png");
  Shot undone = ReadShot("undone.png"), redone = ReadShot("redone.png");
  ASSERT_EQ(before.width, 640);
  ASSERT_EQ(dragged.width, 640);
  ASSERT_EQ(undone.width, 640);
  ASSERT_EQ(redone.width, 640);
  EXPECT_GT(Differences(before, dragged), 100) << "the drag moved a wall";
  EXPECT_EQ(Differences(before, undone), 0) << "the map as before the drag";
  EXPECT_EQ(Differences(dragged, redone), 0) << "the map as after the drag";
  const std::string notice = "Undo: move of 1 LineDef";
  const int width = 8 * static_cast<int>(notice.size()) + 20;
  EXPECT_TRUE(ShotShowsText(undone, (639 - width) / 2 + 10, 27, notice, PaletteIndexOf("doom2", WHITE)));
}

}  // namespace
