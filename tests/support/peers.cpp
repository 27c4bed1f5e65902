// Whether the tests run under CI, where every package the tests use must be installed.
#include "tests/support/peers.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

bool RunningUnderCi() {
  const char* ci = getenv("CI");
  return ci != nullptr && (strcasecmp(ci, "true") == 0 || strcmp(ci, "1") == 0);
}
