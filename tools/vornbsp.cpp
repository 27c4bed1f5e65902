// vornbsp: VORN's node, REJECT and BLOCKMAP builder from the command line. Each level is
// read as the editor reads it and written through the editor's save with a rebuild; the
// editor's level checks can run on it first.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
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
    "  --gamedef NAME     the game definition (default doom; doom2 for MAPxx levels)\n"
    "  --splitfactor N    the weight of a cut seg when choosing partitions (default 8)\n"
    "  --threads N        threads of the node builder (default 0: one per 500 segs, at most 4)\n"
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

// The level's line of results on standard output; its warnings on the error output.
void PrintLevelLine(const std::string& level, const SaveResult& result, double seconds) {
  printf("%s: %d segs, %d sub-sectors, %d nodes, %d vertices, REJECT %d bytes, BLOCKMAP %d bytes, %.3f s",
         level.c_str(), result.segs, result.ssectors, result.nodes, result.vertices, result.sizes[kRejectPart],
         result.sizes[kBlockmapPart], seconds);
  if (result.blockmapShared && !result.needsRaisedLimits) printf("; BLOCKMAP lists shared");
  if (result.nodeFormat != NodeFormat::Vanilla) printf("; %s nodes", NodeFormatName(result.nodeFormat));
  if (result.rejectedPairs > 0) printf("; REJECT marks %lld pairs", static_cast<long long>(result.rejectedPairs));
  if (result.rejectKept) printf("; REJECT kept");
  printf("\n");
  fflush(stdout);
  if (result.noNode) fprintf(stderr, "vornbsp: %s: warning: no node (the level is one convex sub-sector)\n", level.c_str());
  if (result.needsRaisedLimits) {
    fprintf(stderr,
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

// A notice on the error output: the level is written in a format that some engines cannot
// load; the context is the level's name.
void PrintNotice(void* context, const std::string& text) {
  fprintf(stderr, "vornbsp: %s: notice: %s\n", static_cast<const std::string*>(context)->c_str(), text.c_str());
}

// A refused level's line on the error output; the context is the level's name.
void PrintRefusal(void* context, const std::string& why) {
  fprintf(stderr, "vornbsp: %s not written: %s\n", static_cast<const std::string*>(context)->c_str(), why.c_str());
}

// The reason a system call gave, when the error came from one.
std::string Reason(const CaughtFatal& failure) {
  if (failure.systemError == 0) return failure.message;
  return failure.message + ": " + strerror(failure.systemError);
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
  options.nodes.threads = arguments.threads;
  const std::string& format = arguments.nodeFormat.empty() ? DefinitionNodeFormat() : arguments.nodeFormat;
  if (!ParseNodeFormat(format, options.nodes.format)) options.nodes.format = NodeFormat::Vanilla;
  ParseRejectMode(arguments.reject, options.reject);
  const std::string& layout = arguments.blockmap.empty() ? DefinitionBlockmap() : arguments.blockmap;
  options.shareBlockLists = strcasecmp(layout.c_str(), "shared") == 0;
  options.callbacks.refused = PrintRefusal;
  options.callbacks.notice = PrintNotice;
  std::string savedLevel;  // the refusal's and the notice's context
  options.callbacks.context = &savedLevel;

  bool refused = false;
  bool broken = false;
  bool faulty = false;
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::string& level = levels[i];
    auto start = std::chrono::steady_clock::now();
    // A level that cannot be read is built aside and leaves the store and the WAD files as
    // they were, so the other levels are still written.
    CaughtFatal loadFailure = RunCatchingFatal([&level] {
      FreeLevel();
      currentLevelName = level;
      LoadLevel();
    });
    if (loadFailure.failed) {
      fprintf(stderr, "vornbsp: %s not %s: %s\n", level.c_str(), build ? "written" : "checked",
              loadFailure.message.c_str());
      broken = true;
      continue;
    }
    if (arguments.check) {
      const CheckCounts counts = CheckLevel(level, stdout);
      fflush(stdout);
      faulty = faulty || counts.errors > 0;
    }
    if (!build) continue;
    MarkMapChanged(levelData);
    // A file that cannot be written (a full disk) ends the run at once: the next ones would
    // fail the same way. The unfinished file is removed as the save unwinds.
    SaveResult result;
    savedLevel = level;
    errno = 0;
    CaughtFatal saveFailure = RunCatchingFatal([&] { result = SaveLevel(paths[i], options); });
    if (saveFailure.failed) {
      fprintf(stderr, "vornbsp: cannot write \"%s\": %s\n", paths[i].c_str(), Reason(saveFailure).c_str());
      FreeLevel();
      CloseAllWads();
      return kExitBroken;
    }
    if (result.failed) {
      CaughtFatal failure{true, result.failure, result.systemError};
      fprintf(stderr, "vornbsp: cannot write \"%s\": %s\n", paths[i].c_str(), Reason(failure).c_str());
      FreeLevel();
      CloseAllWads();
      return kExitBroken;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.saved) {
      refused = true;
      continue;
    }
    PrintLevelLine(level, result, seconds);
  }
  FreeLevel();
  CloseAllWads();
  if (broken) return kExitBroken;
  return refused || faulty ? kExitRefused : 0;
}
