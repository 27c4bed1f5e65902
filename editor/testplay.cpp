// The test command and the game it starts: the private folder of test copies, the start of
// the game beside the editor, its end seen by the editor loop, and the messages of each
// refusal and failure.
//
// Each VORN keeps its files in a folder named after its process id, so that starting VORN
// again can tell the files of a VORN that has ended (and remove them) from those of one
// that still runs.
#include "editor/testplay.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/rescue.h"
#include "editor/settings.h"
#include "editor/testcopy.h"
#include "editor/testport.h"
#include "frame/commandline.h"
#include "frame/fatal.h"
#include "frame/printable.h"
#include "gamedef/engine.h"
#include "gamedef/levelnames.h"
#include "platform/files.h"
#include "platform/process.h"
#include "ui/dialogs.h"
#include "ui/noticebox.h"
#include "wad/settings.h"
#include "wad/wad.h"

TestPlayState testPlay;

namespace {

constexpr int kLowestSkill = 1, kHighestSkill = 5;
// Bytes read from the end of the game's error output for its last lines.
constexpr long kErrorTailBytes = 16384;
// Characters of a game's name in a question or a notice line.
constexpr size_t kShownNameLength = 40;
// Characters of a notice under the menu bar.
constexpr size_t kShortNoticeLength = 76;

int64_t Now() {
  if (testPlay.clock != nullptr) return testPlay.clock();
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec;
}

int16_t PointerMapX() { return ScreenToMapX(screen.cursorX); }
int16_t PointerMapY() { return ScreenToMapY(screen.cursorY); }

std::string ShownName(const std::string& name) {
  return name.size() <= kShownNameLength ? name : name.substr(0, kShownNameLength - 3) + "...";
}

void Notice(const std::vector<std::string>& lines) { ShowLongNotice(lines, lines.size()); }

// The path of a WAD file as the game must be given it: whole, from the root, with the case
// and links the file system has (VORN matches names whatever their case; a game may not).
std::string GamePath(const std::string& name) {
  std::string resolved = ResolveDosPath(name);
  char real[PATH_MAX];
  if (realpath(resolved.c_str(), real) != nullptr) return real;
  if (!resolved.empty() && resolved[0] == '/') return resolved;
  char here[PATH_MAX];
  if (getcwd(here, sizeof here) == nullptr) return resolved;
  return std::string(here) + "/" + resolved;
}

// Where the folder of test copies is, whether it exists or not; "" when nothing tells.
std::string TestFolderPath() {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  struct stat info;
  if (runtime != nullptr && runtime[0] == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode)) {
    return std::string(runtime) + "/vorn";
  }
  std::string state = RescueFolder();
  return state.empty() ? std::string() : state + "/test";
}

// True when `path` is a folder of the user's own that no one else can enter; a folder of
// the user's with wider permissions is narrowed.
bool PrivateFolder(const std::string& path, std::string& why) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    why = PrintableName(path) + " is not a folder";
    return false;
  }
  if (info.st_uid != geteuid()) {
    why = PrintableName(path) + " belongs to another user";
    return false;
  }
  if ((info.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) {
    why = PrintableName(path) + " cannot be made private: " + strerror(errno);
    return false;
  }
  return true;
}

// The folder of this VORN's test files, made when missing; "" with the reason.
std::string OwnFolder(std::string& why) {
  std::string root = TestCopyFolder(why);
  if (root.empty()) return {};
  std::string folder = root + "/" + std::to_string(getpid());
  if (!MakeFolders(folder) || !PrivateFolder(folder, why)) {
    if (why.empty()) why = PrintableName(folder) + " cannot be made: " + strerror(errno);
    return {};
  }
  return folder;
}

void RemoveFolderFiles(const std::string& folder) {
  if (DIR* directory = opendir(folder.c_str())) {
    while (struct dirent* entry = readdir(directory)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") unlink((folder + "/" + name).c_str());
    }
    closedir(directory);
  }
  rmdir(folder.c_str());
}

