// The program `vorn`.
#include <new>

#include "app/startup.h"
#include "frame/fatal.h"

int main(int argc, char** argv) {
  // What the out-of-memory handler did not see (a failure once its reserve is spent) ends
  // through the same fatal path.
  try {
    return RunVorn(argc, argv);
  } catch (const std::bad_alloc&) {
    FatalError("out of memory");
  }
}
