// The real program with a headless input script that it cannot use: it ends at start with
// exit code 5 and a message that names the problem, as a fatal error of the program.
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

// The failure goes through the program's fatal error, which beeps twice before the message.
TEST(HeadlessProgram, BadInputScriptIsTheProgramsFatalError) {
  TempFolder folder;
  WriteFileText("bad.txt", "press thumb\n");
  RunResult result = RunProgram(VORN_BINARY, {}, "Q\n", folder.path,
                                {"VORN_BACKEND=headless", "VORN_INPUT=bad.txt", "VORN_TONES=tones.txt"});
  EXPECT_EQ(result.exitCode, 5);
  const char* message = "Program Error: *** input script line 1: unknown button \"thumb\": press thumb ***";
  EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
  EXPECT_EQ(ReadFileText(folder.path + "/tones.txt"), "640 100\n640 100\n");
}
#endif

}  // namespace
