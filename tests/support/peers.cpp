// Whether the tests run under CI, where every package the tests use must be installed, and
// where the peers and Freedoom are found.
#include "tests/support/peers.h"

#include <gtest/gtest.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

bool RunningUnderCi() {
  static const bool underCi = [] {
    const char* ci = getenv("CI");
    return ci != nullptr && *ci != '\0' && strcmp(ci, "0") != 0 && strcasecmp(ci, "false") != 0;
  }();
  return underCi;
}

std::string MissingPackage(const std::string& what) {
  if (RunningUnderCi()) {
    [&what] { FAIL() << what << ": under CI every package the tests use must be installed"; }();
  }
  return what;
}

std::string FreedoomIwad(const std::string& name) {
  std::string path = std::string(FREEDOOM_DIR) + "/" + name;
  return access(path.c_str(), R_OK) == 0 ? path : "";
}

std::string FindDeutex() {
  for (const char* path : {"/usr/games/deutex", "/usr/bin/deutex", "/usr/local/bin/deutex"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return {};
}
