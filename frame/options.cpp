// The option table, the variables the modules bind to its rows, and its two readers: the
// configuration file (key = value lines) and the command line (-option value, +flag to
// switch a flag off), plus the usage text.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "frame/fatal.h"
#include "frame/printable.h"
#include "frame/settings.h"
#include "platform/files.h"
#include "platform/platform.h"

// The table and its readers name the kinds as the option table's columns do.
using enum SettingKind;

// Applies argument lists and configuration lines to variables through one table of rows. Modules
// first tie rows to their variables with BindOption; a reader then finds the row, converts the
// value by the row's kind and stores it through the untyped pointer kept in optionState. Binding
// has to come first, because a value read for an unbound row is printed and marked as given but
// not kept for later. Bad input ends in FatalError, with the settings before it already applied.
const OptionEntry OptionTable[] = {
    {"d", "debug", SettingFlag, "Debug mode ON", "Debug mode OFF"},
    {"q", "quiet", SettingFlag, "Quiet mode ON", "Quiet mode OFF"},
    {"qq", "quieter", SettingFlag, "Quieter mode ON", "Quieter mode OFF"},
    {"e", "expert", SettingFlag, "Expert mode ON", "Expert mode OFF"},
    {nullptr, "vertconf", SettingFlag, "Confirm Vertices Merge", nullptr},
    {"qi", "qisquit", SettingFlag, "Quit on Q", "Save on Q"},
    {"sb", "swapbuttons", SettingFlag, "Mouse buttons swapped", "Mouse buttons restored"},
    {"w", "main", SettingText, "Main WAD file", nullptr},
    {nullptr, "file", SettingWordList, "Patch WAD file", nullptr},
    {"pw", "pwad", SettingListItem, "Patch WAD file", nullptr},
    {nullptr, "config", SettingText, "Config file", nullptr},
    {"z", "zoom", SettingNumber, "Initial zoom factor", nullptr},
    {"v", "video", SettingNumber, "Default video mode", nullptr},
    {nullptr, "bgi", SettingText, "Default video driver", nullptr},
    {nullptr, "uiscale", SettingNumber, "Window mode scale", nullptr},
    {"fc", "fakecursor", SettingFlag, "Fake cursor ON", "Fake cursor OFF"},
    {"cc", "cirruscursor", SettingFlag, "Cirrus hardware cursor ON", "Cirrus hardware cursor OFF"},
    {"c", "color2", SettingFlag, "Alternate Things color set", "Normal Things color set"},
    {"i", "infobar", SettingFlag, "Info bar shown", "Info bar hidden"},
    {"a", "addselbox", SettingFlag, "Additive selection box", "Select objects in box only"},
    {"sf", "splitfactor", SettingNumber, "Split factor", nullptr},
    {"sq", "squarecircles", SettingFlag, "Drawing ruler with squares", nullptr},
    {nullptr, "walltexture", SettingText, "Default wall texture", nullptr},
    {nullptr, "lowertexture", SettingText, "Default lower wall texture", nullptr},
    {nullptr, "uppertexture", SettingText, "Default upper wall texture", nullptr},
    {nullptr, "floortexture", SettingText, "Default floor texture", nullptr},
    {nullptr, "ceiltexture", SettingText, "Default ceiling texture", nullptr},
    {nullptr, "doortrack", SettingText, "Default door track texture", nullptr},
    {nullptr, "doortexture", SettingText, "Default door texture", nullptr},
    {nullptr, "floorheight", SettingNumber, "Default floor height", nullptr},
    {nullptr, "ceilheight", SettingNumber, "Default ceiling height", nullptr},
    {nullptr, "largescroll", SettingNumber, "Default large scroll factor", nullptr},
    {"s0", "select0", SettingFlag, "Select 0 by default", "No default selection"},
    {nullptr, "reminder1", SettingFlag, "", ""},
    {"ta", "thingangle", SettingFlag, "Show Thing angle", ""},
    {"gd", "gamedef", SettingText, "Game to edit", nullptr},
    {nullptr, "bsp", SettingFlag, "Use internal node builder", "Disable internal node builder"},
    {nullptr, "nodeformat", SettingText, "Node format", nullptr},
    {nullptr, "reject", SettingText, "REJECT", nullptr},
    {nullptr, "blockmap", SettingText, "BLOCKMAP lists", nullptr},
    {nullptr, "autosave", SettingNumber, "Autosave minutes", nullptr},
    {nullptr, "undomemory", SettingNumber, "Undo memory (MB)", nullptr},
    {nullptr, "testport", SettingText, "Test game", nullptr},
    {nullptr, "testskill", SettingNumber, "Test skill", nullptr},
    {nullptr, "testargs", SettingText, "Test arguments", nullptr},
    {nullptr, nullptr, SettingTableEnd, nullptr, nullptr},
};

