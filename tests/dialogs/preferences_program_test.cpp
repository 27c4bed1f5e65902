// F5 in the real editor on Freedoom's MAP01: the preferences menu opens, its wall texture
// chooser starts from the current default (refused while that is no texture of the WAD),
// the texture chosen is the default the next time the menu opens, and F5 works in every mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/peers.h"
#include "tests/support/testsupport.h"

namespace {

std::string GameWad() { return std::string(FREEDOOM_DIR) + "/freedoom2.wad"; }

TEST(PreferencesProgram, FiveOpensTheMenuAndTheChoiceStays) {
  if (access(GameWad().c_str(), R_OK) != 0) {
    GTEST_SKIP() << MissingPackage(GameWad() + " is missing (Debian package freedoom)");
  }
  TempFolder folder;
  WriteFileText("VORN.INI", "reminder1 = no\nwalltexture = NOTATEX\n");
  WriteFileText("KEYS.TXT",
                "idle 3\n"
                // NOTATEX is no texture of the WAD: Enter is refused, Esc keeps it.
                "key F5\nkey 1\nidle 3\nkey Enter\nexpect-beep 1\nkey Esc\nidle 3\n"
                // The Edit menu's entry opens the same menu; STONE becomes the default.
                "key Alt+E\nkey P\nkey 1\ntext \"STONE\"\nkey Enter\nexpect-beep 0\nidle 3\n"
                // Now the chooser starts on STONE, which Enter takes at once.
                "key F5\nkey 1\nkey Enter\nexpect-beep 0\nidle 3\n"
                // In Vertices mode, where the Edit menu has no Preferences, F5 still opens
                // the menu: a height out of range is refused, Esc leaves it.
                "key V\nidle 3\nkey F5\nkey 7\ntext \"600\"\nkey Enter\nexpect-beep 1\nkey Esc\nidle 3\n"
                "key Esc\n");
  RunResult run = RunProgram(VORN_BINARY, {"-w", GameWad(), "-gd", "doom2"}, "e 1\nq\n", folder.path,
                             {"VORN_BACKEND=headless", "VORN_INPUT=KEYS.TXT"});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_NE(run.output.find("Goodbye..."), std::string::npos) << run.output;
}

}  // namespace
