// The banner at the top of the program's output and of the listings it writes, and the
// welcome box of start-up.
#include "app/banner.h"

#include <string>

namespace {

// A frame line of the welcome box holds this many characters of text.
constexpr int kWelcomeTextWidth = 75;

}  // namespace

void PrintBanner(FILE* stream) {
  fputs("\n", stream);
  fputs("VORN: Interactive Editor for DOOM Levels, ver 2.3.\n", stream);
  fputs(" Written by the VORN developers as free software for DOOM mappers.\n", stream);
  fputs(" Keep backup copies of your WAD files: VORN comes with no warranty.\n", stream);
}

void PrintWelcomeBox(FILE* stream) {
  static const char* const kLines[] = {
      "Welcome to VORN!  This is a powerful utility and, come withs no manual or",
      "documentation of any kind: the built-in help (? at the prompt, F1 in the",
      "editor) is all there is, so use it, and keep backups of your WAD files.",
      "",
      "If you have used an earlier version of VORN, read the file CHANGES.TXT to",
      "find out what has changed since then.",
      "",
      "And if you have lots of suggestions for improvements, bug reports, or even",
      "complaints about this program, be sure to read README.1ST first.",
      "Hint: you can easily disable this message.  Read the .ini carefully...",
  };
  std::string edge = "*" + std::string(76, '-') + "*\n";
  fputs("\n", stream);
  fputs(edge.c_str(), stream);
  for (const char* line : kLines) fprintf(stream, "| %-*s|\n", kWelcomeTextWidth, line);
  fputs(edge.c_str(), stream);
}
