// The level chooser: the first levels of the master directory, sorted, in a list box; with
// patch WADs loaded, the file each level's marker comes from beside it.
#include "ui/levelchooser.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gamedef/levelnames.h"
#include "ui/dialogs.h"
#include "ui/graphics.h"
#include "wad/wad.h"

namespace {

constexpr size_t kMostListedLevels = 32;
constexpr int16_t kVisibleLines = 5;
// A file name longer than this shows its last characters after "...".
constexpr size_t kLongestFileName = 16;
// The list's first line lies this far below the top of the picture area.
constexpr int16_t kFirstLineBelowArea = 19;
constexpr int16_t kLineHeight = 10;
// Room for the five lines of the list.
constexpr int16_t kFileColumnHeight = 67;

// The levels listed and the file of each, in the list's sorted order.
struct ListedLevels {
  std::vector<std::string> names;
  std::vector<std::string> files;
};
ListedLevels listed;

std::string ShownFileName(const WadFile* wad) {
  if (wad == nullptr) return {};
  std::string name = wad->fileName;
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  if (name.size() > kLongestFileName) name = "..." + name.substr(name.size() - (kLongestFileName - 3));
  return name;
}

// Beside each line the list shows (from the first name not below the one typed), its file.
void DrawFiles(int16_t x1, int16_t y1, int16_t, int16_t, const std::string& name) {
  const auto first = std::lower_bound(listed.names.begin(), listed.names.end(), name) - listed.names.begin();
  size_t current = std::min(static_cast<size_t>(first), listed.names.empty() ? 0 : listed.names.size() - 1);
  UseColor(LIGHTGRAY);
  for (int16_t line = 0; line < kVisibleLines && current + size_t(line) < listed.names.size(); ++line) {
    PrintAt(static_cast<int16_t>(x1 + 4), static_cast<int16_t>(y1 + kFirstLineBelowArea + kLineHeight * line), "%s",
            listed.files[current + size_t(line)].c_str());
  }
}

}  // namespace

void PickLevel() {
  std::vector<std::pair<std::string, std::string>> levels;
  bool fromPatches = false;
  const WadFile* main = wads.wadFiles.empty() ? nullptr : wads.wadFiles.front().get();
  for (const DirEntry& entry : wads.masterDir) {
    if (levels.size() == kMostListedLevels) break;
    if (!IsLevelName(entry.name)) continue;
    levels.emplace_back(EntryNameText(entry.name), ShownFileName(entry.wadFile));
    fromPatches = fromPatches || entry.wadFile != main;
  }
  std::string name = levels.empty() ? std::string() : levels.front().first;
  // The chooser finds names by binary search, so a level that a patch WAD appended out of
  // order could otherwise not be chosen.
  std::sort(levels.begin(), levels.end());
  listed = ListedLevels{};
  size_t widest = 0;
  for (auto& [level, file] : levels) {
    listed.names.push_back(level);
    widest = std::max(widest, file.size());
    listed.files.push_back(std::move(file));
  }
  HiddenPointer hidden;
  if (fromPatches) {
    // The files are shown only when some level comes from a patch WAD; else every one would
    // name the main WAD.
    const int16_t width = static_cast<int16_t>(8 * widest + 8);
    ChooseFromList(-1, -1, "Select a Level to Edit:", listed.names, kVisibleLines, name, width, kFileColumnHeight,
                   DrawFiles);
  } else {
    ChooseFromList(-1, -1, "Select a Level to Edit:", listed.names, kVisibleLines, name, 0, 0, nullptr);
  }
  listed = ListedLevels{};
  currentLevelName = name;
}
