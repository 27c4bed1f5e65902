// FatalError and WriteLog.
#include <gtest/gtest.h>

#include "frame/fatal.h"
#include "frame/settings.h"
#include "tests/support/testsupport.h"

TEST(FatalError, PrintsMessageAndRunsCleanups) {
  TempFolder folder;
  ResetSettings();
  static int cleanups;
  cleanups = 0;
  RegisterFatalCleanup(CleanupStage::Data, [] { ++cleanups; });
  FatalTrap trap;
  testing::internal::CaptureStdout();
  try {
    FatalError("error opening \"%s\"", "X.WAD");
    FAIL() << "FatalError returned";
  } catch (const FatalErrorThrown& fatal) {
    EXPECT_EQ(fatal.message, "error opening \"X.WAD\"");
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nProgram Error: *** error opening \"X.WAD\" ***\n");
  EXPECT_EQ(cleanups, 1);
  EXPECT_TRUE(ReadFileBytes(kLogFileName).empty()) << "no log without debug mode";
}

TEST(WriteLog, TimePrefixAndDebugOnly) {
  TempFolder folder;
  ResetSettings();
  WriteLog(": ignored\n");
  EXPECT_TRUE(ReadFileText(kLogFileName).empty());
  settings.debug = 1;
  WriteLog(": Welcome to VORN!\n");
  WriteLog("closing wad file %s\n", "A.WAD");
  std::string log = ReadFileText(kLogFileName);
  ResetSettings();
  ASSERT_EQ(log.size(), 24u + 19u + 23u);
  EXPECT_EQ(log.substr(24), ": Welcome to VORN!\nclosing wad file A.WAD\n");
  EXPECT_EQ(log[3], ' ');
  EXPECT_EQ(log[19], ' ');
}
