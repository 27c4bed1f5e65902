// vornbsp: VORN's node, REJECT and BLOCKMAP builder from the command line. Each level is
// read as the editor reads it and written through the editor's save with a rebuild; the
// editor's level checks can run on it first.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/load.h"
#include "frame/fatal.h"
#include "frame/printable.h"
#include "frame/settings.h"
#include "gamedef/engine.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "formats/save.h"
#include "level/store.h"
#include "level/texturenames.h"
#include "platform/files.h"
#include "wad/gamecheck.h"
#include "wad/settings.h"
#include "tools/vornbsp_check.h"
#include "tools/vornbsp_workers.h"
#include "wad/wad.h"

namespace {

// Exit codes besides 0 (all written).
constexpr int kExitRefused = 1;  // a level passes a limit of its format, or a check found an error
constexpr int kExitUsage = 2;    // the command line is wrong
constexpr int kExitBroken = 5;   // FatalError's code: broken WAD files or levels, a failed write
// The most threads --threads may ask for.
constexpr int kMostThreads = 256;

const char kUsage[] =
    "Usage: vornbsp --main MAIN.WAD [--file PWAD]... [--gamedef NAME] [--splitfactor N]\n"
    "               [--threads N] [--nodeformat FORMAT] [--reject MODE] [--blockmap LAYOUT]\n"
    "               [--check] [--out DIR] [LEVEL]...\n"
    "Rebuilds the NODES, SEGS, SSECTORS, REJECT and BLOCKMAP of each LEVEL (every level of\n"
    "the WAD files when none is named) and writes it as the patch WAD DIR/LEVEL.WAD, exactly\n"
    "as the editor saves a level after a rebuild; with --check, checks each level first.\n"
    "  --main MAIN.WAD    the main WAD (IWAD)\n"
    "  --file PWAD        a patch WAD merged over it; may be given more than once\n"
    "  --gamedef NAME     the game definition: doom (the default), doom2, boom, boom2, mbf,\n"
    "                     mbf2, mbf21, mbf21-2 or a file; a main WAD of MAPxx levels alone\n"
    "                     is read with doom2\n"
    "  --splitfactor N    the weight of a cut seg when choosing partitions (default 8)\n"
    "  --threads N        threads in all: up to N levels built at once and N shared among\n"
    "                     their builders (default 0: two levels at once on two processors or\n"
    "                     more, each builder one thread per 500 segs, at most 4, in its share)\n"
    "  --nodeformat FORMAT  vanilla (the game's limits), limitless (up to 65535 segs and\n"
    "                     vertices, for the Boom family), extended (XNOD), compressed (ZNOD)\n"
    "                     or auto (the first of vanilla, limitless and extended the level\n"
    "                     fits); default: the game definition's, else vanilla\n"
    "  --reject MODE      zero (all clear, the default), build (from the lines of sight) or\n"
    "                     keep (the level's own when its size still fits)\n"
    "  --blockmap LAYOUT  plain (a list for every block) or shared (identical lists stored\n"
    "                     once); default: the game definition's, else plain\n"
    "  --check            run the editor's level checks and print one line per finding,\n"
    "                     \"LEVEL: Kind N: text\"; without --out nothing is written\n"
    "  --out DIR          the folder for the written files (made when missing)\n"
    "  --help             this text\n"
    "One line per level written, and per finding of --check, goes to standard output; every\n"
    "error, warning, notice and loading message goes to the error output.\n"
    "Exit codes: 0 all levels written (and no check found an error), 1 a level was refused\n"
    "for passing a limit of its format or a check found an error, 2 a wrong command line, 5\n"
    "an error in the WAD files, a level that could not be read (the others are still\n"
    "written) or a file that could not be written.\n";

struct Arguments {
  std::string mainWad;
  std::vector<std::string> patchWads;
  std::string gamedef = "doom";
  bool gamedefGiven = false;
  int splitfactor = 8;
  int threads = 0;
  std::string outFolder;
  std::vector<std::string> levels;
  std::string nodeFormat;  // empty: the game definition's
  std::string reject = "zero";
  std::string blockmap;    // empty: the game definition's
  bool check = false;
  bool help = false;
};

[[noreturn]] void UsageError(const std::string& message) {
  fprintf(stderr, "vornbsp: %s\nTry \"vornbsp --help\".\n", PrintableMessage(message).c_str());
  exit(kExitUsage);
}

bool ParseInt16(const char* text, int& value) {
  char* end = nullptr;
  errno = 0;
  long number = strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || number < -32768 || number > 32767) return false;
  value = static_cast<int>(number);
  return true;
}

