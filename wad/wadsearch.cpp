// The search for a main WAD in the folders the game engines use, so that VORN started
// with no options from any folder opens the game that is installed.
#include "wad/wadsearch.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "frame/printable.h"
#include "platform/files.h"
#include "wad/settings.h"

namespace {

// The two shipped definitions, each with the game's own main WAD and Freedoom's stand-in.
struct ShippedGame {
  const char* gamedef;
  const char* mainWad;
  const char* freedoomWad;
};
const ShippedGame kShippedGames[] = {
    {"doom", "DOOM.WAD", "freedoom1.wad"},
    {"doom2", "DOOM2.WAD", "freedoom2.wad"},
};

const char* const kSystemFolders[] = {"/usr/share/games/doom", "/usr/local/share/games/doom"};

// Dropping empty names here keeps JoinFolder's precondition, since it looks at the last character
// of the folder.
void AddFolder(std::vector<std::string>& folders, const std::string& folder) {
  if (!folder.empty()) folders.push_back(folder);
}

// The folder must not be empty, because back() is undefined on an empty string. Both "/games" and
// "/games/" joined with "DOOM.WAD" give "/games/DOOM.WAD".
std::string JoinFolder(const std::string& folder, const std::string& name) {
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// stat follows symbolic links, so a link to a WAD counts, while a folder or a FIFO of that name
// does not.
bool IsRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::vector<std::string> MainWadFolders() {
  std::vector<std::string> folders;
  if (const char* folder = getenv("DOOMWADDIR")) AddFolder(folders, folder);
  if (const char* path = getenv("DOOMWADPATH")) {
    std::string list = path;
    size_t start = 0;
    // With "/a:/b" (size 5) the pieces start at 0 and 3, then start becomes 6 and the loop ends. A
    // trailing colon leaves start equal to the size, and the empty last piece is dropped by
    // AddFolder.
    while (start <= list.size()) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      AddFolder(folders, list.substr(start, end - start));
      start = end + 1;
    }
  }
  for (const char* folder : kSystemFolders) folders.push_back(folder);
  const char* home = getenv("HOME");
  // This push bypasses AddFolder, so the empty case must be ruled out before JoinFolder sees it.
  if (home != nullptr && home[0] != '\0') {
    folders.push_back(JoinFolder(home, ".local/share/games/doom"));
  }
  return folders;
}

std::vector<std::string> MainWadNames(const std::string& gamedef) {
  for (const ShippedGame& game : kShippedGames) {
    if (strcasecmp(gamedef.c_str(), game.gamedef) == 0) return {game.mainWad, game.freedoomWad};
  }
  // A definition of the user's own knows no Freedoom stand-in: only the default name.
  return {WadSettings().main};
}

std::string FindMainWad(const std::string& gamedef) {
  std::vector<std::string> folders = MainWadFolders();
  // Names form the outer loop, so DOOM.WAD in the last folder still wins over freedoom1.wad in the
  // first.
  for (const std::string& name : MainWadNames(gamedef)) {
    for (const std::string& folder : folders) {
      std::string path = ResolveDosPath(JoinFolder(folder, name));
      if (IsRegularFile(path)) return path;
    }
  }
  return {};
}

void LocateMainWad(bool named) {
  // A named WAD returns before any check of the disk, so a wrong name is not replaced by a found
  // one.
  if (named || IsRegularFile(ResolveDosPath(wadSettings.main))) return;
  std::string found = FindMainWad(wadSettings.gamedef);
  if (!found.empty()) {
    wadSettings.main = found;
    return;
  }
  std::string names, folders;
  for (const std::string& name : MainWadNames(wadSettings.gamedef)) {
    if (!names.empty()) names += " or ";
    names += name;
  }
  for (const std::string& folder : MainWadFolders()) {
    // Each folder brings its own leading space, which is why the format below has "in%s" without
    // one.
    folders += ' ';
    folders += PrintableName(folder);
  }
  printf("No main WAD found: no %s in the current folder, no %s in%s.  Name one with -w.\n",
         PrintableName(wadSettings.main).c_str(), names.c_str(), folders.c_str());
}
