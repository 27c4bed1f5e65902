// The REJECT built from lines of sight on every level of both Freedoom IWADs: Sectors, the
// pairs marked (and their share of all pairs), and the build time, the median of a few runs.
//   reject_bench [--repeat N] [LEVEL]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/timing.h"
#include "nodes/blockmap.h"
#include "tests/builder/levels.h"

int main(int argc, char** argv) {
  int repeat = 3;
  const char* only = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc) repeat = std::atoi(argv[++i]);
    else only = argv[i];
  }
  std::printf("%-14s %-6s %7s %12s %8s %10s\n", "wad", "level", "sectors", "pairs marked", "share", "build ms");
  for (const char* file : {"freedoom1.wad", "freedoom2.wad"}) {
    const std::string path = std::string(FREEDOOM_DIR) + "/" + file;
    for (const std::string& name : WadLevelNames(path)) {
      if (only != nullptr && name != only) continue;
      ReadWadLevel(path, name);
      RejectResult result;
      std::vector<double> times;
      for (int run = 0; run < repeat; ++run) times.push_back(TimeMs([&] { result = BuildSightReject(levelData); }));
      const double sectors = levelData.sectorCount();
      std::printf("%-14s %-6s %7d %12lld %7.1f%% %10.1f%s\n", file, name.c_str(), levelData.sectorCount(),
                  static_cast<long long>(result.rejectedPairs), 100.0 * result.rejectedPairs / (sectors * sectors),
                  Median(times), result.complete ? "" : "  (search cut short)");
    }
  }
  return 0;
}
