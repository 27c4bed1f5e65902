// The program's settings: one value per row of the option table, filled from the table
// defaults, then the configuration file, then the command line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct Settings {
  int16_t debug = 0;
  int16_t quiet = 0;
  int16_t quieter = 0;
  int16_t expert = 0;
  int16_t vertconf = 0;
  int16_t qisquit = 0;
  int16_t swapbuttons = 0;
  std::string main = "DOOM.WAD";
  std::vector<std::string> patchWads;  // filled by both `file` and `pwad`, in the order given
  std::string config = "VORN.INI";
  int16_t zoom = 8;
  int16_t video = 2;
  std::string bgi = "VESA";
  int16_t uiscale = 0;  // device pixels per screen pixel of the window-sized mode; 0: by density
  int16_t fakecursor = 0;
  int16_t cirruscursor = 0;
  int16_t color2 = 0;
  int16_t infobar = 1;
  int16_t addselbox = 0;
  int16_t splitfactor = 8;
  int16_t squarecircles = 0;
  std::string walltexture = "GSTONE1";
  std::string lowertexture = "GSTONE1";
  std::string uppertexture = "GSTONE1";
  std::string floortexture = "DEM1_6";
  std::string ceiltexture = "DEM1_5";
  std::string doortrack = "DOORTRAK";
  std::string doortexture = "MARBFAC3";
  int16_t floorheight = 0;
  int16_t ceilheight = 128;
  int16_t largescroll = 10;
  int16_t select0 = 1;
  int16_t reminder1 = 1;
  int16_t thingangle = 0;
  std::string gamedef = "doom";
  int16_t bsp = 1;
  int16_t autosave = 5;  // minutes between autosaves of unsaved changes; 0: none
  int16_t undomemory = 64;  // MB kept for the editor's undo steps
  std::string testport;     // the game's command line for F6; "": the first port found
  int16_t testskill = 3;    // the skill a test starts at, 1..5
  std::string testargs;     // further arguments of every test, as a command line
  // Not an option: whether the configuration file or the command line named `gamedef`.
  bool gamedefGiven = false;
  // Not an option: whether the configuration file, the command line or a [wad] line named
  // `main`; a main WAD nobody named may be looked for in the game engines' folders.
  bool mainGiven = false;
};

// The program-wide settings.
extern Settings settings;
// Back to the table defaults (for tests).
void ResetSettings();

enum class SettingKind {
  SettingFlag = 0,
  SettingNumber = 1,
  SettingText = 2,
  SettingListItem = 3,
  SettingWordList = 4,
  SettingTableEnd = 5,
};

// One row of the option table; `target` points into `settings`.
struct OptionEntry {
  const char* abbreviation;  // nullptr when the option has no short form
  const char* keyword;       // long name, also the configuration file key
  SettingKind type;
  const char* onText;        // nullptr: nothing printed
  const char* offText;
  void* target;              // int16_t*, std::string* or std::vector<std::string>*
};

// The table, ended by a row of type SettingTableEnd.
extern const OptionEntry OptionTable[];

// Applies a configuration file; a missing file only prints a warning.
void ApplyConfigFile(const std::string& fileName);
// Applies the command-line arguments that follow the program name.
void ApplyArguments(int count, char** arguments);
// Writes the usage text.
void PrintUsage(FILE* stream);
