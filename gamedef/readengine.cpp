// The sections of a game definition that speak of later engines: [engine] (the family, the
// compatibility switch, the engines to test in), [linedefflags] and [thingflags] (flag bits
// beyond DOOM's) and [remove] (categories an included definition has that this one drops).
#include "gamedef/readengine.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "gamedef/gamedef.h"

namespace {

constexpr int16_t kDoomLineDefFlags = 0x01FF;
constexpr int16_t kDoomThingFlags = 0x001F;

// The line's words, split at blanks and tabs; a word that starts with a double quote runs to
// the next one, which is dropped with it.
std::vector<std::string> WordsOf(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    size_t end;
    if (line[i] == '"') {
      end = line.find('"', i + 1);
      if (end == std::string_view::npos) end = line.size();
      words.emplace_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    words.emplace_back(line.substr(i, end - i));
    i = end;
  }
  return words;
}

bool Is(const std::string& word, const char* keyword) { return strcasecmp(word.c_str(), keyword) == 0; }

// A flag mask written in decimal or with 0x in hexadecimal; 0 when it is not exactly one
// bit of the 16.
int16_t ReadMask(const std::string& word) {
  char* end = nullptr;
  const long value = strtol(word.c_str(), &end, 0);
  if (end == word.c_str() || *end != '\0' || value <= 0 || value > 0xFFFF) return 0;
  if ((value & (value - 1)) != 0) return 0;
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// The rest of the words from `first` on, joined by blanks.
std::string Join(const std::vector<std::string>& words, size_t first) {
  std::string text;
  for (size_t i = first; i < words.size(); ++i) {
    if (i > first) text += ' ';
    text += words[i];
  }
  return text;
}

template <typename Category>
bool RemoveCategory(std::vector<Category>& categories, const std::string& name) {
  auto gone = std::remove_if(categories.begin(), categories.end(),
                             [&](const Category& category) { return category.name == name; });
  if (gone == categories.end()) return false;
  categories.erase(gone, categories.end());
  return true;
}

}  // namespace

void ReadEngineLine(const std::string& line) {
  const std::vector<std::string> words = WordsOf(line);
  if (words.empty()) return;
  EngineDef& engine = gameDef.engine;
  if (Is(words[0], "family") && words.size() == 2) {
    engine.family = words[1];
    for (char& c : engine.family) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  } else if (Is(words[0], "compatibility")) {
    engine.compatibility.assign(words.begin() + 1, words.end());
  } else if (Is(words[0], "ports")) {
    engine.ports.assign(words.begin() + 1, words.end());
  } else if (Is(words[0], "nodeformat") && words.size() == 2) {
    engine.nodeFormat = words[1];
  } else if (Is(words[0], "blockmap") && words.size() == 2) {
    engine.blockmap = words[1];
  }
}

void ReadFlagLine(const std::string& line, bool lineDefs) {
  const std::vector<std::string> words = WordsOf(line);
  if (words.size() < 3) return;
  FlagDef flag;
  flag.mask = ReadMask(words[0]);
  const int16_t doom = lineDefs ? kDoomLineDefFlags : kDoomThingFlags;
  if (flag.mask == 0 || (flag.mask & doom) != 0) return;
  flag.code = words[1];
  flag.text = Join(words, 2);
  std::vector<FlagDef>& flags = lineDefs ? gameDef.engine.lineDefFlags : gameDef.engine.thingFlags;
  for (FlagDef& known : flags) {
    if (known.mask == flag.mask) {
      known = std::move(flag);
      return;
    }
  }
  flags.push_back(std::move(flag));
}

RemovedList ReadRemoveLine(const std::string& line) {
  const std::vector<std::string> words = WordsOf(line);
  if (words.size() != 2) return RemovedList::None;
  if (Is(words[0], "things") && RemoveCategory(gameDef.thingCategories, words[1])) return RemovedList::Things;
  if (Is(words[0], "linedefs") && RemoveCategory(gameDef.lineDefCategories, words[1])) {
    return RemovedList::LineDefs;
  }
  if (Is(words[0], "sectors") && RemoveCategory(gameDef.sectorCategories, words[1])) return RemovedList::Sectors;
  return RemovedList::None;
}
