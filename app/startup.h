// The program's start-up and shut-down sequence, and the banner and welcome box it prints.
#pragma once

#include <cstdio>

// Runs VORN from start-up through the shell to shut-down; returns the exit code (0).
// Fatal errors and the usage text end the process from inside.
int RunVorn(int argc, char** argv);
// Writes the banner: a blank line, the line with name, title and version, the credits.
void PrintBanner(FILE* stream);
// Writes the welcome box shown at start-up while `reminder1` is on.
void PrintWelcomeBox(FILE* stream);
