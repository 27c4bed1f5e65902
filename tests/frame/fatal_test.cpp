// FatalError and WriteLog.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include "frame/fatal.h"
#include "frame/settings.h"
#include "tests/support/testsupport.h"

TEST(FatalError, PrintsMessageAndRunsCleanups) {
  TempFolder folder;
  ResetFrameSettings();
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
  ResetFrameSettings();
  WriteLog(": ignored\n");
  EXPECT_TRUE(ReadFileText(kLogFileName).empty());
  frameSettings.debug = 1;
  WriteLog(": Welcome to VORN!\n");
  WriteLog("closing wad file %s\n", "A.WAD");
  std::string log = ReadFileText(kLogFileName);
  ResetFrameSettings();
  ASSERT_EQ(log.size(), 24u + 19u + 23u);
  EXPECT_EQ(log.substr(24), ": Welcome to VORN!\nclosing wad file A.WAD\n");
  EXPECT_EQ(log[3], ' ');
  EXPECT_EQ(log[19], ' ');
}

// A fatal error inside RunCatchingFatal comes back as a value: nothing printed, no clean-up,
// the system's reason kept; outside it FatalError behaves as before.
TEST(FatalError, CaughtWhereTheCallerCanGoOn) {
  TempFolder folder;
  ResetFrameSettings();
  static int cleanups;
  cleanups = 0;
  RegisterFatalCleanup(CleanupStage::Data, [] { ++cleanups; });
  FatalTrap trap;
  testing::internal::CaptureStdout();
  CaughtFatal caught = RunCatchingFatal([] {
    errno = ENOSPC;
    FatalError("error writing to file");
  });
  CaughtFatal none = RunCatchingFatal([] {});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(caught.failed);
  EXPECT_EQ(caught.message, "error writing to file");
  EXPECT_EQ(caught.systemError, ENOSPC);
  EXPECT_FALSE(none.failed);
  EXPECT_EQ(cleanups, 0);

  testing::internal::CaptureStdout();
  EXPECT_THROW(FatalError("after"), FatalErrorThrown);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nProgram Error: *** after ***\n");
  EXPECT_EQ(cleanups, 1);
}

TEST(FatalError, MessageToTheChosenStream) {
  TempFolder folder;
  ResetFrameSettings();
  FatalTrap trap;
  FILE* stream = fopen("errors.txt", "w");
  ASSERT_NE(stream, nullptr);
  SetFatalMessageStream(stream);
  testing::internal::CaptureStdout();
  printf("before\n");
  EXPECT_THROW(FatalError("broken"), FatalErrorThrown);
  SetFatalMessageStream(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "before\n");
  fclose(stream);
  EXPECT_EQ(ReadFileText("errors.txt"), "\nProgram Error: *** broken ***\n");
}
