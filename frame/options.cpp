// The option table and its two readers: the configuration file (key = value lines) and
// the command line (-option value, +flag to switch a flag off), plus the usage text.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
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

const OptionEntry OptionTable[] = {
    {"d", "debug", SettingFlag, "Debug mode ON", "Debug mode OFF", &settings.debug},
    {"q", "quiet", SettingFlag, "Quiet mode ON", "Quiet mode OFF", &settings.quiet},
    {"qq", "quieter", SettingFlag, "Quieter mode ON", "Quieter mode OFF", &settings.quieter},
    {"e", "expert", SettingFlag, "Expert mode ON", "Expert mode OFF", &settings.expert},
    {nullptr, "vertconf", SettingFlag, "Confirm Vertices Merge", nullptr, &settings.vertconf},
    {"qi", "qisquit", SettingFlag, "Quit on Q", "Save on Q", &settings.qisquit},
    {"sb", "swapbuttons", SettingFlag, "Mouse buttons swapped", "Mouse buttons restored",
     &settings.swapbuttons},
    {"w", "main", SettingText, "Main WAD file", nullptr, &settings.main},
    {nullptr, "file", SettingWordList, "Patch WAD file", nullptr, &settings.patchWads},
    {"pw", "pwad", SettingListItem, "Patch WAD file", nullptr, &settings.patchWads},
    {nullptr, "config", SettingText, "Config file", nullptr, &settings.config},
    {"z", "zoom", SettingNumber, "Initial zoom factor", nullptr, &settings.zoom},
    {"v", "video", SettingNumber, "Default video mode", nullptr, &settings.video},
    {nullptr, "bgi", SettingText, "Default video driver", nullptr, &settings.bgi},
    {nullptr, "uiscale", SettingNumber, "Window mode scale", nullptr, &settings.uiscale},
    {"fc", "fakecursor", SettingFlag, "Fake cursor ON", "Fake cursor OFF", &settings.fakecursor},
    {"cc", "cirruscursor", SettingFlag, "Cirrus hardware cursor ON", "Cirrus hardware cursor OFF",
     &settings.cirruscursor},
    {"c", "color2", SettingFlag, "Alternate Things color set", "Normal Things color set",
     &settings.color2},
    {"i", "infobar", SettingFlag, "Info bar shown", "Info bar hidden", &settings.infobar},
    {"a", "addselbox", SettingFlag, "Additive selection box", "Select objects in box only",
     &settings.addselbox},
    {"sf", "splitfactor", SettingNumber, "Split factor", nullptr, &settings.splitfactor},
    {"sq", "squarecircles", SettingFlag, "Drawing ruler with squares", nullptr,
     &settings.squarecircles},
    {nullptr, "walltexture", SettingText, "Default wall texture", nullptr, &settings.walltexture},
    {nullptr, "lowertexture", SettingText, "Default lower wall texture", nullptr,
     &settings.lowertexture},
    {nullptr, "uppertexture", SettingText, "Default upper wall texture", nullptr,
     &settings.uppertexture},
    {nullptr, "floortexture", SettingText, "Default floor texture", nullptr, &settings.floortexture},
    {nullptr, "ceiltexture", SettingText, "Default ceiling texture", nullptr, &settings.ceiltexture},
    {nullptr, "doortrack", SettingText, "Default door track texture", nullptr, &settings.doortrack},
    {nullptr, "doortexture", SettingText, "Default door texture", nullptr, &settings.doortexture},
    {nullptr, "floorheight", SettingNumber, "Default floor height", nullptr, &settings.floorheight},
    {nullptr, "ceilheight", SettingNumber, "Default ceiling height", nullptr, &settings.ceilheight},
    {nullptr, "largescroll", SettingNumber, "Default large scroll factor", nullptr,
     &settings.largescroll},
    {"s0", "select0", SettingFlag, "Select 0 by default", "No default selection", &settings.select0},
    {nullptr, "reminder1", SettingFlag, "", "", &settings.reminder1},
    {"ta", "thingangle", SettingFlag, "Show Thing angle", "", &settings.thingangle},
    {"gd", "gamedef", SettingText, "Game to edit", nullptr, &settings.gamedef},
    {nullptr, "bsp", SettingFlag, "Use internal node builder", "Disable internal node builder",
     &settings.bsp},
    {nullptr, "autosave", SettingNumber, "Autosave minutes", nullptr, &settings.autosave},
    {nullptr, "undomemory", SettingNumber, "Undo memory (MB)", nullptr, &settings.undomemory},
    {nullptr, "testport", SettingText, "Test game", nullptr, &settings.testport},
    {nullptr, "testskill", SettingNumber, "Test skill", nullptr, &settings.testskill},
    {nullptr, "testargs", SettingText, "Test arguments", nullptr, &settings.testargs},
    {nullptr, nullptr, SettingTableEnd, nullptr, nullptr, nullptr},
};

