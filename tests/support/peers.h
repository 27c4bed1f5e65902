// Tests that need a program or data from Debian's packages (Freedoom's IWADs, deutex, xvfb,
// dpkg-dev, groff) are skipped when it is missing, except under CI (environment CI=true): the
// README's test command installs them there, so a missing one is a broken set-up and fails the run.
#pragma once

#include <gtest/gtest.h>

// True when the environment variable CI is "true" (in any letter case) or "1".
bool RunningUnderCi();

// In place of GTEST_SKIP() for a missing package, streamed the same way:
// `if (missing) VORN_MISSING_PACKAGE() << path << " is not installed";`
#define VORN_MISSING_PACKAGE()                                                          \
  return GTEST_MESSAGE_(RunningUnderCi() ? "Failed: missing under CI=true" : "Skipped", \
                        RunningUnderCi() ? ::testing::TestPartResult::kFatalFailure     \
                                         : ::testing::TestPartResult::kSkip)