// The game's error output as it would stand in a terminal: its last lines, the terminal's
// colour sequences taken out, at most kQuotedErrorLines of them.
std::vector<std::string> LastErrorLines(const std::string& file) {
  std::vector<std::string> lines;
  FILE* in = fopen(file.c_str(), "rb");
  if (in == nullptr) return lines;
  fseek(in, 0, SEEK_END);
  long size = ftell(in);
  long from = std::max(0L, size - kErrorTailBytes);
  fseek(in, from, SEEK_SET);
  std::string text(static_cast<size_t>(size - from), '\0');
  text.resize(fread(text.data(), 1, text.size(), in));
  fclose(in);
  std::string line;
  for (size_t i = 0; i <= text.size(); ++i) {
    char c = i < text.size() ? text[i] : '\n';
    if (c == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      i += 2;
      while (i < text.size() && !(text[i] >= 0x40 && text[i] <= 0x7e)) ++i;
      continue;
    }
    if (c == '\n' || c == '\r') {
      if (line.find_first_not_of(" \t") != std::string::npos) lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // A first line read from the middle of the file may be a piece of one.
  if (from > 0 && !lines.empty()) lines.erase(lines.begin());
  if (lines.size() > static_cast<size_t>(kQuotedErrorLines)) lines.erase(lines.begin(), lines.end() - kQuotedErrorLines);
  return lines;
}

// Forgets the game, removing its files.
void ForgetGame() {
  if (!testPlay.copyFile.empty()) unlink(testPlay.copyFile.c_str());
  if (!testPlay.errorFile.empty()) unlink(testPlay.errorFile.c_str());
  testPlay.pid = -1;
  testPlay.name.clear();
  testPlay.copyFile.clear();
  testPlay.errorFile.clear();
}

// The game has ended: tells a failure and forgets it.
void GameEnded(EditorSession& session, const ProcessEnd& end) {
  const int64_t seconds = Now() - testPlay.startedAt;
  const std::string name = ShownName(testPlay.name);
  std::vector<std::string> lines = LastErrorLines(testPlay.errorFile);
  const std::string how = ProcessEndText(end);
  WriteLog(": The game %s ended after %lld s: %s\n", testPlay.name.c_str(), static_cast<long long>(seconds), how.c_str());
  for (const std::string& line : lines) WriteLog("\t%s\n", line.c_str());
  ForgetGame();
  session.redraw = kRedrawFull;
  if (end.exited && end.status == 0) return;
  if (seconds < kQuickFailureSeconds) {
    std::vector<std::string> text = {name + " failed at once: " + how + ".",
                                     lines.empty() ? "It wrote no error output." : "The last lines of its error output:"};
    text.insert(text.end(), lines.begin(), lines.end());
    ShowLongNotice(text, 2);
    return;
  }
  static std::string shortNotice;
  shortNotice = name + " ended: " + how;
  if (!lines.empty()) shortNotice += ": " + lines.back();
  for (char& c : shortNotice) {
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  }
  if (shortNotice.size() > kShortNoticeLength) shortNotice = shortNotice.substr(0, kShortNoticeLength - 3) + "...";
  session.notice = shortNotice.c_str();
}

// Before a new test while a game runs: true when it has ended or the user agreed to end it.
bool EndEarlierGame(EditorSession& session) {
  ProcessEnd end;
  if (ProcessEnded(testPlay.pid, end)) {
    GameEnded(session, end);
    return true;
  }
  std::string question = ShownName(testPlay.name) + " is still running the last test.";
  if (!AskConfirm(-1, -1, question.c_str(), "End it and start the new test?")) return false;
  end = EndProcess(testPlay.pid, kEndGraceMs);
  WriteLog(": Ended the game %s: %s\n", testPlay.name.c_str(), ProcessEndText(end).c_str());
  ForgetGame();
  return true;
}

// What the game is given besides the port's own words.
TestFiles FilesOfTest(const std::string& copy) {
  TestFiles files;
  files.mainWad = wads.wadFiles.empty() ? GamePath(wadSettings.main) : GamePath(wads.wadFiles[0]->fileName);
  for (size_t i = 1; i < wads.wadFiles.size(); ++i) files.patchWads.push_back(GamePath(wads.wadFiles[i]->fileName));
  files.testCopy = copy;
  files.levelName = currentLevelName;
  editorSettings.testskill = std::clamp<int16_t>(editorSettings.testskill, kLowestSkill, kHighestSkill);
  files.skill = editorSettings.testskill;
  files.testargs = editorSettings.testargs;
  files.compatibility = CompatibilityArguments();
  return files;
}

}  // namespace

std::string TestCopyFolder(std::string& why) {
  why.clear();
  std::string folder = TestFolderPath();
  if (folder.empty()) {
    why = "neither XDG_RUNTIME_DIR nor HOME names a folder";
    return {};
  }
  if (!MakeFolders(folder)) {
    why = PrintableName(folder) + " cannot be made: " + strerror(errno);
    return {};
  }
  return PrivateFolder(folder, why) ? folder : std::string();
}

void RemoveStaleTestFiles() {
  std::string root = TestFolderPath();
  if (root.empty()) return;
  DIR* directory = opendir(root.c_str());
  if (directory == nullptr) return;
  std::vector<std::string> stale;
  while (struct dirent* entry = readdir(directory)) {
    std::string name = entry->d_name;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    struct stat info;
    std::string path = root + "/" + name;
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) continue;
    long pid = strtol(name.c_str(), nullptr, 10);
    bool ours = pid == getpid();
    if ((ours && testPlay.pid <= 0) || (!ours && !ProcessExists(static_cast<int>(pid)))) stale.push_back(path);
  }
  closedir(directory);
  for (const std::string& folder : stale) RemoveFolderFiles(folder);
}

