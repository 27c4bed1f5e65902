// The rescue and autosave files: where they go, how they are written (through the same
// temporary file and rename as every save), the end signals and the start-up line.
//
// The signal handlers only record the signal in a flag of type sig_atomic_t, which the
// editor loop polls each cycle: writing the level means allocating and calling stdio, which a
// handler may not do while the interrupted code could hold the allocator's or a FILE's lock.
// A second signal of a kind already recorded ends VORN at once with the default action, so a
// user whose VORN is stuck in a long step can still end it.
#include "editor/rescue.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "editor/settings.h"
#include "frame/fatal.h"
#include "frame/printable.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "formats/save.h"
#include "level/store.h"
#include "platform/files.h"
#include "wad/wad.h"

RescueState rescueState;

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kEndSignalCount = sizeof kEndSignals / sizeof kEndSignals[0];

volatile sig_atomic_t pendingSignal = 0;
struct sigaction earlierActions[kEndSignalCount];

void RecordEndSignal(int number) {
  if (pendingSignal == number) {
    signal(number, SIG_DFL);
    raise(number);
    return;
  }
  pendingSignal = number;
}

const char* SignalName(int number) {
  switch (number) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    default: return "a signal";
  }
}

int64_t Now() {
  if (rescueState.clock != nullptr) return rescueState.clock();
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec;
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

void RemoveAutosave() {
  if (!rescueState.autosaveFile.empty()) {
    if (unlink(rescueState.autosaveFile.c_str()) == 0) {
      WriteLog(": Removed autosave file \"%s\"\n", rescueState.autosaveFile.c_str());
    }
    rescueState.autosaveFile.clear();
  }
  rescueState.changesSeenAt = -1;
}

void InstallEndSignals() {
  pendingSignal = 0;
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = RecordEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < kEndSignalCount; ++i) sigaction(kEndSignals[i], &action, &earlierActions[i]);
}

void RestoreEndSignals() {
  for (int i = 0; i < kEndSignalCount; ++i) sigaction(kEndSignals[i], &earlierActions[i], nullptr);
  pendingSignal = 0;
}

}  // namespace

bool PlainNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

std::string LevelFileNamePart(const std::string& levelName) {
  std::string part;
  for (char c : levelName) part += PlainNameCharacter(c) ? c : '_';
  return part.empty() ? "LEVEL" : part;
}

std::string RescueFolder() { return UserFolder("XDG_STATE_HOME", ".local/state", "vorn"); }

std::string NewRescueFileName(const std::string& levelName, const char* kind) {
  return NewRescueFileNameIn(RescueFolder(), levelName, kind);
}

std::string NewRescueFileNameIn(const std::string& folder, const std::string& levelName, const char* kind) {
  if (folder.empty() || !MakeFolders(folder)) return {};
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char stamp[32];
  strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = folder + "/" + LevelFileNamePart(levelName) + "-" + kind + "-" + stamp;
  std::string name = base + ".wad";
  for (int number = 2; Exists(name); ++number) name = base + "-" + std::to_string(number) + ".wad";
  return name;
}

bool WriteLevelCopy(const std::string& fileName, std::string& why) {
  SaveOptions options;
  options.reload = false;
  options.rebuild = false;
  // A changed map's old derived entries would name vertices and lines that are no more.
  options.emptyStaleDerived = true;
  const bool levelChanged = levelData.levelChanged;
  const bool mapChanged = levelData.mapChanged;
  SaveResult result;
  CaughtFatal failure = RunCatchingFatal([&] { result = SaveLevel(fileName, options); });
  // The copy is not the user's save: the level still holds its unsaved changes.
  SetChangeFlags(levelData, levelChanged, mapChanged);
  if (failure.failed) {
    why = failure.message;
    if (failure.systemError != 0) why += std::string(" (") + strerror(failure.systemError) + ")";
    return false;
  }
  if (!result.saved) {
    why = result.refusal;
    return false;
  }
  return true;
}

void WatchEditedLevel(bool watching) {
  if (watching == rescueState.watching) return;
  rescueState.watching = watching;
  if (watching) {
    rescueState.changesSeenAt = -1;
    SetFatalRescueHook(RescueUnsavedLevel);
    InstallEndSignals();
  } else {
    RestoreEndSignals();
    SetFatalRescueHook(nullptr);
    RemoveAutosave();
  }
}