namespace {

// The configuration file is read in pieces of at most this many characters; a longer
// line goes on as the next line.
constexpr size_t kConfigPieceLimit = 1023;

// Leaves out the closing SettingTableEnd row: the searches stop there, so it needs no slot.
constexpr size_t kOptionRows = std::size(OptionTable) - 1;

// What the readers write through: the variable each row is bound to (nullptr: none, the
// value is dropped), and the rows the configuration file or the command line gave a value.
struct OptionState {
  // The pointer's type is lost here; the kind check in Bind is what keeps it matching the row.
  void* bound[kOptionRows] = {};
  // Set for unbound rows too.
  bool given[kOptionRows] = {};
};

OptionState optionState;

// The position comes from the address, so the entry must be the table's own element; a copy would
// give a meaningless index.
size_t RowOf(const OptionEntry& option) { return static_cast<size_t>(&option - OptionTable); }

template <typename T>
T* BoundVariable(const OptionEntry& option) {
  // The cast checks nothing. T must be what BindOption accepts for the row's kind: int16_t for
  // flags and numbers, std::string for texts, a vector of strings for both list kinds.
  return static_cast<T*>(optionState.bound[RowOf(option)]);
}

// The row of exactly this long name, or nullptr.
const OptionEntry* FindOption(const char* keyword) {
  for (const OptionEntry* option = OptionTable; option->type != SettingTableEnd; ++option) {
    // Case counts here, unlike in the searches for what a user typed, because these names come
    // from the program's own calls.
    if (strcmp(option->keyword, keyword) == 0) return option;
  }
  return nullptr;
}

// Ties the row to the variable if the row's kind is among those the variable's type can hold. An
// unknown name and a wrong kind both fall through to the fatal error, and binding a row again
// replaces its earlier variable.
void Bind(const char* keyword, void* variable, std::initializer_list<SettingKind> kinds) {
  if (const OptionEntry* option = FindOption(keyword)) {
    for (SettingKind kind : kinds) {
      if (option->type != kind) continue;
      optionState.bound[RowOf(*option)] = variable;
      return;
    }
  }
  FatalError("option \"%s\" bound to a variable of another kind (BUG!)", keyword);
}

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A decimal number as the settings take it: leading white space, an optional sign, the
// digits up to the first other character (none give 0), kept in 16 bits. The sum wraps
// instead of overflowing, so any length of digits is safe.
int16_t ReadNumber(const char* text) {
  while (IsWhiteSpace(*text)) ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  uint32_t value = 0;
  while (*text >= '0' && *text <= '9') value = value * 10u + static_cast<uint32_t>(*text++ - '0');
  if (negative) value = 0u - value;
  // Only the low 16 bits stay. 70000 becomes 70000 - 65536 = 4464, and 40000 becomes -25536; -5 is
  // held as 4294967291, whose low bits are 65531, which reads as -5.
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

void PrintLine(const char* text) {
  // A null text prints nothing, but an empty one still prints its line break, as for reminder1.
  if (text != nullptr) printf("%s\n", text);
}

void SetFlag(const OptionEntry& option, bool on) {
  if (int16_t* target = BoundVariable<int16_t>(option)) *target = on ? 1 : 0;
  optionState.given[RowOf(option)] = true;
  PrintLine(on ? option.onText : option.offText);
}

void SetNumber(const OptionEntry& option, const char* value) {
  const int16_t number = ReadNumber(value);
  if (int16_t* target = BoundVariable<int16_t>(option)) *target = number;
  optionState.given[RowOf(option)] = true;
  // Prints the number as stored, not as typed, so 70000 shows up as 4464.
  if (option.onText != nullptr) printf("%s: %d\n", option.onText, number);
}

void SetText(const OptionEntry& option, const char* value) {
  if (std::string* target = BoundVariable<std::string>(option)) *target = value;
  optionState.given[RowOf(option)] = true;
  // Only the printed copy goes through PrintableName; the variable holds the value as given.
  if (option.onText != nullptr) printf("%s: %s\n", option.onText, PrintableName(value).c_str());
}

void AppendItem(const OptionEntry& option, const std::string& value) {
  // Adds to what the vector already holds, so -pw a.wad -pw b.wad keeps both in order, where a
  // text row would keep only the last.
  if (auto* target = BoundVariable<std::vector<std::string>>(option)) target->push_back(value);
  optionState.given[RowOf(option)] = true;
  if (option.onText != nullptr) printf("%s: %s\n", option.onText, PrintableName(value).c_str());
}

// An empty argument is no option: its first character is the closing null.
bool StartsAsOption(const char* argument) { return argument[0] == '-' || argument[0] == '+'; }

// The first row whose short or long name equals `name` (ignoring case), or nullptr.
const OptionEntry* FindArgumentOption(const char* name) {
  for (const OptionEntry* option = OptionTable; option->type != SettingTableEnd; ++option) {
    // Many rows have no short name, and strcasecmp must not be given a null pointer.
    if (option->abbreviation != nullptr && strcasecmp(name, option->abbreviation) == 0) return option;
    if (strcasecmp(name, option->keyword) == 0) return option;
  }
  return nullptr;
}

// The first row whose long name equals `key` (ignoring case), or nullptr.
const OptionEntry* FindConfigOption(const std::string& key) {
  for (const OptionEntry* option = OptionTable; option->type != SettingTableEnd; ++option) {
    // Short names do not count in a configuration file: "debug = yes" is found, "d = yes" is not.
    if (strcasecmp(key.c_str(), option->keyword) == 0) return option;
  }
  return nullptr;
}

// These requests are not rows of the table, so they are tested before the search. Only the '-'
// forms count; "+h" is looked up like any other option.
bool IsUsageRequest(const char* argument) {
  return strcmp(argument, "-?") == 0 || strcasecmp(argument, "-h") == 0 ||
         strcasecmp(argument, "-help") == 0;
}

// Applies the option at arguments[index]; returns the index of the next argument to look at.
int ApplyOneArgument(int count, char** arguments, int index) {
  const char* argument = arguments[index];
  if (!StartsAsOption(argument)) FatalError("options must start with '-' or '+'");
  // Ends the program from inside the argument loop: options before the request have been applied
  // and printed, those after it are not looked at.
  if (IsUsageRequest(argument)) {
    PrintUsage(stdout);
    fflush(stdout);
    PlatformStop();
    exit(0);
  }
  // The sign is skipped for the search and matters afterwards only to flags, so "+zoom 4" does the
  // same as "-zoom 4".
  const OptionEntry* option = FindArgumentOption(argument + 1);
  if (option == nullptr) FatalError("invalid argument: \"%s\"", argument);
  bool hasValue = index + 1 < count;
  switch (option->type) {
    case SettingFlag:
      SetFlag(*option, argument[0] == '-');
      return index + 1;
    case SettingNumber:
    case SettingText:
    case SettingListItem:
      // The next argument is taken as the value whatever it starts with, so "-zoom -5" reads -5
      // rather than another option.
      if (!hasValue) FatalError("missing argument after \"%s\"", argument);
      if (option->type == SettingNumber) {
        SetNumber(*option, arguments[index + 1]);
      } else if (option->type == SettingText) {
        SetText(*option, arguments[index + 1]);
      } else {
        AppendItem(*option, arguments[index + 1]);
      }
      return index + 2;
    case SettingWordList:
      if (!hasValue) FatalError("missing argument after \"%s\"", argument);
      // The list runs up to the next argument starting with '-' or '+'. "-file a.wad b.wad -d"
      // adds two items and returns the index of -d; "-file -d" adds none and leaves the row
      // unmarked.
      ++index;
      while (index < count && !StartsAsOption(arguments[index])) AppendItem(*option, arguments[index++]);
      return index;
    // The searches stop before this row, so no argument leads here; a row of a kind without a case
    // would also reach the fatal error below.
    case SettingTableEnd:
      break;
  }
  FatalError("unknown option type (BUG!)");
}

bool IsOneOf(const std::string& word, std::initializer_list<const char*> choices) {
  for (const char* choice : choices) {
    if (strcasecmp(word.c_str(), choice) == 0) return true;
  }
  return false;
}

// Applies one configuration line, its line break already removed.
void ApplyConfigLine(const std::string& fileName, const std::string& line) {
  size_t position = 0;
  while (position < line.size() && IsWhiteSpace(line[position])) ++position;
  size_t keyStart = position;
  while (position < line.size() && line[position] != '=' && !IsWhiteSpace(line[position])) {
    ++position;
  }
  // The key ran to the end of the line with neither a blank nor '=' after it. A line holding only
  // blanks ends here too, with an empty key.
  if (position >= line.size()) FatalError("invalid line in %s (ends prematurely)", fileName.c_str());
  std::string key = line.substr(keyStart, position - keyStart);
  while (position < line.size() && IsWhiteSpace(line[position])) ++position;
  if (position >= line.size() || line[position] != '=') {
    FatalError("invalid line in %s (no '=')", fileName.c_str());
  }
  ++position;
  while (position < line.size() && IsWhiteSpace(line[position])) ++position;
  // The value is the whole rest of the line, trailing blanks included. With nothing after the '=',
  // substr starts at the line's end and gives an empty text, so "nodeformat =" clears that
  // setting.
  std::string value = line.substr(position);

  const OptionEntry* option = FindConfigOption(key);
  if (option == nullptr) FatalError("Invalid option in %s: \"%s\"", fileName.c_str(), key.c_str());
  switch (option->type) {
    case SettingFlag:
      // A flag is named by a word here, since a configuration line has no sign to turn it off.
      if (IsOneOf(value, {"yes", "true", "on", "1"})) {
        SetFlag(*option, true);
      } else if (IsOneOf(value, {"no", "false", "off", "0"})) {
        SetFlag(*option, false);
      } else {
        FatalError("invalid value for option %s: \"%s\"", key.c_str(), value.c_str());
      }
      return;
    case SettingNumber:
      SetNumber(*option, value.c_str());
      return;
    case SettingText:
      SetText(*option, value.c_str());
      return;
    case SettingListItem:
      // The value stays one item even with blanks in it: "pwad = my maps.wad" adds one file, while
      // "file = a.wad b.wad" adds two.
      AppendItem(*option, value);
      return;
    case SettingWordList: {
      size_t at = 0;
      while (at < value.size()) {
        while (at < value.size() && IsWhiteSpace(value[at])) ++at;
        size_t start = at;
        while (at < value.size() && !IsWhiteSpace(value[at])) ++at;
        // After trailing blanks the scan stops at the end with no word begun, which must not add
        // an empty item.
        if (at > start) AppendItem(*option, value.substr(start, at - start));
      }
      return;
    }
    case SettingTableEnd:
      break;
  }
  FatalError("unknown option type (BUG!)");
}

// Reads the next piece of a line as a text-mode read does: up to and including the line
// break, at most kConfigPieceLimit characters; a carriage return before a line feed counts
// as part of the line break. False at the end of the file.
bool ReadConfigPiece(FILE* file, std::string& piece) {
  piece.clear();
  // A line of 1500 characters comes back as a piece of 1023 and one of 477 plus its line break,
  // and each is then parsed as a line of its own.
  while (piece.size() < kConfigPieceLimit) {
    int c = getc(file);
    if (c == EOF) break;
    if (c == '\r') {
      int next = getc(file);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        // Puts back the character after a lone carriage return so that the next round reads it. C
        // promises room for one such character, which is all this needs.
        ungetc(next, file);
      }
    }
    piece.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  // A last line without a line break still counts; only an end of file before the first character
  // gives false.
  return !piece.empty();
}

}  // namespace

// The variable's type picks the overload, and so the kinds of row it may serve. An int16_t serves
// flags as well as numbers, so it cannot tell one from the other.
void BindOption(const char* keyword, int16_t* variable) { Bind(keyword, variable, {SettingFlag, SettingNumber}); }
void BindOption(const char* keyword, std::string* variable) { Bind(keyword, variable, {SettingText}); }
void BindOption(const char* keyword, std::vector<std::string>* variable) {
  Bind(keyword, variable, {SettingListItem, SettingWordList});
}

bool OptionBound(const char* keyword) {
  const OptionEntry* option = FindOption(keyword);
  // An unknown name is simply unbound here, while BindOption ends in a fatal error for it.
  return option != nullptr && optionState.bound[RowOf(*option)] != nullptr;
}

bool OptionGiven(const char* keyword) {
  const OptionEntry* option = FindOption(keyword);
  // Tells a value that was given but equals the default from a default nobody touched.
  return option != nullptr && optionState.given[RowOf(*option)];
}

void ForgetGivenOptions() {
  // The reference is needed to clear the array itself. Bindings and the values already stored stay
  // as they are.
  for (bool& given : optionState.given) given = false;
}

void ApplyArguments(int count, char** arguments) {
  // Counting starts at 0, so the caller must leave out the program's name, which would fail as an
  // argument without a sign. Each call returns an index past the one it was given, so the loop
  // ends.
  int index = 0;
  while (index < count) index = ApplyOneArgument(count, arguments, index);
}

void ApplyConfigFile(const std::string& fileName) {
  // The pointer's owner closes the file on every way out, including the exception a FatalError
  // throws under RunCatchingFatal.
  std::unique_ptr<FILE, int (*)(FILE*)> file(OpenResolved(fileName, "r"), fclose);
  if (file == nullptr) {
    // A missing file is no fatal error: the settings keep the values they had.
    printf("Warning: Configuration file not found (%s)\n", PrintableName(fileName).c_str());
    return;
  }
  std::string line;
  while (ReadConfigPiece(file.get(), line)) {
    // Reading line[0] is allowed because a piece returned with true has at least one character. A
    // '#' marks a comment only in the first column; after blanks it is read as the start of a key.
    if (line[0] == '#' || line.size() <= 1) continue;
    // The last line of a file may have no line break to remove.
    if (line.back() == '\n') line.pop_back();
    ApplyConfigLine(fileName, line);
  }
}

void PrintUsage(FILE* stream) {
  static const char* const kUsage[] = {
      "Usage:\n",
      "VORN [-w <main_wad_file>] [-d] [-sb] [-c] [-q] [-qq] [-sq] [-e] [-a] [-i] [-z <zoom>] "
      "[-bgi <driver>] [-v <mode>] [-fc] [-config <ini_file>] [-pw <pwad_file>] "
      "[-file <pwad_files>...]\n",
      "   -w    Gives the name of the main wad file (also -main).  Default is DOOM.WAD\n",
      "   -d    Enter debug mode (also -debug).\n",
      "   -c    Use the alternate Things color set (also -color2).\n",
      "   -q    Suppresses some sounds (also -quiet).\n",
      "   -qq   Suppresses all sounds (also -quieter).\n",
      "   -e    Stops prompts for confirmation (also -expert).\n",
      "   -a    To have an additive selection box (also -addselbox).\n",
      "   -i    Show the info bar in the editors (also -infobar).\n",
      "   -z    Set the initial zoom factor for the editors (also -zoom).\n",
      "   -v    Set the default video mode number (also -video).\n",
      "   -bgi  Set the default video driver (*.BGI file).\n",
      "   -fc   Use a \"fake\" mouse cursor (also -fakecursor).\n",
      "   -sq   To draw ruler with squares instead of circles (also -squarecircles).\n",
      "   -sb   Swaps the mouse buttons (also -swapbuttons).\n",
      "   -pw   To add one patch wad file to be loaded; may be repeated (also -pwad).\n",
      "   -file To add a list of patch wad files to be loaded.\n",
      "   -config Gives the name of the config file.\n",
      "Put a '+' instead of a '-' before boolean options to reverse their effect.\n",
  };
  // fputs writes the text as it stands, so a '%' in a usage line needs no doubling.
  for (const char* line : kUsage) fputs(line, stream);
}
