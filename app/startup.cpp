// Start-up and shut-down in their fixed order: banner, configuration file, command line,
// game definition, WAD files, type indexes, the shell, and closing everything again.
#include "app/startup.h"

#include <cctype>
#include <cstring>
#include <string>

#include "app/banner.h"
#include "app/settings.h"
#include "app/shell.h"
#include "editor/rescue.h"
#include "editor/testplay.h"
#include "formats/load.h"
#include "formats/settings.h"
#include "frame/fatal.h"
#include "frame/printable.h"
#include "frame/settings.h"
#include "gamedef/gamedef.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/texturenames.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "wad/gamecheck.h"
#include "wad/settings.h"
#include "wad/wad.h"
#include "wad/wadsearch.h"

namespace {

// Set aside at start for the rescue when memory runs out: writing the largest level's rescue
// file takes a few megabytes.
constexpr size_t kRescueReserveBytes = size_t(16) << 20;

void RegisterDataCleanups() {
  RegisterFatalCleanup(CleanupStage::Data, FreeLevel);
  RegisterFatalCleanup(CleanupStage::Data, FreeWallTextureNames);
  RegisterFatalCleanup(CleanupStage::Data, FreeFlatNames);
  RegisterFatalCleanup(CleanupStage::Data, CloseAllWads);
  RegisterFatalCleanup(CleanupStage::Data, DiscardAllOutputFiles);
}

// The first "-config NAME" pair (exact, case-sensitive) names the configuration file; an
// argument "-config" with nothing after it is left to the command-line pass.
void PreScanForConfigFile(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (strcmp(argv[i], "-config") == 0) {
      appSettings.config = argv[i + 1];
      return;
    }
  }
}

void UpperCaseInPlace(std::string& text) {
  for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
}

}  // namespace

int RunVorn(int argc, char** argv) {
  InstallFatalBeeps();
  InstallOutOfMemoryHandler(kRescueReserveBytes);
  InstallPlatformFailureHandler();
  PlatformStart();
  RegisterDataCleanups();

  PrintBanner(stdout);
  BindAllSettings();
  PreScanForConfigFile(argc, argv);
  ApplyConfigFile(appSettings.config);
  ApplyArguments(argc - 1, argv + 1);
  const std::string settingsProblem = SaveSettingsProblem();
  if (!settingsProblem.empty()) FatalError("%s", settingsProblem.c_str());
  const bool gamedefGiven = OptionGiven("gamedef");
  if (!ReadGameDef(wadSettings.gamedef) && gamedefGiven) {
    printf("Warning: game definition file \"%s\" cannot be opened.  Ignored.\n",
           PrintableName(wadSettings.gamedef).c_str());
  }
  // A [wad] line of the game definition names the main WAD over -w and the configuration file.
  if (!gameDef.mainWad.empty()) wadSettings.main = gameDef.mainWad;
  WriteLog(": Welcome to VORN!\n");
  if (frameSettings.quieter) frameSettings.quiet = 1;
  if (appSettings.reminder1) PrintWelcomeBox(stdout);
  RemoveStaleTestFiles();
  std::string rescued = RescueFilesLine();
  if (!rescued.empty()) printf("%s\n", rescued.c_str());

  LocateMainWad(OptionGiven("main") || !gameDef.mainWad.empty());
  LoadMainWad(wadSettings.main);
  ChooseGameForMainWad(gamedefGiven);
  for (std::string& name : wadSettings.patchWads) {
    UpperCaseInPlace(name);
    LoadPatchWad(name);
  }
  DropUnreferencedWads();
  BuildLineDefTypeIndex();
  BuildThingTypeIndex();
  BuildSectorTypeIndex();

  CommandShell();
  LeaveTestGame();

  CloseAllWads();
  WriteLog(": The end!\n\n\n");
  fflush(stdout);
  PlatformStop();
  return 0;
}