Arguments ParseArguments(int argc, char** argv) {
  Arguments arguments;
  bool haveMain = false;
  bool haveOut = false;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) UsageError("option " + word + " needs a value");
      return argv[++i];
    };
    if (word == "--help" || word == "-h" || word == "-?") {
      arguments.help = true;
    } else if (word == "--main") {
      arguments.mainWad = value();
      haveMain = true;
    } else if (word == "--file") {
      arguments.patchWads.push_back(value());
    } else if (word == "--gamedef") {
      arguments.gamedef = value();
      arguments.gamedefGiven = true;
    } else if (word == "--splitfactor") {
      const char* text = value();
      if (!ParseInt16(text, arguments.splitfactor)) {
        UsageError(std::string("--splitfactor needs a whole number from -32768 to 32767, not \"") + text + "\"");
      }
    } else if (word == "--threads") {
      const char* text = value();
      if (!ParseInt16(text, arguments.threads) || arguments.threads < 0 || arguments.threads > kMostThreads) {
        UsageError("--threads needs a whole number from 0 to " + std::to_string(kMostThreads) + ", not \"" +
                   text + "\"");
      }
    } else if (word == "--nodeformat") {
      arguments.nodeFormat = value();
      NodeFormat format;
      if (!ParseNodeFormat(arguments.nodeFormat, format)) {
        UsageError("--nodeformat needs vanilla, limitless, extended, compressed or auto, not \"" + arguments.nodeFormat +
                   "\"");
      }
    } else if (word == "--reject") {
      arguments.reject = value();
      RejectMode mode;
      if (!ParseRejectMode(arguments.reject, mode)) {
        UsageError("--reject needs zero, build or keep, not \"" + arguments.reject + "\"");
      }
    } else if (word == "--blockmap") {
      arguments.blockmap = value();
      if (strcasecmp(arguments.blockmap.c_str(), "plain") != 0 && strcasecmp(arguments.blockmap.c_str(), "shared") != 0) {
        UsageError("--blockmap needs plain or shared, not \"" + arguments.blockmap + "\"");
      }
    } else if (word == "--check") {
      arguments.check = true;
    } else if (word == "--out") {
      arguments.outFolder = value();
      haveOut = true;
    } else if (!word.empty() && word[0] == '-') {
      UsageError("unknown option \"" + word + "\"");
    } else {
      for (char& c : word) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
      if (word.empty() || word.size() > 8) UsageError("\"" + std::string(argv[i]) + "\" is no level name");
      arguments.levels.push_back(word);
    }
  }
  if (arguments.help) return arguments;
  if (!haveMain || arguments.mainWad.empty()) UsageError("--main MAIN.WAD is missing");
  if (haveOut && arguments.outFolder.empty()) UsageError("--out needs a folder");
  if (!haveOut && !arguments.check) UsageError("--out DIR is missing");
  return arguments;
}

