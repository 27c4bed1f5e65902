// The game definition reader: sections, categories, include lines, colours, and the
// lookup of definition files in the current folder and VORN's data directories.
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "frame/printable.h"
#include "gamedef/gamedef.h"
#include "gamedef/readengine.h"
#include "gamedef/types.h"
#include "platform/files.h"

GameDef gameDef;

namespace {

constexpr int kLineLimit = 255;  // characters per line; the rest is read as the next line

// One section of a definition: its name line and the reader of the lines under it.
struct SectionReader {
  const char* name;
  void (*read)(const std::string& line);
};

const char* const kColourNames[kProgramColours] = {
    "BLACK",     "BLUE",       "GREEN",      "CYAN",      "RED",          "MAGENTA",
    "BROWN",     "LIGHTGRAY",  "DARKGRAY",   "LIGHTBLUE", "LIGHTGREEN",   "LIGHTCYAN",
    "LIGHTRED",  "LIGHTMAGENTA", "YELLOW",   "WHITE",     "DARKBLUE",     "DARKGREEN",
    "DARKRED",   "DARKMAGENTA", "GRAY",      "DARKERGRAY", "ORANGE",
};

// The reader's position in the definition; it carries through included files.
struct ReaderState {
  const SectionReader* currentSection = nullptr;  // none before the first section line
  int currentThingCategory = -1;  // index into gameDef.thingCategories, -1 for none
  int currentLineDefCategory = -1;
  int currentSectorCategory = -1;
  std::vector<std::string> openFiles;  // real paths of the files being read, outermost first
  const std::vector<std::string>* sections = nullptr;  // the sections read; null: all
};
ReaderState reader;

[[noreturn]] void OutOfMemory(int line) {
  fprintf(stderr, "Failed assertion new at line %d of `readcfg'.\n", line);
  abort();
}

// One of a handful of separators, by a plain loop: the library's search calls memchr for
// every character of the line, which made it the hottest spot of reading at start-up.
bool IsSeparator(char c, std::string_view separators) {
  for (char separator : separators) {
    if (c == separator) return true;
  }
  return false;
}

// Cuts a line into pieces the way the classic C tokenizer does: leading separators are
// skipped, a piece ends at the next separator, and that separator is consumed.
struct Cutter {
  std::string_view text;
  size_t position = 0;

