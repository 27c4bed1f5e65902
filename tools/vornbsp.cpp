// vornbsp: VORN's node, REJECT and BLOCKMAP builder from the command line. Each level is
// read as the editor reads it and written through the editor's save with a rebuild.
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/fatal.h"
#include "frame/printable.h"
#include "frame/settings.h"
#include "gamedef/gamedef.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "level/save.h"
#include "platform/files.h"
#include "wad/gamecheck.h"
#include "wad/wad.h"

namespace {

// Exit codes besides 0 (all written) and FatalError's 5.
constexpr int kExitRefused = 1;  // a level passes a limit of the game and was not written
constexpr int kExitUsage = 2;    // the command line is wrong

const char kUsage[] =
    "Usage: vornbsp --main MAIN.WAD [--file PWAD]... [--gamedef NAME] [--splitfactor N]\n"
    "               --out DIR [LEVEL]...\n"
    "Rebuilds the NODES, SEGS, SSECTORS, REJECT and BLOCKMAP of each LEVEL (every level of\n"
    "the WAD files when none is named) and writes it as the patch WAD DIR/LEVEL.WAD, exactly\n"
    "as the editor saves a level after a rebuild.\n"
    "  --main MAIN.WAD    the main WAD (IWAD)\n"
    "  --file PWAD        a patch WAD merged over it; may be given more than once\n"
    "  --gamedef NAME     the game definition (default doom; doom2 for MAPxx levels)\n"
    "  --splitfactor N    the weight of a cut seg when choosing partitions (default 8)\n"
    "  --out DIR          the folder for the written files (made when missing)\n"
    "  --help             this text\n"
    "Exit codes: 0 all levels written, 1 a level was refused for passing a limit of the\n"
    "game, 2 a wrong command line, 5 an error in the WAD files or the levels.\n";

struct Arguments {
  std::string mainWad;
  std::vector<std::string> patchWads;
  std::string gamedef = "doom";
  bool gamedefGiven = false;
  int splitfactor = 8;
  std::string outFolder;
  std::vector<std::string> levels;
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
  if (!haveOut || arguments.outFolder.empty()) UsageError("--out DIR is missing");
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

// Complete records in the entry written at that position.
int32_t RecordsWritten(const SaveResult& result, int part) {
  return result.sizes[part] / kLevelParts[part].recordBytes;
}

void PrintLevelLine(const std::string& level, const SaveResult& result, double seconds) {
  printf("%s: %d segs, %d sub-sectors, %d nodes, %d vertices, REJECT %d bytes, BLOCKMAP %d bytes, %.3f s",
         level.c_str(), RecordsWritten(result, kSegsPart), RecordsWritten(result, kSSectorsPart),
         RecordsWritten(result, kNodesPart), result.vertices, result.sizes[kRejectPart],
         result.sizes[kBlockmapPart], seconds);
  if (result.noNode) printf("; warning: no node (the level is one convex sub-sector)");
  if (result.needsRaisedLimits) {
    printf("; warning: BLOCKMAP lists past word 32767, the level needs an engine without the original limits");
  } else if (result.blockmapShared) {
    printf("; BLOCKMAP lists shared");
  }
  printf("\n");
  fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  InstallPlatformFailureHandler();
  Arguments arguments = ParseArguments(argc, argv);
  if (arguments.help) {
    fputs(kUsage, stdout);
    return 0;
  }
  RegisterFatalCleanup(CleanupStage::Data, FreeLevel);
  RegisterFatalCleanup(CleanupStage::Data, CloseAllWads);
  RegisterFatalCleanup(CleanupStage::Data, DiscardAllOutputFiles);

  // The editor's save with the expert's answer to its question and without sound.
  settings.gamedef = arguments.gamedef;
  settings.splitfactor = static_cast<int16_t>(arguments.splitfactor);
  settings.expert = 1;
  settings.bsp = 1;
  settings.quiet = 1;
  settings.quieter = 1;

  ReadGameDef(settings.gamedef);
  if (gameDef.levelNames.empty()) {
    FatalError("game definition \"%s\" not found, or it names no levels", settings.gamedef.c_str());
  }
  LoadMainWad(arguments.mainWad);
  if (ChooseGameForMainWad(arguments.gamedefGiven)) arguments.gamedef = settings.gamedef;
  for (const std::string& name : arguments.patchWads) {
    // The editor skips a missing patch WAD with a warning; a script wants to know.
    if (!FileExists(name)) FatalError("error opening \"%s\"", name.c_str());
    LoadPatchWad(name);
  }
  // Every input is still open here, also a patch WAD whose entries all came again later.
  std::vector<std::string> levels = ChooseLevels(arguments);
  std::vector<std::string> paths = OutputPaths(arguments.outFolder, levels);
  DropUnreferencedWads();
  int exitCode = 0;
  SaveOptions options;
  options.screen = false;
  options.reload = false;
  for (size_t i = 0; i < levels.size(); ++i) {
    auto start = std::chrono::steady_clock::now();
    FreeLevel();
    currentLevelName = levels[i];
    LoadLevel();
    levelData.mapChanged = true;
    SaveResult result = SaveLevel(paths[i], options);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.saved) {
      fflush(stdout);
      fprintf(stderr, "vornbsp: %s not written: %s\n", levels[i].c_str(), result.refusal.c_str());
      exitCode = kExitRefused;
      continue;
    }
    PrintLevelLine(levels[i], result, seconds);
  }
  FreeLevel();
  CloseAllWads();
  return exitCode;
}