// The levels to build: those named, each checked, or every level of the master directory.
std::vector<std::string> ChooseLevels(const Arguments& arguments) {
  std::vector<std::string> levels;
  if (!arguments.levels.empty()) {
    for (const std::string& name : arguments.levels) {
      if (FindEntry(0, name.c_str()) == kNoEntry) FatalError("level %s not found in the WAD files", name.c_str());
      if (!IsLevelName(name.c_str())) {
        FatalError("\"%s\" is not a level of the game definition \"%s\"", name.c_str(),
                   arguments.gamedef.c_str());
      }
      levels.push_back(name);
    }
    return levels;
  }
  for (const DirEntry& entry : wads.masterDir) {
    if (!IsLevelName(entry.name)) continue;
    std::string name = EntryNameText(entry.name);
    bool seen = false;
    for (const std::string& level : levels) seen = seen || level == name;
    if (!seen) levels.push_back(name);
  }
  if (levels.empty()) {
    FatalError("no level of the game definition \"%s\" in the WAD files", arguments.gamedef.c_str());
  }
  return levels;
}

// Makes the folder when it is missing; each output must not replace a WAD being read.
std::vector<std::string> OutputPaths(const std::string& folder, const std::vector<std::string>& levels) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder)) FatalError("cannot make the folder \"%s\"", folder.c_str());
  std::vector<std::string> paths;
  for (const std::string& level : levels) {
    std::string path = folder + (folder.back() == '/' ? "" : "/") + level + ".WAD";
    if (OpenWadReplacedBy(path) != nullptr) {
      FatalError("\"%s\" is one of the WAD files being read; choose another output folder", path.c_str());
    }
    paths.push_back(path);
  }
  return paths;
}

// What building one level prints, in the order it prints it, and what it means for the
// exit code: built aside (in a worker process) and printed in the levels' order.
struct LevelReport {
  // Pieces of text, each its stream ('o' standard output, 'e' the error output), its length
  // in four bytes and its bytes.
  std::string pieces;
  bool refused = false;  // a limit of its format, or a check found an error
  bool broken = false;   // it could not be read
  bool stop = false;     // its file could not be written: the run ends with it
};

void Say(LevelReport& report, char stream, const char* format, ...) __attribute__((format(printf, 3, 4)));
void Say(LevelReport& report, char stream, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  char* text = nullptr;
  const int length = vasprintf(&text, format, arguments);
  va_end(arguments);
  if (length < 0) return;
  const uint32_t size = static_cast<uint32_t>(length);
  report.pieces += stream;
  report.pieces.append(reinterpret_cast<const char*>(&size), sizeof(size));
  report.pieces.append(text, size);
  free(text);
}

// The report as bytes, for a worker's pipe, and back.
std::string ReportBytes(const LevelReport& report) {
  std::string bytes;
  bytes += static_cast<char>((report.refused ? 1 : 0) | (report.broken ? 2 : 0) | (report.stop ? 4 : 0));
  return bytes + report.pieces;
}

LevelReport ReportFromBytes(const std::string& bytes) {
  LevelReport report;
  if (bytes.empty()) return report;
  report.refused = (bytes[0] & 1) != 0;
  report.broken = (bytes[0] & 2) != 0;
  report.stop = (bytes[0] & 4) != 0;
  report.pieces = bytes.substr(1);
  return report;
}

void PrintReport(const LevelReport& report) {
  const std::string& pieces = report.pieces;
  for (size_t at = 0; at + 1 + sizeof(uint32_t) <= pieces.size();) {
    FILE* stream = pieces[at] == 'o' ? stdout : stderr;
    uint32_t size = 0;
    memcpy(&size, pieces.data() + at + 1, sizeof(size));
    at += 1 + sizeof(size);
    size = static_cast<uint32_t>(std::min<size_t>(size, pieces.size() - at));
    fwrite(pieces.data() + at, 1, size, stream);
    fflush(stream);
    at += size;
  }
}