  bool Next(std::string_view separators, std::string_view& piece) {
    size_t start = position;
    while (start < text.size() && IsSeparator(text[start], separators)) ++start;
    if (start >= text.size()) {
      position = text.size();
      return false;
    }
    size_t end = start;
    while (end < text.size() && !IsSeparator(text[end], separators)) ++end;
    piece = text.substr(start, end - start);
    position = end < text.size() ? end + 1 : text.size();
    return true;
  }
};

constexpr std::string_view kWordSeparators = " \t,";
constexpr std::string_view kTextSeparators = "\t\",";
constexpr std::string_view kTextSeparatorsNoComma = "\t\"";

// A text field: pieces that begin with a blank or a comma are skipped; the first piece is
// cut at `first`, every piece after a skipped one at `later`. False when none is left.
bool NextText(Cutter& cutter, std::string_view first, std::string_view later,
              std::string& text) {
  std::string_view piece;
  bool found = cutter.Next(first, piece);
  while (found && (piece[0] == ' ' || piece[0] == ',')) found = cutter.Next(later, piece);
  if (found) text.assign(piece);
  return found;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number: white space, an optional sign, digits up to the first other character
// (none give 0); kept in 16 bits, as a 16-bit field of the original format would.
int16_t ReadNumber(std::string_view word) {
  size_t i = 0;
  while (i < word.size() && IsBlank(word[i])) ++i;
  bool negative = false;
  if (i < word.size() && (word[i] == '-' || word[i] == '+')) negative = word[i++] == '-';
  uint32_t value = 0;
  for (; i < word.size() && IsDigit(word[i]); ++i) value = value * 10 + (word[i] - '0');
  if (negative) value = 0u - value;
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

bool StartsWithNumber(std::string_view word) {
  size_t i = 0;
  while (i < word.size() && IsBlank(word[i])) ++i;
  if (i < word.size() && (word[i] == '-' || word[i] == '+')) ++i;
  return i < word.size() && IsDigit(word[i]);
}

// A colour usable for drawing a thing: a program colour number, or -1.
int16_t ParseThingColour(std::string_view word) {
  int16_t colour = ParseColourName(std::string(word));
  return colour >= 0 && colour < kProgramColours ? colour : -1;
}

template <typename Category>
int FindOrAddCategory(std::vector<Category>& categories, std::string_view name) {
  for (size_t i = 0; i < categories.size(); ++i) {
    if (categories[i].name == name) return static_cast<int>(i);
  }
  categories.emplace_back();
  categories.back().name.assign(name);
  return static_cast<int>(categories.size()) - 1;
}

void AppendWords(StringList& list, Cutter& cutter, std::string_view separators) {
  std::string_view word;
  while (cutter.Next(separators, word)) AppendToList(list, std::string(word));
}

void ReadLevelsLine(const std::string& line) {
  Cutter cutter{line};
  std::string_view word;
  if (!cutter.Next(kWordSeparators, word)) return;
  if (word.size() == 6 && strncasecmp(word.data(), "format", 6) == 0) {
    AppendWords(gameDef.levelNameFormat, cutter, kWordSeparators);
  } else {
    AppendToList(gameDef.levelNames, std::string(word));
    AppendWords(gameDef.levelNames, cutter, kWordSeparators);
  }
}

void ReadColorsLine(const std::string& line) {
  constexpr std::string_view kSeparators = " \t,=";
  Cutter cutter{line};
  std::string_view name, value;
  if (!cutter.Next(kSeparators, name)) return;
  int16_t colour = ParseColourName(std::string(name));
  if (colour < 0 || colour >= kProgramColours) return;
  if (!cutter.Next(kSeparators, value)) return;
  gameDef.colorTable[colour] = ReadNumber(value);
}

void ReadThingLine(const std::string& line) {
  if (reader.currentThingCategory < 0) return;
  Cutter cutter{line};
  std::string_view typeWord, colourWord, altColourWord, radiusWord;
  if (!cutter.Next(kWordSeparators, typeWord) || !cutter.Next(kWordSeparators, colourWord) ||
      !cutter.Next(kWordSeparators, altColourWord) || !cutter.Next(kWordSeparators, radiusWord)) {
    return;
  }
  ThingDef thing;
  thing.type = ReadNumber(typeWord);
  thing.colour = ParseThingColour(colourWord);
  thing.altColour = ParseThingColour(altColourWord);
  thing.radius = ReadNumber(radiusWord);
  if (thing.type == 0 || thing.colour < 0 || thing.altColour < 0 || thing.radius == 0) return;
  if (!NextText(cutter, kTextSeparators, kTextSeparators, thing.name)) return;
  gameDef.thingCategories[reader.currentThingCategory].things.push_back(std::move(thing));
}

// The type number and the two texts of a LineDef or Sector type line; false when the line
// is to be ignored. A missing long text is left empty.
template <typename TypeDef>
bool ReadTypeLine(const std::string& line, std::string_view first, TypeDef& def) {
  Cutter cutter{line};
  std::string_view typeWord;
  if (!cutter.Next(kWordSeparators, typeWord)) return false;
  def.type = ReadNumber(typeWord);
  if (def.type == -1) return false;
  if (!NextText(cutter, first, kTextSeparatorsNoComma, def.shortText)) return false;
  NextText(cutter, first, kTextSeparatorsNoComma, def.longText);
  return true;
}

void ReadLineDefLine(const std::string& line) {
  if (reader.currentLineDefCategory < 0) return;
  LineDefTypeDef def;
  if (!ReadTypeLine(line, kTextSeparators, def)) return;
  gameDef.lineDefCategories[reader.currentLineDefCategory].types.push_back(std::move(def));
}

void ReadSectorLine(const std::string& line) {
  if (reader.currentSectorCategory < 0) return;
  SectorTypeDef def;
  if (!ReadTypeLine(line, kTextSeparatorsNoComma, def)) return;
  gameDef.sectorCategories[reader.currentSectorCategory].types.push_back(std::move(def));
}

bool IsQuoted(const std::string& line) {
  return line.size() >= 2 && line.front() == '"' && line.back() == '"';
}

// A quoted line in a section of types names the category the lines after it go into.
template <typename Category>
bool StartsCategory(const std::string& line, std::vector<Category>& categories, int& current) {
  if (!IsQuoted(line)) return false;
  current = FindOrAddCategory(categories, std::string_view(line).substr(1, line.size() - 2));
  return true;
}

void ReadWadSectionLine(const std::string& line) { gameDef.mainWad = line; }

void ReadThingsSectionLine(const std::string& line) {
  if (!StartsCategory(line, gameDef.thingCategories, reader.currentThingCategory)) ReadThingLine(line);
}

void ReadLineDefsSectionLine(const std::string& line) {
  if (!StartsCategory(line, gameDef.lineDefCategories, reader.currentLineDefCategory)) ReadLineDefLine(line);
}

void ReadSectorsSectionLine(const std::string& line) {
  if (!StartsCategory(line, gameDef.sectorCategories, reader.currentSectorCategory)) ReadSectorLine(line);
}

void ReadTexturesSectionLine(const std::string& line) {
  Cutter cutter{line};
  AppendWords(gameDef.textureLumps, cutter, kWordSeparators);
}

void ReadFlatsSectionLine(const std::string& line) {
  Cutter cutter{line};
  AppendWords(gameDef.flatPrefixes, cutter, kWordSeparators);
}

// The sections for later engines (gamedef/readengine.cpp).
void ReadLineDefFlagsSectionLine(const std::string& line) { ReadFlagLine(line, true); }
void ReadThingFlagsSectionLine(const std::string& line) { ReadFlagLine(line, false); }

void ReadRemoveSectionLine(const std::string& line) {
  switch (ReadRemoveLine(line)) {
    case RemovedList::Things: reader.currentThingCategory = -1; break;
    case RemovedList::LineDefs: reader.currentLineDefCategory = -1; break;
    case RemovedList::Sectors: reader.currentSectorCategory = -1; break;
    case RemovedList::None: break;
  }
}

const SectionReader kSections[] = {
    {"[wad]", ReadWadSectionLine},           {"[things]", ReadThingsSectionLine},
    {"[linedefs]", ReadLineDefsSectionLine}, {"[levels]", ReadLevelsLine},
    {"[textures]", ReadTexturesSectionLine}, {"[ftextures]", ReadFlatsSectionLine},
    {"[sectors]", ReadSectorsSectionLine},   {"[colors]", ReadColorsLine},
    {"[engine]", ReadEngineLine},            {"[linedefflags]", ReadLineDefFlagsSectionLine},
    {"[thingflags]", ReadThingFlagsSectionLine}, {"[remove]", ReadRemoveSectionLine},
};

// The reader of a section that is not read.
void SkipLine(const std::string&) {}
const SectionReader kSkippedSection = {"", SkipLine};

bool Wanted(const SectionReader& section) {
  if (reader.sections == nullptr) return true;
  for (const std::string& name : *reader.sections) {
    if (strcasecmp(name.c_str(), section.name) == 0) return true;
  }
  return false;
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// Whether `path` is `folder` or lies below it.
bool IsInside(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

// VORN's data directories, in order: share/vorn beside the program's bin/ folder (so an
// installed copy finds its own definitions wherever it was installed), the one named when
// it was built, and the source tree's, which only a program inside the build folder reads:
// an installed program never picks up files from the machine it was built on.
std::vector<std::string> DataFolders() {
  std::vector<std::string> folders;
  std::string program = ProgramFolder();
  if (!program.empty()) folders.push_back(JoinPath(program, "../share/vorn"));
  folders.push_back(VORN_INSTALLED_DATA_DIR);
  char* build = realpath(VORN_BUILD_DIR, nullptr);
  if (build != nullptr && IsInside(program, build)) folders.push_back(VORN_SOURCE_DATA_DIR);
  free(build);
  return folders;
}

// The existing file a definition name refers to: as given, beside the including file (for
// include lines), then in the data directories; empty if none. `asGiven` false looks in
// the data directories only.
std::string FindDefinitionFile(const std::string& name, const std::string& includingFolder,
                               bool asGiven = true) {
  std::vector<std::string> candidates;
  if (asGiven) candidates.push_back(name);
  bool absolute = !name.empty() && (name[0] == '/' || name[0] == '\\');
  if (!absolute && !name.empty()) {
    if (!includingFolder.empty()) candidates.push_back(JoinPath(includingFolder, name));
    for (const std::string& folder : DataFolders()) candidates.push_back(JoinPath(folder, name));
  }
  for (const std::string& candidate : candidates) {
    std::string path = ResolveDosPath(candidate);
    if (IsRegularFile(path)) return path;
  }
  return {};
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool ReadDefinitionFile(const std::string& name, const std::string& includingFolder);

void ReadIncludeLine(const std::string& line, const std::string& folder) {
  Cutter cutter{std::string_view(line).substr(7)};
  std::string_view word;
  if (cutter.Next(" \t", word)) ReadDefinitionFile(std::string(word), folder);
}

void ReadDefinitionLine(const std::string& line, const std::string& folder) {
  if (line.empty() || line[0] == '#') return;
  if (line.size() >= 7 && strncasecmp(line.c_str(), "include", 7) == 0) {
    ReadIncludeLine(line, folder);
    return;
  }
  if (line[0] == '[') {  // as every section name starts
    for (const SectionReader& section : kSections) {
      if (strcasecmp(line.c_str(), section.name) == 0 && line.size() == strlen(section.name)) {
        reader.currentSection = Wanted(section) ? &section : &kSkippedSection;
        return;
      }
    }
  }
  if (reader.currentSection != nullptr) reader.currentSection->read(line);
}

// False when no file of that name was found.
bool ReadDefinitionFile(const std::string& name, const std::string& includingFolder) {
  std::string path = FindDefinitionFile(name, includingFolder);
  if (path.empty()) return false;
  char* real = realpath(path.c_str(), nullptr);
  std::string realPath = real != nullptr ? real : path;
  free(real);
  for (const std::string& open : reader.openFiles) {
    if (open == realPath) {
      printf("Warning: game definition file \"%s\" includes itself.  Ignored.\n",
             PrintableName(name).c_str());
      return true;
    }
  }
  std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(path.c_str(), "r"), fclose);
  if (file == nullptr) return false;
  std::string folder = FolderOf(path);
  try {
    reader.openFiles.push_back(realPath);
    std::string line;
    while (ReadGameDefLine(file.get(), line, kLineLimit)) ReadDefinitionLine(line, folder);
    reader.openFiles.pop_back();
  } catch (const std::bad_alloc&) {
    OutOfMemory(__LINE__);
  }
  return true;
}

}  // namespace

void AppendToList(StringList& list, const std::string& text) {
  try {
    list.push_back(text);
  } catch (const std::bad_alloc&) {
    OutOfMemory(__LINE__);
  }
}

void ResetGameDef() {
  ResetThingTypeIndex();
  ResetLineDefTypeIndex();
  ResetSectorTypeIndex();
  gameDef = GameDef();
  reader = ReaderState();
}

bool ReadGameDef(const std::string& fileName) { return ReadDefinitionFile(fileName, ""); }

bool ReadGameDefSections(const std::string& fileName, const std::vector<std::string>& sections) {
  reader.sections = &sections;
  const bool found = ReadDefinitionFile(fileName, "");
  reader.sections = nullptr;
  reader.currentSection = nullptr;
  return found;
}

bool ReadInstalledGameDef(const std::string& name) {
  std::string path = FindDefinitionFile(name, "", false);
  if (path.empty()) return false;
  GameDef previous = std::move(gameDef);
  ReaderState previousReader = std::move(reader);
  ResetGameDef();
  ReadDefinitionFile(path, "");
  if (!gameDef.levelNames.empty()) return true;
  gameDef = std::move(previous);
  reader = std::move(previousReader);
  return false;
}

bool ReadGameDefLine(FILE* file, std::string& line, int limit) {
  if (limit < 1) limit = 1;
  line.clear();
  // Without the stream lock for every character: only this reader uses the file.
  int c = getc_unlocked(file);
  while (c == '\n' || c == '\r' || c == ' ' || c == '\t') c = getc_unlocked(file);
  while (c != EOF && c != '\n' && c != '\r') {
    line.push_back(static_cast<char>(c));
    if (static_cast<int>(line.size()) >= limit) break;
    c = getc_unlocked(file);
  }
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
  return c != EOF;
}

int16_t ParseColourName(const std::string& word) {
  if (StartsWithNumber(word)) return ReadNumber(word);
  // The first letter first: most names are ruled out without a call.
  char first = static_cast<char>(toupper(static_cast<unsigned char>(word.c_str()[0])));
  for (int colour = 0; colour < kProgramColours; ++colour) {
    if (kColourNames[colour][0] == first && strcasecmp(word.c_str(), kColourNames[colour]) == 0)
      return static_cast<int16_t>(colour);
  }
  return -1;
}
