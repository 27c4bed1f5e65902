// Rebuilding the nodes, REJECT and BLOCKMAP of every level of both Freedoom IWADs, against
// zdbsp -R -t run on the same levels in the same run; prints medians and ratios. With
// --verify it also checks every level against the literal reference builder.
//   nodes_bench [--repeat N] [--threads N] [--verify] [--vorn-only]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "formats/doom.h"
#include "formats/settings.h"
#include "frame/settings.h"
#include "nodes/blockmap.h"
#include "level/level.h"
#include "nodes/nodes.h"
#include "tests/builder/levels.h"
#include "tests/builder/reference.h"
#include "bench/support/timing.h"

// Loads the levels into memory, writes WADs of the same levels to a temporary folder, then takes
// one of three paths: check against the reference builder, time VORN alone, or time VORN against
// zdbsp. VORN works on the loaded copies in this process, while zdbsp is spawned as a child that
// reads a WAD file. The reader leaves each level in the global levelData, so main copies it out
// before reading the next. Builds take their split factor from saveSettings, which main resets
// beforehand.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct GameLevel {
  std::string name;
  LevelData data;
};

struct Wad {
  std::string file;
  std::vector<GameLevel> levels;
  std::string levelsOnly;  // a PWAD with just its levels, for zdbsp
};

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One level as the saver rebuilds it: nodes and their three entries, REJECT, BLOCKMAP.
size_t RebuildLevel(const LevelData& level, int threads) {
  NodeBuild build;
  BuildStatus status = BuildNodes(level, build, NodeOptions{saveSettings.splitfactor, threads});
  if (!status.ok) {
    std::fprintf(stderr, "build failed: %s\n", status.message.c_str());
    std::exit(1);
  }
  // The byte total goes back to the caller, so the result of every build step is put to use.
  size_t bytes = 0;
  for (int part : {kSegsPart, kSSectorsPart, kNodesPart}) bytes += WriteDoomEntry(level, build, part).size();
  bytes += BuildReject(level).size();
  bytes += BuildBlockmap(level, level.boundMinX, level.boundMaxX, level.boundMinY, level.boundMaxY).bytes.size();
  // WriteDoomEntry needs build, so the tree is freed only after the three entries are written.
  FreeNodeTree(build);
  return bytes;
}

double TimeVorn(const std::vector<const GameLevel*>& levels, int threads) {
  Clock::time_point start = Clock::now();
  size_t bytes = 0;
  for (const GameLevel* level : levels) bytes += RebuildLevel(level->data, threads);
  double seconds = Seconds(start);
  if (bytes == 0) std::fprintf(stderr, "nothing built\n");
  return seconds;
}

// The time covers the whole child process: start-up, reading the WAD, building and writing the
// output. VORN's figure starts from levels already in memory.
double TimeZdbsp(const std::string& wad, const std::string& out) {
  const char* arguments[] = {"zdbsp", "-R", "-t", "-o", out.c_str(), wad.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Clock::time_point start = Clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, "zdbsp", &actions, nullptr, const_cast<char**>(arguments), environ) != 0) {
    std::fprintf(stderr, "cannot run zdbsp\n");
    std::exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  double seconds = Seconds(start);
  posix_spawn_file_actions_destroy(&actions);
  // A zero return from posix_spawnp does not prove that the program ran: a failed exec may show
  // only as exit status 127. This check catches that as well as zdbsp's own errors and death by a
  // signal.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "zdbsp failed on %s\n", wad.c_str());
    std::exit(1);
  }
  return seconds;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The temporary stream closes at the end of this statement, so writing is over before zdbsp is
  // started on the file.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

// Medians of VORN and zdbsp, measured in turns so that both see the same machine.
std::pair<double, double> Compare(const char* what, const std::vector<const GameLevel*>& levels,
                                  const std::string& zdbspWad, const std::string& folder, int repeat,
                                  int threads) {
  // The levels list and zdbspWad must hold the same levels, or the ratio compares different work.
  std::vector<double> vorn, zdbsp;
  for (int i = 0; i < repeat; ++i) {
    vorn.push_back(TimeVorn(levels, threads));
    zdbsp.push_back(TimeZdbsp(zdbspWad, folder + "/zdbsp-out.wad"));
  }
  double v = Median(vorn), z = Median(zdbsp);
  std::printf("%-28s %3zu levels  threads %2d  vorn %8.4f s  zdbsp %8.4f s  ratio %.2f\n", what,
              levels.size(), threads, v, z, v / z);
  return {v, z};
}