// The level's line of results on standard output; its warnings on the error output.
void SayLevelLine(LevelReport& report, const std::string& level, const SaveResult& result, double seconds) {
  Say(report, 'o', "%s: %d segs, %d sub-sectors, %d nodes, %d vertices, REJECT %d bytes, BLOCKMAP %d bytes, %.3f s",
      level.c_str(), result.segs, result.ssectors, result.nodes, result.vertices, result.sizes[kRejectPart],
      result.sizes[kBlockmapPart], seconds);
  if (result.blockmapShared && !result.needsRaisedLimits) Say(report, 'o', "; BLOCKMAP lists shared");
  if (result.nodeFormat != NodeFormat::Vanilla) Say(report, 'o', "; %s nodes", NodeFormatName(result.nodeFormat));
  if (result.rejectedPairs > 0) {
    Say(report, 'o', "; REJECT marks %lld pairs", static_cast<long long>(result.rejectedPairs));
  }
  if (result.rejectKept) Say(report, 'o', "; REJECT kept");
  Say(report, 'o', "\n");
  if (result.noNode) Say(report, 'e', "vornbsp: %s: warning: no node (the level is one convex sub-sector)\n", level.c_str());
  if (result.needsRaisedLimits) {
    Say(report, 'e',
        "vornbsp: %s: warning: BLOCKMAP lists past word 32767, the level needs an engine without the "
        "original limits\n",
        level.c_str());
  }
}

// While the game definition and the WAD files are read, what they print goes to the error
// output: standard output carries the levels' lines alone.
struct LoadingMessagesToErrors {
  int standardOutput = -1;
  LoadingMessagesToErrors() {
    fflush(stdout);
    standardOutput = dup(STDOUT_FILENO);
    if (standardOutput >= 0) dup2(STDERR_FILENO, STDOUT_FILENO);
  }
  ~LoadingMessagesToErrors() {
    fflush(stdout);
    if (standardOutput < 0) return;
    dup2(standardOutput, STDOUT_FILENO);
    close(standardOutput);
  }
  LoadingMessagesToErrors(const LoadingMessagesToErrors&) = delete;
  LoadingMessagesToErrors& operator=(const LoadingMessagesToErrors&) = delete;
};

void LoadWads(Arguments& arguments) {
  LoadingMessagesToErrors toErrors;
  // The builder needs the level names and the engine's defaults alone; the checks need the
  // texture lists and the rest too.
  static const std::vector<std::string> kBuilderSections = {"[wad]", "[levels]", "[engine]"};
  if (arguments.check) {
    ReadGameDef(arguments.gamedef);
  } else {
    ReadGameDefSections(arguments.gamedef, kBuilderSections);
  }
  if (gameDef.levelNames.empty()) {
    FatalError("game definition \"%s\" not found, or it names no levels", arguments.gamedef.c_str());
  }
  LoadMainWad(arguments.mainWad);
  if (ChooseGameForMainWad(arguments.gamedefGiven)) arguments.gamedef = wadSettings.gamedef;
  for (const std::string& name : arguments.patchWads) {
    // The editor skips a missing patch WAD with a warning; a script wants to know.
    if (!FileExists(name)) FatalError("error opening \"%s\"", name.c_str());
    LoadPatchWad(name);
  }
}

// What the save's callbacks print into: the level's report and its name.
struct SaveContext {
  LevelReport* report = nullptr;
  std::string level;
};

// A notice on the error output: the level is written in a format that some engines cannot
// load.
void SayNotice(void* context, const std::string& text) {
  SaveContext& save = *static_cast<SaveContext*>(context);
  Say(*save.report, 'e', "vornbsp: %s: notice: %s\n", save.level.c_str(), text.c_str());
}

// A refused level's line on the error output.
void SayRefusal(void* context, const std::string& why) {
  SaveContext& save = *static_cast<SaveContext*>(context);
  Say(*save.report, 'e', "vornbsp: %s not written: %s\n", save.level.c_str(), why.c_str());
}

// The reason a system call gave, when the error came from one.
std::string Reason(const CaughtFatal& failure) {
  if (failure.systemError == 0) return failure.message;
  return failure.message + ": " + strerror(failure.systemError);
}

