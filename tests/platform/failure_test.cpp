// Failures of the platform layer: handed to the handler that start-up installs, and without
// one still the end of the program with exit code 5 and the fatal error's line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "frame/fatal.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/testsupport.h"

namespace {

struct PlatformFailed {
  std::string message;
};

[[noreturn]] void ThrowPlatformFailed(const std::string& message) { throw PlatformFailed{message}; }

// Puts the program's own handler back, whatever the test installed.
struct PlatformFailureTest : testing::Test {
  void TearDown() override { InstallPlatformFailureHandler(); }
};

TEST_F(PlatformFailureTest, HandlerGetsTheWholeMessage) {
  SetPlatformFailureHandler(ThrowPlatformFailed);
  std::string longLine = "key Enter\nshot " + std::string(300, 'x') + "/a.png\n";
  struct Case {
    std::string script;
    std::string message;
  };
  const Case cases[] = {
      {"kee a\n", "input script line 1: unknown item \"kee\": kee a"},
      {longLine, "input script line 2: cannot write the screen to \"" + std::string(300, 'x') + "/a.png\""},
      {"", "input script ended"},
  };
  for (const Case& c : cases) {
    try {
      HeadlessLoadScript(c.script);
      for (int i = 0; i < 5; ++i) BiosReadKey();
      ADD_FAILURE() << "no failure for: " << c.script;
    } catch (const PlatformFailed& failed) {
      EXPECT_EQ(failed.message, c.message);
    }
  }
}

TEST_F(PlatformFailureTest, WithoutHandlerEndsWithCodeFive) {
  TempFolder folder;
  EXPECT_EXIT(
      {
        if (freopen("output.txt", "w", stdout) == nullptr) _exit(1);
        SetPlatformFailureHandler(nullptr);
        HeadlessLoadScript("idle many\n");
      },
      testing::ExitedWithCode(5), "");
  EXPECT_EQ(ReadFileText("output.txt"),
            "\nProgram Error: *** input script line 1: idle needs a number of 0 or more: idle many ***\n");
}

}  // namespace
