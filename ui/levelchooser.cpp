// The level chooser: the first levels of the master directory, sorted, in a list box.
#include "ui/levelchooser.h"

#include <algorithm>
#include <string>
#include <vector>

#include "gamedef/levelnames.h"
#include "ui/dialogs.h"
#include "wad/wad.h"

namespace {

constexpr size_t kMostListedLevels = 32;

}  // namespace

void PickLevel() {
  std::vector<std::string> levels;
  for (const DirEntry& entry : wads.masterDir) {
    if (levels.size() == kMostListedLevels) break;
    if (IsLevelName(entry.name)) levels.push_back(EntryNameText(entry.name));
  }
  std::string name = levels.empty() ? std::string() : levels.front();
  // The chooser finds names by binary search, so a level that a patch WAD appended out of
  // order could otherwise not be chosen.
  std::sort(levels.begin(), levels.end());
  AskNameFromList(-1, -1, "Select a Level to Edit:", levels, name);
  currentLevelName = name;
}