// What every level of the run is built with.
struct LevelRun {
  const Arguments& arguments;
  SaveOptions& options;
  const std::vector<std::string>& levels;
  const std::vector<std::string>& paths;  // empty when nothing is written
};

// Reads, checks and writes level `i` of the run, with what it prints in its report.
LevelReport BuildLevel(const LevelRun& run, size_t i) {
  LevelReport report;
  const std::string& level = run.levels[i];
  const bool build = !run.paths.empty();
  auto start = std::chrono::steady_clock::now();
  // A level that cannot be read is built aside and leaves the store and the WAD files as
  // they were, so the other levels are still written.
  CaughtFatal loadFailure = RunCatchingFatal([&level] {
    FreeLevel();
    currentLevelName = level;
    LoadLevel();
  });
  if (loadFailure.failed) {
    Say(report, 'e', "vornbsp: %s not %s: %s\n", level.c_str(), build ? "written" : "checked", loadFailure.message.c_str());
    report.broken = true;
    return report;
  }
  if (run.arguments.check) {
    char* text = nullptr;
    size_t size = 0;
    FILE* findings = open_memstream(&text, &size);
    const CheckCounts counts = CheckLevel(level, findings != nullptr ? findings : stdout);
    if (findings != nullptr) {
      fclose(findings);
      Say(report, 'o', "%s", text);
      free(text);
    }
    report.refused = counts.errors > 0;
  }
  if (!build) return report;
  MarkMapChanged(levelData);
  // A file that cannot be written (a full disk) ends the run at once: the next ones would
  // fail the same way. The unfinished file is removed as the save unwinds.
  SaveContext context{&report, level};
  run.options.callbacks.context = &context;
  SaveResult result;
  errno = 0;
  CaughtFatal saveFailure = RunCatchingFatal([&] { result = SaveLevel(run.paths[i], run.options); });
  run.options.callbacks.context = nullptr;
  if (!saveFailure.failed && result.failed) saveFailure = CaughtFatal{true, result.failure, result.systemError};
  if (saveFailure.failed) {
    Say(report, 'e', "vornbsp: cannot write \"%s\": %s\n", run.paths[i].c_str(), Reason(saveFailure).c_str());
    report.stop = true;
    return report;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!result.saved) {
    report.refused = true;
    return report;
  }
  SayLevelLine(report, level, result, seconds);
  return report;
}

// How the run shares the processors: levels built at once in worker processes, and the
// threads and processors each level's build may take.
struct Sharing {
  int workers = 1;
  int threadsPerLevel = 0;     // 0: the builder chooses
  int processorsPerLevel = 0;  // 0: all of this process's
};

// Levels built at once at most unless --threads asks for more: each level in the making
// holds its own memory (a few megabytes for Freedoom's largest), and two at once already
// halve the time of a whole WAD while the run's memory stays near one level's.
constexpr int kMostWorkers = 2;

// --threads 0 builds up to kMostWorkers levels at once when there are processors for them,
// each builder choosing its threads within its share; --threads N puts N threads in all
// to work, as many levels at once and the rest shared among their builders.
Sharing ShareProcessors(int threads, int levels) {
  Sharing sharing;
  const int processors = threads > 0 ? threads : AvailableProcessors();
  sharing.workers = std::max(1, std::min({processors, threads > 0 ? threads : kMostWorkers, levels}));
  const int share = std::max(1, processors / sharing.workers);
  if (threads > 0) {
    sharing.threadsPerLevel = share;
  } else if (sharing.workers > 1) {
    sharing.processorsPerLevel = share;
  }
  return sharing;
}

