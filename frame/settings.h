// The program's settings: the option table, its readers (the configuration file, the command
// line) and the binding of each option to the variable of the module that uses it, filled
// from the variable's own default, then the configuration file, then the command line. The
// frame's own settings are here too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The frame's settings: whether the log is written (debug) and which beeps and tones sound.
struct FrameSettings {
  int16_t debug = 0;
  int16_t quiet = 0;
  int16_t quieter = 0;
};
inline FrameSettings frameSettings;
// Binds the frame's options to frameSettings.
void BindFrameSettings();
// frameSettings back to its defaults, and no option counts as given (for tests).
void ResetFrameSettings();

enum class SettingKind {
  SettingFlag = 0,
  SettingNumber = 1,
  SettingText = 2,
  SettingListItem = 3,
  SettingWordList = 4,
  SettingTableEnd = 5,
};

// One row of the option table; the variable it writes is bound by the module that owns it.
struct OptionEntry {
  const char* abbreviation;  // nullptr when the option has no short form
  const char* keyword;       // long name, also the configuration file key
  SettingKind type;
  const char* onText;        // nullptr: nothing printed
  const char* offText;
};

// The table, ended by a row of type SettingTableEnd.
extern const OptionEntry OptionTable[];

// Binds the option named `keyword` to a module's variable: a flag or number to an int16_t,
// a text to a std::string, a list item or word list to a std::vector<std::string>. From then
// on the readers write it; an option bound to nothing is read and its value dropped. Fatal
// (a bug) for a keyword the table lacks or a variable of the wrong kind.
void BindOption(const char* keyword, int16_t* variable);
void BindOption(const char* keyword, std::string* variable);
void BindOption(const char* keyword, std::vector<std::string>* variable);
// True when a module bound the option `keyword` to a variable.
bool OptionBound(const char* keyword);
// True once the configuration file or the command line gave the option `keyword` a value.
bool OptionGiven(const char* keyword);
// No option counts as given any more (for tests).
void ForgetGivenOptions();

// Applies a configuration file; a missing file only prints a warning.
void ApplyConfigFile(const std::string& fileName);
// Applies the command-line arguments that follow the program name.
void ApplyArguments(int count, char** arguments);
// Writes the usage text.
void PrintUsage(FILE* stream);