void Verify(const std::vector<Wad>& wads) {
  int mismatches = 0;
  for (const Wad& wad : wads) {
    for (const GameLevel& level : wad.levels) {
      // The builders are handed the global levelData, so it is set back to the loaded copy before
      // each build and no change made by one can reach the next.
      levelData = level.data;
      ReferenceResult expected = ReferenceBuild(levelData, saveSettings.splitfactor);
      for (int threads : {1, 0}) {
        levelData = level.data;
        NodeBuild build;
        BuildStatus status = BuildNodes(levelData, build, NodeOptions{saveSettings.splitfactor, threads});
        auto entry = [&](int part) { return WriteDoomEntry(levelData, build, part); };
        // Testing status.ok first makes a failed build a mismatch without writing its entries. A
        // level that differs under both thread settings counts twice.
        bool same = status.ok && entry(kSegsPart) == expected.segs && entry(kSSectorsPart) == expected.ssectors &&
                    entry(kNodesPart) == expected.nodes && entry(kVertexesPart) == expected.vertexes;
        if (!same) ++mismatches;
        std::printf("%s %-6s threads %d: %s (%zu segs)\n", wad.file.c_str(), level.name.c_str(), threads,
                    same ? "identical" : "DIFFERENT", build.segList.size());
      }
    }
  }
  std::printf("%d mismatches\n", mismatches);
}

}  // namespace

int main(int argc, char** argv) {
  int repeat = 5;
  int threads = 0;
  bool verify = false;
  bool vornOnly = false;
  for (int i = 1; i < argc; ++i) {
    // The ++i steps over the option's value; an option given last without its value matches
    // nothing and is ignored.
    if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc) repeat = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc) threads = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--verify")) verify = true;
    else if (!std::strcmp(argv[i], "--vorn-only")) vornOnly = true;
  }
  ResetFrameSettings();
  ResetSaveSettings();
  char pattern[] = "/tmp/vorn-nodes-bench-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern has to be a writable array; afterwards it holds
  // the folder's path.
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string folder = pattern;

  std::vector<Wad> wads;
  // freedoom2.wad has to stay first, because the separate MAP12 comparison takes its levels from
  // wads[0].
  for (const char* file : {"freedoom2.wad", "freedoom1.wad"}) {
    Wad wad;
    wad.file = file;
    std::string path = std::string(FREEDOOM_DIR) + "/" + file;
    std::vector<std::string> names = WadLevelNames(path);
    for (const std::string& name : names) {
      GameLevel level;
      level.name = name;
      ReadWadLevel(path, name);
      level.data = levelData;
      wad.levels.push_back(level);
    }
    wad.levelsOnly = folder + "/levels-" + file;
    WriteBytes(wad.levelsOnly, LevelsOnlyWad(path, names));
    if (std::string(file) == "freedoom2.wad") WriteBytes(folder + "/MAP12.wad", LevelsOnlyWad(path, {"MAP12"}));
    wads.push_back(std::move(wad));
  }
  // --verify wins when --vorn-only is given too.
  if (verify) {
    Verify(wads);
  } else if (vornOnly) {
    // For profiling: every level once per repeat, no peer.
    std::vector<const GameLevel*> all;
    // Pointers into wads stay valid because neither it nor its level lists change after loading.
    for (const Wad& wad : wads) {
      for (const GameLevel& level : wad.levels) all.push_back(&level);
    }
    std::vector<double> times;
    for (int i = 0; i < repeat; ++i) times.push_back(TimeVorn(all, threads == 0 ? 1 : threads));
    std::printf("all levels, threads %d: vorn %.4f s (median of %d, fastest %.4f s)\n", threads == 0 ? 1 : threads,
                Median(times), repeat, *std::min_element(times.begin(), times.end()));
  } else {
    std::vector<int> threadCounts = {threads};
    // A thread count of 0, the default, runs the comparison at 1, 2 and the hardware's thread
    // count; the --vorn-only path treats 0 as 1.
    if (threads == 0) threadCounts = {1, 2, static_cast<int>(std::thread::hardware_concurrency())};
    for (int t : threadCounts) {
      double vornTotal = 0, zdbspTotal = 0;
      for (const Wad& wad : wads) {
        std::vector<const GameLevel*> levels;
        for (const GameLevel& level : wad.levels) levels.push_back(&level);
        auto [v, z] = Compare(wad.file.c_str(), levels, wad.levelsOnly, folder, repeat, t);
        // The totals add the medians of the two WADs: 2 s and 1 s against 4 s and 2 s give 3 / 6,
        // printed as 0.50, and below 1 VORN is faster.
        vornTotal += v;
        zdbspTotal += z;
      }
      std::printf("%-28s             threads %2d  vorn %8.4f s  zdbsp %8.4f s  ratio %.2f\n", "both IWADs", t,
                  vornTotal, zdbspTotal, vornTotal / zdbspTotal);
      std::vector<const GameLevel*> map12;
      for (const GameLevel& level : wads[0].levels) {
        if (level.name == "MAP12") map12.push_back(&level);
      }
      Compare("freedoom2.wad MAP12 alone", map12, folder + "/MAP12.wad", folder, repeat, t);
    }
  }
  std::filesystem::remove_all(folder);
  return 0;
}