// The levels' numbers in the order the workers take them: the most LineDef bytes first,
// so that the longest builds do not come last.
std::vector<int> LongestFirst(const std::vector<std::string>& levels) {
  std::vector<int64_t> weights;
  for (const std::string& level : levels) {
    const DirIndex marker = FindEntry(0, level.c_str());
    const DirIndex lines = marker == kNoEntry ? kNoEntry : FindLevelPartEntry(marker, "LINEDEFS");
    weights.push_back(lines == kNoEntry ? 0 : wads.masterDir[static_cast<size_t>(lines)].size);
  }
  std::vector<int> order(levels.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&weights](int a, int b) { return weights[a] > weights[b]; });
  return order;
}

}  // namespace

int main(int argc, char** argv) {
  InstallPlatformFailureHandler();
  Arguments arguments = ParseArguments(argc, argv);
  if (arguments.help) {
    fputs(kUsage, stdout);
    return 0;
  }
  SetFatalMessageStream(stderr);
  RegisterFatalCleanup(CleanupStage::Data, FreeLevel);
  RegisterFatalCleanup(CleanupStage::Data, CloseAllWads);
  RegisterFatalCleanup(CleanupStage::Data, DiscardAllOutputFiles);
  // A command-line tool makes no sound, not even for a fatal error.
  frameSettings.quiet = 1;
  frameSettings.quieter = 1;

  LoadWads(arguments);
  // Every input is still open here, also a patch WAD whose entries all came again later.
  std::vector<std::string> levels = ChooseLevels(arguments);
  const bool build = !arguments.outFolder.empty();
  std::vector<std::string> paths = build ? OutputPaths(arguments.outFolder, levels) : std::vector<std::string>{};
  DropUnreferencedWads();
  if (arguments.check) {
    LoadingMessagesToErrors toErrors;
    LoadWallTextureNames();
    LoadFlatNames();
  }

  // The editor's save with a rebuild, without its screens, its question or the reload; a
  // refusal and a notice are printed.
  SaveOptions options;
  options.reload = false;
  options.rebuild = true;
  options.nodes.splitfactor = arguments.splitfactor;
  const std::string& format = arguments.nodeFormat.empty() ? DefinitionNodeFormat() : arguments.nodeFormat;
  if (!ParseNodeFormat(format, options.nodes.format)) options.nodes.format = NodeFormat::Vanilla;
  ParseRejectMode(arguments.reject, options.reject);
  const std::string& layout = arguments.blockmap.empty() ? DefinitionBlockmap() : arguments.blockmap;
  options.shareBlockLists = strcasecmp(layout.c_str(), "shared") == 0;
  options.callbacks.refused = SayRefusal;
  options.callbacks.notice = SayNotice;

  LevelRun run{arguments, options, levels, paths};
  const Sharing sharing = ShareProcessors(arguments.threads, static_cast<int>(levels.size()));
  options.nodes.threads = sharing.threadsPerLevel;
  options.nodes.processors = sharing.processorsPerLevel;
  int status = 0;
  auto deliver = [&](int i, const std::string* bytes) {
    LevelReport report;
    if (bytes != nullptr) {
      report = ReportFromBytes(*bytes);
    } else {
      Say(report, 'e', "vornbsp: %s not %s: the process building it stopped\n", levels[static_cast<size_t>(i)].c_str(),
          build ? "written" : "checked");
      report.broken = true;
    }
    PrintReport(report);
    if (report.stop) {
      status = kExitBroken;
      return false;
    }
    if (report.broken) status = kExitBroken;
    if (report.refused && status == 0) status = kExitRefused;
    return true;
  };
  WorkerJobs jobs;
  jobs.count = static_cast<int>(levels.size());
  jobs.order = LongestFirst(levels);
  jobs.workers = sharing.workers;
  jobs.run = [&run](int i) { return ReportBytes(BuildLevel(run, static_cast<size_t>(i))); };
  jobs.deliver = deliver;
  if (!RunInWorkers(jobs)) {
    for (size_t i = 0; i < levels.size(); ++i) {
      const std::string bytes = ReportBytes(BuildLevel(run, i));
      if (!deliver(static_cast<int>(i), &bytes)) break;
    }
  }
  FreeLevel();
  CloseAllWads();
  return status;
}
