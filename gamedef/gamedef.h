// The game definition: level names and their format, texture and flat sources, thing,
// LineDef and Sector types in named categories, and the palette indexes of VORN's colours.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A list of copied texts in the order added.
using StringList = std::vector<std::string>;
void AppendToList(StringList& list, const std::string& text);

struct ThingDef {
  int16_t type = 0;
  int16_t colour = 0;     // program colour in the normal colour set
  int16_t altColour = 0;  // program colour in the alternate set (setting color2)
  int16_t radius = 0;     // map units
  std::string name;
};
struct ThingCategory {
  std::string name;
  std::vector<ThingDef> things;
};

struct LineDefTypeDef {
  int16_t type = 0;
  std::string shortText;  // shown in the information panel
  std::string longText;
};
struct LineDefCategory {
  std::string name;
  std::vector<LineDefTypeDef> types;
};

struct SectorTypeDef {
  int16_t type = 0;
  std::string shortText;
  std::string longText;
};
struct SectorCategory {
  std::string name;
  std::vector<SectorTypeDef> types;
};

inline constexpr int kProgramColours = 23;

// A flag bit that a definition for a later engine adds to those of DOOM.
struct FlagDef {
  int16_t mask = 0;
  std::string code;  // a short word for the information panel
  std::string text;  // the flag menus' text
};

// What a definition for one of DOOM's later engines says of them ([engine], [linedefflags]
// and [thingflags] sections); all empty for DOOM and DOOM II.
struct EngineDef {
  std::string family;        // "boom", "mbf" or "mbf21"; empty: the original game
  StringList compatibility;  // the engines' switch for this game, e.g. "-complevel" "9"
  StringList ports;          // engines to test a level in, the best suited first
  std::string nodeFormat;    // the node format a save takes unless the settings name one
  std::string blockmap;      // the BLOCKMAP layout a save takes unless the settings name one
  std::vector<FlagDef> lineDefFlags;
  std::vector<FlagDef> thingFlags;
};

struct GameDef {
  StringList levelNames;
  StringList levelNameFormat;  // the pattern, then its argument references
  StringList textureLumps;
  StringList flatPrefixes;
  std::vector<ThingCategory> thingCategories;
  std::vector<LineDefCategory> lineDefCategories;
  std::vector<SectorCategory> sectorCategories;
  int16_t colorTable[kProgramColours] = {};  // program colour -> palette index
  EngineDef engine;
  std::string mainWad;  // the main WAD its [wad] section names; empty when it names none
};

// The program-wide game definition.
extern GameDef gameDef;
// Empties the game definition and the reader state (for tests).
void ResetGameDef();

// Reads a game definition file; one that cannot be opened is skipped silently. The name
// is tried as given, then in VORN's data directories. False when no file was found.
bool ReadGameDef(const std::string& fileName);
// The same, reading only the lines of the named sections ("[levels]", "[engine]", ...): a
// program that needs no type names is spared reading them.
bool ReadGameDefSections(const std::string& fileName, const std::vector<std::string>& sections);
// Replaces the game definition by the one of that name in VORN's data directories only;
// false, with the definition unchanged, when none is there or it names no level.
bool ReadInstalledGameDef(const std::string& name);
// Reads the next line into `line` (at most `limit` characters); false at the end of the file.
bool ReadGameDefLine(FILE* file, std::string& line, int limit);
// A program colour number from a number or a colour name, or -1.
int16_t ParseColourName(const std::string& word);
