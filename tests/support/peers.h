// Tests that need a program or data from Debian's packages (Freedoom's IWADs, deutex, xvfb,
// strace, binutils, python3-omg, dpkg-dev, groff) are skipped when it is missing, except under
// CI: the README's test command installs them there, so a missing one is a broken set-up and
// fails the run.
#pragma once

#include <string>

// True when the tests run under CI: the environment variable CI is set to anything but
// "", "0" or "false" (in any letter case). Read once, at the first call.
bool RunningUnderCi();

// The message for a test whose package is missing, to be streamed into the GTEST_SKIP() that
// ends the test (or its SetUp) where the package is looked for:
//   if (wad.empty()) GTEST_SKIP() << MissingPackage("freedoom2.wad is missing (package freedoom)");
// Under CI it first records a fatal failure, so that the test fails instead of skipping.
std::string MissingPackage(const std::string& what);

// The path of a Freedoom IWAD ("freedoom2.wad") that can be read, or "" when it is missing.
std::string FreedoomIwad(const std::string& name);
// The path of the deutex program, or "" when it is not installed.
std::string FindDeutex();
// The program that runs another under a virtual X display (Debian package xvfb).
inline constexpr const char* kXvfbRun = "/usr/bin/xvfb-run";