namespace {

// The configuration file is read in pieces of at most this many characters; a longer
// line goes on as the next line.
constexpr size_t kConfigPieceLimit = 1023;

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
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

void PrintLine(const char* text) {
  if (text != nullptr) printf("%s\n", text);
}

void SetFlag(const OptionEntry& option, bool on) {
  *static_cast<int16_t*>(option.target) = on ? 1 : 0;
  PrintLine(on ? option.onText : option.offText);
}

void SetNumber(const OptionEntry& option, const char* value) {
  int16_t* target = static_cast<int16_t*>(option.target);
  *target = ReadNumber(value);
  if (option.onText != nullptr) printf("%s: %d\n", option.onText, *target);
}

void SetText(const OptionEntry& option, const char* value) {
  *static_cast<std::string*>(option.target) = value;
  // Only a game definition nobody named may be replaced by the one the main WAD needs.
  if (option.target == &settings.gamedef) settings.gamedefGiven = true;
  if (option.target == &settings.main) settings.mainGiven = true;
  if (option.onText != nullptr) printf("%s: %s\n", option.onText, PrintableName(value).c_str());
}

void AppendItem(const OptionEntry& option, const std::string& value) {
  static_cast<std::vector<std::string>*>(option.target)->push_back(value);
  if (option.onText != nullptr) printf("%s: %s\n", option.onText, PrintableName(value).c_str());
}

bool StartsAsOption(const char* argument) { return argument[0] == '-' || argument[0] == '+'; }

// The first row whose short or long name equals `name` (ignoring case), or nullptr.
const OptionEntry* FindArgumentOption(const char* name) {
  for (const OptionEntry* option = OptionTable; option->type != SettingTableEnd; ++option) {
    if (option->abbreviation != nullptr && strcasecmp(name, option->abbreviation) == 0) return option;
    if (strcasecmp(name, option->keyword) == 0) return option;
  }
  return nullptr;
}

// The first row whose long name equals `key` (ignoring case), or nullptr.
const OptionEntry* FindConfigOption(const std::string& key) {
  for (const OptionEntry* option = OptionTable; option->type != SettingTableEnd; ++option) {
    if (strcasecmp(key.c_str(), option->keyword) == 0) return option;
  }
  return nullptr;
}

bool IsUsageRequest(const char* argument) {
  return strcmp(argument, "-?") == 0 || strcasecmp(argument, "-h") == 0 ||
         strcasecmp(argument, "-help") == 0;
}

// Applies the option at arguments[index]; returns the index of the next argument to look at.
int ApplyOneArgument(int count, char** arguments, int index) {
  const char* argument = arguments[index];
  if (!StartsAsOption(argument)) FatalError("options must start with '-' or '+'");
  if (IsUsageRequest(argument)) {
    PrintUsage(stdout);
    fflush(stdout);
    PlatformStop();
    exit(0);
  }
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
      ++index;
      while (index < count && !StartsAsOption(arguments[index])) AppendItem(*option, arguments[index++]);
      return index;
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
  if (position >= line.size()) FatalError("invalid line in %s (ends prematurely)", fileName.c_str());
  std::string key = line.substr(keyStart, position - keyStart);
  while (position < line.size() && IsWhiteSpace(line[position])) ++position;
  if (position >= line.size() || line[position] != '=') {
    FatalError("invalid line in %s (no '=')", fileName.c_str());
  }
  ++position;
  while (position < line.size() && IsWhiteSpace(line[position])) ++position;
  std::string value = line.substr(position);

  const OptionEntry* option = FindConfigOption(key);
  if (option == nullptr) FatalError("Invalid option in %s: \"%s\"", fileName.c_str(), key.c_str());
  switch (option->type) {
    case SettingFlag:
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
      AppendItem(*option, value);
      return;
    case SettingWordList: {
      size_t at = 0;
      while (at < value.size()) {
        while (at < value.size() && IsWhiteSpace(value[at])) ++at;
        size_t start = at;
        while (at < value.size() && !IsWhiteSpace(value[at])) ++at;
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
  while (piece.size() < kConfigPieceLimit) {
    int c = getc(file);
    if (c == EOF) break;
    if (c == '\r') {
      int next = getc(file);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        ungetc(next, file);
      }
    }
    piece.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return !piece.empty();
}

}  // namespace

void ApplyArguments(int count, char** arguments) {
  int index = 0;
  while (index < count) index = ApplyOneArgument(count, arguments, index);
}

void ApplyConfigFile(const std::string& fileName) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(OpenResolved(fileName, "r"), fclose);
  if (file == nullptr) {
    printf("Warning: Configuration file not found (%s)\n", PrintableName(fileName).c_str());
    return;
  }
  std::string line;
  while (ReadConfigPiece(file.get(), line)) {
    if (line[0] == '#' || line.size() <= 1) continue;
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
  for (const char* line : kUsage) fputs(line, stream);
}
