// Timed harness for the WAD layer, run against peers in the same run: start-up with
// freedoom2.wad and a patch WAD, MASTER to a file and QUIT against `deutex -wadir` of the
// same WAD, and BUILD of a new main WAD against `cp` of the same file. Prints medians and
// the ratios; also the start-up alone, to show what BUILD itself costs, and the start-up with
// the backend a user gets by default (the window's, whose libraries wait for the first E).
// Usage: wad_bench [runs [vorn]] (another vorn binary, say an older build, to compare).
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "wad/endian.h"
#include "bench/support/timing.h"

// Builds a small patch WAD and a few command scripts in a fresh temporary folder, then times whole
// child processes that read those scripts as standard input. The main loop runs five commands in
// turn per round and collects one series of times for each, from which medians and ratios are
// printed. The current directory is shared state: the folder must be entered before the scripts
// are written, because the commands and redirections name their files relative to it. A child that
// cannot start or that fails ends the benchmark, so its time never enters a median.
extern char** environ;

namespace {

const std::string kGameWad = std::string(FREEDOOM_DIR) + "/freedoom2.wad";

struct Lump {
  std::string name;
  std::vector<uint8_t> data;
};

// A file that cannot be opened and one that is read short both give an empty vector.
std::vector<uint8_t> ReadWhole(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  fseek(file, 0, SEEK_END);
  bytes.resize(static_cast<size_t>(ftell(file)));
  rewind(file);
  if (fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
  fclose(file);
  return bytes;
}

void WriteWad(const std::string& path, const std::vector<Lump>& lumps) {
  std::vector<uint8_t> out = {'P', 'W', 'A', 'D', 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> directory;
  for (const Lump& lump : lumps) {
    uint8_t record[16] = {};
    // The offset is taken before the data is appended, so the first lump with data starts at 12,
    // right after the header. An empty lump, such as a level marker, gets offset 0.
    WriteLE32(record, lump.data.empty() ? 0 : static_cast<int32_t>(out.size()));
    WriteLE32(record + 4, static_cast<int32_t>(lump.data.size()));
    // Names are cut at 8 bytes; shorter ones keep the zeros of `record` as padding.
    memcpy(record + 8, lump.name.data(), std::min<size_t>(lump.name.size(), 8));
    directory.insert(directory.end(), record, record + 16);
    out.insert(out.end(), lump.data.begin(), lump.data.end());
  }
  // The count and the directory's offset can be filled in only now: with all lump data in place,
  // `out.size()` is where the directory will begin.
  WriteLE32(&out[4], static_cast<int32_t>(lumps.size()));
  WriteLE32(&out[8], static_cast<int32_t>(out.size()));
  out.insert(out.end(), directory.begin(), directory.end());
  FILE* file = fopen(path.c_str(), "wb");
  fwrite(out.data(), 1, out.size(), file);
  fclose(file);
}

// A level patch as a mapper would load it: MAP01 with all its parts, plus two new lumps.
void MakeLevelPatch(const std::string& path) {
  std::vector<uint8_t> game = ReadWhole(kGameWad);
  int32_t count = ReadLE32(&game[4]);
  int32_t directory = ReadLE32(&game[8]);
  std::vector<Lump> lumps;
  // Stops at 11 lumps: the MAP01 marker and the ten entries after it.
  for (int32_t i = 0; i < count && lumps.size() < 11; ++i) {
    const uint8_t* record = &game[directory + 16 * i];
    // A name of exactly 8 characters has no terminating zero in the directory, hence the bounded
    // length.
    std::string name(reinterpret_cast<const char*>(record + 8), strnlen(reinterpret_cast<const char*>(record + 8), 8));
    // Skips entries only until MAP01 is found; from then on `lumps` is not empty and each
    // following entry is taken, whatever its name.
    if (lumps.empty() && name != "MAP01") continue;
    int32_t offset = ReadLE32(record);
    int32_t size = ReadLE32(record + 4);
    lumps.push_back({name, std::vector<uint8_t>(game.begin() + offset, game.begin() + offset + size)});
  }
  lumps.push_back({"DEMO1", std::vector<uint8_t>(5000, 1)});
  lumps.push_back({"NEWLUMP", std::vector<uint8_t>(300, 2)});
  WriteWad(path, lumps);
}

// Runs a program with standard input and output from and to files; the wall time in ms.
double TimedRun(const std::vector<std::string>& command, const std::string& input,
                const std::string& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Opened without O_CREAT, so the input file must exist before the call, even for a program that
  // needs no input.
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  // The pointers refer to the strings in `command`, which outlives the child's start.
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t child;
  // posix_spawn does not search PATH, so the first word must be a path to the program. Passing
  // `environ` hands the child the VORN_BACKEND set in main.
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    fprintf(stderr, "cannot run %s\n", argv[0]);
    exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "%s ended with status %d\n", argv[0], status);
    exit(1);
  }
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// TimedRun without VORN_BACKEND, so that the program picks its backend as for a user.
double TimedRunDefaultBackend(const std::vector<std::string>& command, const std::string& input,
                              const std::string& output) {
  unsetenv("VORN_BACKEND");
  double ms = TimedRun(command, input, output);
  setenv("VORN_BACKEND", "headless", 1);
  return ms;
}

// The ratio is ours over the peer's: medians of 30 ms and 20 ms print 1.50, so above 1 means
// slower than the peer.
void Report(const char* what, const char* ours, const std::vector<double>& oursMs,
            const char* peer, const std::vector<double>& peerMs) {
  double a = Median(oursMs);
  double b = Median(peerMs);
  printf("%s\n  %-28s median %8.2f ms\n  %-28s median %8.2f ms\n  ratio %.2f\n", what, ours, a,
         peer, b, a / b);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? atoi(argv[1]) : 31;
  const std::string vorn = argc > 2 ? argv[2] : VORN_BINARY;
  if (access(kGameWad.c_str(), R_OK) != 0 || access(DEUTEX_PROGRAM, X_OK) != 0) {
    fprintf(stderr, "needs %s (freedoom) and deutex\n", kGameWad.c_str());
    return 1;
  }
  char pattern[] = "/tmp/vorn-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) return 1;
  setenv("VORN_BACKEND", "headless", 1);
  std::filesystem::create_directory("iwad");
  std::filesystem::create_symlink(kGameWad, "iwad/doom2.wad");  // deutex needs the game's IWAD
  MakeLevelPatch("PATCH.WAD");
  FILE* script = fopen("master.in", "w");
  fputs("M OUT.TXT\nQ\n", script);
  fclose(script);
  script = fopen("quit.in", "w");
  fputs("Q\n", script);
  fclose(script);
  script = fopen("build.in", "w");
  fputs("B NEW.WAD\nQ\n", script);
  fclose(script);
  fclose(fopen("empty.in", "w"));

  const std::vector<std::string> vornMaster = {vorn, "-w", kGameWad, "-gd", "doom2",
                                               "-pw", "PATCH.WAD"};
  const std::vector<std::string> deutexList = {DEUTEX_PROGRAM, "-doom", "iwad", "-wadir", kGameWad};
  const std::vector<std::string> vornBuild = {vorn, "-w", kGameWad, "-gd", "doom2"};
  const std::vector<std::string> copy = {"/bin/cp", kGameWad, "COPY.WAD"};

  std::vector<double> master, deutex, build, cp, quit, masterDefault;
  for (int run = -1; run < runs; ++run) {  // run -1 warms the caches and is not counted
    double a = TimedRun(vornMaster, "master.in", "vorn.out");
    double b = TimedRun(deutexList, "empty.in", "deutex.out");
    unlink("NEW.WAD");
    unlink("COPY.WAD");
    double c = TimedRun(vornBuild, "build.in", "build.out");
    double d = TimedRun(copy, "empty.in", "cp.out");
    double e = TimedRun(vornBuild, "quit.in", "quit.out");
    double f = TimedRunDefaultBackend(vornMaster, "master.in", "vorn.out");
    if (run < 0) continue;
    masterDefault.push_back(f);
    quit.push_back(e);
    master.push_back(a);
    deutex.push_back(b);
    build.push_back(c);
    cp.push_back(d);
  }
  struct stat built, copied;
  if (stat("NEW.WAD", &built) != 0 || stat("COPY.WAD", &copied) != 0 || built.st_size < copied.st_size / 2) {
    fprintf(stderr, "BUILD did not write NEW.WAD\n");
    return 1;
  }
  printf("%d runs each, interleaved; wall time of the whole program\n", runs);
  Report("Start-up with freedoom2.wad + PATCH.WAD, MASTER to a file, QUIT", "vorn", master,
         "deutex -wadir freedoom2.wad", deutex);
  Report("The same start-up with the default backend (no VORN_BACKEND)", "vorn", masterDefault,
         "deutex -wadir freedoom2.wad", deutex);
  Report("BUILD of a new main WAD from freedoom2.wad", "vorn (start-up + BUILD + QUIT)", build,
         "cp freedoom2.wad", cp);
  // The same start-up without a command, to tell the copy from the cost of starting.
  double startUp = Median(quit);
  printf("  vorn start-up + QUIT alone     median %8.2f ms\n", startUp);
  printf("  BUILD beyond start-up          median %8.2f ms, ratio to cp %.2f\n",
         Median(build) - startUp, (Median(build) - startUp) / Median(cp));
  std::filesystem::current_path("/tmp");
  std::filesystem::remove_all(pattern);
  return 0;
}
