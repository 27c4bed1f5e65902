// The installer of the packages: running VORN (tools/run-vorn.sh) installs what building and
// running need and not the tests' and the fuzzers' toolchain, which the test command adds.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

namespace {

// Runs the installer with --list for one mode and takes each output line as a package name. A
// non-zero exit fails the test but does not stop it, so the caller may go on with an empty or
// partial list.
std::vector<std::string> Listed(const std::string& mode) {
  RunResult run = RunProgram("/bin/sh", {std::string(VORN_TEST_SOURCE_DIR) + "/../tools/install-deps.sh", "--list", mode},
                             "", ".");
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  std::vector<std::string> packages;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) packages.push_back(line);
  return packages;
}

// Compares whole names, so "clang" is not found merely because "libclang-rt-14-dev" is listed.
bool Has(const std::vector<std::string>& packages, const std::string& name) {
  return std::find(packages.begin(), packages.end(), name) != packages.end();
}

TEST(InstallDeps, RunningInstallsOnlyWhatBuildingAndRunningNeed) {
  const std::vector<std::string> run = Listed("run"), test = Listed("test");
  for (const char* needed : {"build-essential", "cmake", "pkg-config", "zlib1g-dev", "libsdl2-dev", "freedoom"}) {
    EXPECT_TRUE(Has(run, needed)) << needed;
    EXPECT_TRUE(Has(test, needed)) << needed;
  }
  // Checked in both lists: absence from the run list alone would also hold for a misspelt name.
  for (const char* testing : {"clang", "libclang-rt-14-dev", "libgtest-dev", "libbenchmark-dev", "xvfb", "xdotool",
                              "deutex", "zdbsp", "chocolate-doom"}) {
    EXPECT_FALSE(Has(run, testing)) << testing;
    EXPECT_TRUE(Has(test, testing)) << testing;
  }
  // Reads the script's text without running it, tying the "run" mode checked above to the one
  // run-vorn.sh names.
  EXPECT_NE(ReadFileText(std::string(VORN_TEST_SOURCE_DIR) + "/../tools/run-vorn.sh").find("install-deps.sh run"),
            std::string::npos);
}

}  // namespace
