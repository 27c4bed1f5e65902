// FatalError and WriteLog.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <vector>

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

namespace {

// Runs `body` in a child whose standard output goes to `output`; its exit status.
int InChild(const std::function<void()>& body, const std::string& output) {
  fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    if (freopen(output.c_str(), "w", stdout) == nullptr) _exit(99);
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

std::string RescueInChild() { return "Your unsaved level was written to RESCUE.WAD"; }

// The child, whose output went to out.txt, ended through FatalError: its exit status, the
// out-of-memory message and the rescue's line.
void ExpectOutOfMemoryRescue(int status) {
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 5);
  EXPECT_EQ(ReadFileText("out.txt"),
            "\nProgram Error: *** out of memory ***\nYour unsaved level was written to RESCUE.WAD\n");
}

}  // namespace

// Memory that runs out ends the program through FatalError, even inside RunCatchingFatal: the
// reserve set aside at start is given back, so the rescue runs, and the message says why.
TEST(FatalError, OutOfMemoryEndsThroughTheRescue) {
  TempFolder folder;
  const int status = InChild(
      [] {
        SetFatalExitHook(nullptr);
        SetFatalRescueHook(RescueInChild);
        InstallOutOfMemoryHandler(size_t(1) << 20);
        RunCatchingFatal([] { std::get_new_handler()(); });
      },
      "out.txt");
  ExpectOutOfMemoryRescue(status);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The same with the memory really spent, under a limit of the address space (a sanitizer's
// allocator ends the program itself, so this runs in builds without one).
TEST(FatalError, MemorySpentUnderALimitEndsThroughTheRescue) {
  TempFolder folder;
  const int status = InChild(
      [] {
        SetFatalExitHook(nullptr);
        SetFatalRescueHook(RescueInChild);
        InstallOutOfMemoryHandler(size_t(16) << 20);
        struct rlimit limit = {size_t(512) << 20, size_t(512) << 20};
        setrlimit(RLIMIT_AS, &limit);
        std::vector<std::vector<char>> hoard;
        for (;;) hoard.emplace_back(size_t(8) << 20, 'x');
      },
      "out.txt");
  ExpectOutOfMemoryRescue(status);
}
#endif
