// The real program with a headless input script that it cannot use: it ends at start with
// exit code 5 and a message that names the problem.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/testsupport.h"

namespace {

#ifdef VORN_BINARY
TEST(HeadlessProgram, BadInputScriptEndsAtStart) {
  TempFolder folder;
  WriteFileText("bad.txt", "key Enter\nidle many\n");
  struct Case {
    const char* input;
    const char* message;
  };
  const Case cases[] = {
      {"bad.txt", "Program Error: *** input script line 2: idle needs a number of 0 or more: idle many ***"},
      {"missing.txt", "Program Error: *** cannot open the input script \"missing.txt\" ***"},
  };
  for (const Case& run : cases) {
    RunResult result = RunProgram(VORN_BINARY, {}, "Q\n", folder.path,
                                  {"VORN_BACKEND=headless", std::string("VORN_INPUT=") + run.input});
    EXPECT_EQ(result.exitCode, 5) << run.input;
    EXPECT_NE(result.output.find(run.message), std::string::npos) << result.output;
  }
}
#endif

}  // namespace
