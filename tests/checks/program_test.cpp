// The real program, headless, on Freedoom's MAP01: F10 and the Check menu's entry 3 run the
// cross-reference check, which asks about the two one-sided LineDefs that can be walked
// through; the accepted repair makes Esc ask before leaving, and the log keeps the check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/editor/program_pictures.h"
#include "tests/support/peers.h"
#include "ui/graphics.h"

namespace {

TEST(ChecksProgram, AcceptedRepairIsNotLostOnLeaving) {
  const std::string wad = FreedoomIwad("freedoom2.wad");
  if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing");
  TempFolder folder;
  // A shot is taken when the program next looks for input after the key before it.
  const std::string script =
      "idle 2\n"
      "key F10\n"
      "key 3\n"
      "shot question.png\n"
      "key y\n"
      "idle 2\n"
      "key Esc\n"
      "key n\n"
      "shot still.png\n"
      "key Esc\n"
      "key y\n";
  RunResult run = RunEditorScript({"-w", wad, "-gd", "doom2", "-d"}, "E 1\nQ\n", script);
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;

  const uint8_t white = PaletteIndexOf("doom2", WHITE), black = PaletteIndexOf("doom2", BLACK);
  // The question over the menu, centred: 60 characters, two lines.
  Shot question = ReadShot("question.png");
  ASSERT_EQ(question.width, 640);
  EXPECT_TRUE(ShotShowsText(question, (639 - 8 * 60 - 22) / 2 + 10, (479 - 53) / 2 + 8,
                            "Some LineDefs have only one side but their Im bit is not set", white));
  // The first Esc asked, and "n" kept the editor open: this shot exists only because the
  // question read that key. The title marks the level changed.
  Shot still = ReadShot("still.png");
  ASSERT_EQ(still.width, 640) << "the editor left without asking";
  EXPECT_TRUE(ShotShowsText(still, 5, 479 - 9, "Editing Things on MAP01 *", black));
  const std::string log = ReadFileText("VORN.LOG");
  EXPECT_NE(log.find("\nVerifying cross-references...\n"), std::string::npos) << log;
}

}  // namespace