void TestLevelCommand(EditorSession& session, bool fromPointer) {
  session.redraw = kRedrawFull;
  if (testPlay.pid > 0 && !EndEarlierGame(session)) return;
  RemoveStaleTestFiles();

  StartMove move;
  if (fromPointer) {
    move = StartMove{true, PointerMapX(), PointerMapY()};
    std::string problem = StartPointProblem(move.x, move.y);
    if (!problem.empty()) {
      Notice({"The player cannot start at the pointer (" + std::to_string(move.x) + ", " + std::to_string(move.y) + ").",
              problem});
      return;
    }
  } else if (PlayerOneStart() < 0) {
    // Every game stops at once on a level without one; this says how to go on.
    Notice({"The level has no Player 1 start (Thing type 1).",
            "Put one where the player is to start, or test from the pointer with Shift+F6."});
    return;
  }
  TestPort port = ChooseTestPort(editorSettings.testport, DefaultPortNames(TestPorts()), testPlay.gameFolders);
  if (port.command.empty()) {
    Notice(port.problem);
    return;
  }
  std::string why;
  std::string folder = OwnFolder(why);
  if (folder.empty()) {
    Notice({"The level cannot be tested: there is no folder for its copy.", why + "."});
    return;
  }
  const std::string base = folder + "/" + LevelFileNamePart(currentLevelName);
  const std::string copy = base + "-test.wad", errors = base + "-errors.txt";
  std::vector<std::string> line;
  if (!TestCommandLine(port, FilesOfTest(copy), line, why)) {
    Notice({"The level cannot be tested: " + why + "."});
    return;
  }
  const TestCopyResult written = WriteTestCopy(copy, move, why);
  if (written == TestCopyResult::Refused) {
    if (!why.empty()) why[0] = static_cast<char>(toupper(static_cast<unsigned char>(why[0])));
    Notice({"The level cannot be tested: it passes a limit of the game's format.", why + "."});
    return;
  }
  if (written == TestCopyResult::Failed) {
    Notice({"The level cannot be tested: " + why + "."});
    return;
  }
  chmod(copy.c_str(), 0600);

  int error = 0;
  int pid = StartProcess(line, errors, error);
  if (pid < 0) {
    unlink(copy.c_str());
    unlink(errors.c_str());
    WriteLog(": The game %s cannot be started: %s\n", line[0].c_str(), strerror(error));
    std::vector<std::string> text = {"The game " + PrintableName(line[0]) + " cannot be started: " + strerror(error) + "."};
    if (!editorSettings.testport.empty()) text.push_back("The setting testport is: " + PrintableName(editorSettings.testport));
    Notice(text);
    return;
  }
  testPlay.pid = pid;
  testPlay.name = port.name;
  testPlay.copyFile = copy;
  testPlay.errorFile = errors;
  testPlay.startedAt = Now();
  WriteLog(": Testing %s in %s (process %d): %s\n", currentLevelName.c_str(), port.name.c_str(), pid,
           JoinCommandLine(line).c_str());
}

void WatchTestGame(EditorSession& session) {
  if (testPlay.pid <= 0) return;
  ProcessEnd end;
  if (ProcessEnded(testPlay.pid, end)) GameEnded(session, end);
}

const std::string& RunningTestGame() { return testPlay.name; }

void LeaveTestGame() {
  ProcessEnd end;
  if (testPlay.pid > 0 && !ProcessEnded(testPlay.pid, end)) {
    WriteLog(": The game %s still runs the test of %s\n", testPlay.name.c_str(), testPlay.copyFile.c_str());
    return;
  }
  ForgetGame();
  std::string root = TestFolderPath();
  if (!root.empty()) RemoveFolderFiles(root + "/" + std::to_string(getpid()));
}
