// The banner and the welcome box the program prints.
#pragma once

#include <cstdio>

// Writes the banner: a blank line, the line with name, title and version, the credits.
void PrintBanner(FILE* stream);
// Writes the welcome box shown at start-up while `reminder1` is on.
void PrintWelcomeBox(FILE* stream);