void PollEndSignal() {
  int number = pendingSignal;
  if (number != 0) FatalError("Ended by %s", SignalName(number));
}

void AutosaveWhenIdle() {
  if (!rescueState.watching) return;
  if (!levelData.levelChanged) {
    RemoveAutosave();
    return;
  }
  if (editorSettings.autosave <= 0) return;
  int64_t now = Now();
  if (rescueState.changesSeenAt < 0) rescueState.changesSeenAt = now;
  if (now - rescueState.changesSeenAt < int64_t(editorSettings.autosave) * 60) return;
  rescueState.changesSeenAt = now;
  std::string name = NewRescueFileName(currentLevelName, "autosave");
  std::string why = "no folder for it";
  if (name.empty() || !WriteLevelCopy(name, why)) {
    WriteLog(": Autosave failed: %s\n", why.c_str());
    return;
  }
  WriteLog(": Autosaved to \"%s\"\n", name.c_str());
  std::string earlier = rescueState.autosaveFile;
  rescueState.autosaveFile = name;
  if (!earlier.empty()) unlink(earlier.c_str());
}

std::vector<std::string> RescuePlaces() {
  std::vector<std::string> places;
  std::string state = RescueFolder();
  if (!state.empty()) places.push_back(state);
  // The folder of the file the level was read from; the current folder for a new level.
  std::string own = ".";
  DirIndex marker = levelData.levelEntry;
  if (marker >= 0 && marker < static_cast<DirIndex>(wads.masterDir.size()) && wads.masterDir[marker].wadFile != nullptr) {
    const std::string& file = wads.masterDir[marker].wadFile->fileName;
    size_t slash = file.rfind('/');
    if (slash != std::string::npos) own = slash == 0 ? "/" : file.substr(0, slash);
  }
  places.push_back(own);
  places.push_back("/tmp");
  return places;
}

std::string RescueUnsavedLevel() {
  if (!rescueState.watching || !levelData.levelChanged || rescueState.rescueWritten) return {};
  rescueState.rescueWritten = true;
  std::string failures;  // where it could not go, and why
  for (const std::string& folder : RescuePlaces()) {
    std::string name = NewRescueFileNameIn(folder, currentLevelName, "rescue");
    std::string why = "the folder cannot be made";
    if (!name.empty() && WriteLevelCopy(name, why)) {
      // The rescue holds all the autosave did, and more.
      if (!rescueState.autosaveFile.empty()) {
        unlink(rescueState.autosaveFile.c_str());
        rescueState.autosaveFile.clear();
      }
      std::string line = "Your unsaved level was written to " + PrintableName(name);
      if (!failures.empty()) line += " (not in " + failures + ")";
      return line;
    }
    WriteLog(": No rescue file in \"%s\": %s\n", folder.c_str(), why.c_str());
    failures += (failures.empty() ? "" : "; nor in ") + PrintableName(folder) + ": " + why;
  }
  return "Your unsaved level could not be written: " + failures;
}

std::vector<std::string> RescueFiles() {
  std::vector<std::pair<int64_t, std::string>> found;
  std::string folder = RescueFolder();
  DIR* directory = folder.empty() ? nullptr : opendir(folder.c_str());
  if (directory == nullptr) return {};
  while (struct dirent* entry = readdir(directory)) {
    std::string name = entry->d_name;
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".wad") != 0 || name == kClipboardFileName) continue;
    struct stat info;
    std::string path = folder + "/" + name;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    found.emplace_back(int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, path);
  }
  closedir(directory);
  // Newest first. File times are coarse: among files of the same time the later name, where
  // "X-2.wad" comes after "X.wad" (the longer name first, then the greater).
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    if (a.second.size() != b.second.size()) return a.second.size() > b.second.size();
    return a.second > b.second;
  });
  std::vector<std::string> files;
  for (auto& file : found) files.push_back(file.second);
  return files;
}

std::string RescueFilesLine() {
  std::vector<std::string> files = RescueFiles();
  if (files.empty()) return {};
  std::string count = files.size() == 1 ? "1 unsaved level was kept" : std::to_string(files.size()) + " unsaved levels were kept";
  return count + " in " + PrintableName(RescueFolder()) + "; load the newest with -pw " + PrintableName(files.front());
}
