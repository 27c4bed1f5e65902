// Level names: formed from the shell's arguments with the game definition's level-name
// format.
#include "gamedef/levelnames.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/fatal.h"

std::string currentLevelName;

namespace {

constexpr size_t kLevelNameLength = 8;  // an entry name

// The argument as a decimal number: leading digits (with a sign) count, anything else
// reads as 0; strtol saturates instead of overflowing.
long ArgumentValue(const std::string& argument) { return strtol(argument.c_str(), nullptr, 10); }

// The argument a reference such as "%2" selects: 1 or less the first, 2 the second, ...
size_t SelectedArgument(const std::string& reference) {
  long number = strtol(reference.c_str() + 1, nullptr, 10);
  return number <= 1 ? 0 : static_cast<size_t>(number - 1);
}

}  // namespace

void MakeLevelName(const StringList& arguments) {
  currentLevelName.clear();
  const StringList& format = gameDef.levelNameFormat;
  if (format.empty()) return;
  const std::string& pattern = format[0];
  std::string name;
  size_t reference = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      name += pattern[i];
      continue;
    }
    ++reference;
    if (reference >= format.size()) FatalError("cannot make level name");
    if (format[reference].empty() || format[reference][0] != '%') {
      FatalError("garbage in level name format");
    }
    size_t selected = SelectedArgument(format[reference]);
    if (selected >= arguments.size()) FatalError("level name format specifies too many args");
    // A '%' without a width digit writes the number with as many digits as it needs.
    int width = 1;
    if (i + 1 < pattern.size() && isdigit(static_cast<unsigned char>(pattern[i + 1]))) {
      width = pattern[i + 1] - '0';
      ++i;
    }
    char digits[32];
    snprintf(digits, sizeof digits, "%0*ld", width, ArgumentValue(arguments[selected]));
    name += digits;
  }
  // A longer name could only be cut into the name of some other level.
  if (name.size() > kLevelNameLength) FatalError("level name too long");
  currentLevelName = name;
}
