// Running the real program headless in a temporary folder, with the texts every run prints
// and small WAD files built in code.
#pragma once

#include <string>
#include <vector>

#include "tests/support/testsupport.h"

// The banner at the head of every run and of every listing file.
extern const char* const kBanner;
// The shell's prompt as it shows in a transcript: the prompt, then the line break after the line.
extern const char* const kPrompt;
// Printed when VORN.INI is missing.
extern const char* const kNoConfigFile;

// Runs the program in the current folder (a TempFolder) with VORN_BACKEND=headless.
RunResult RunVorn(const std::vector<std::string>& arguments, const std::string& input,
                  const std::vector<std::string>& environment = {});

// VORN.INI that switches the welcome box off; a run then prints kBanner and "\n".
void WriteQuietConfig();

// The data of the entries of the fixtures.
Bytes SampleBytes(int count, int seed);

// A main WAD with level E1M1 (its ten parts), PLAYPAL and DEMO1.
void MakeMainWad(const std::string& path);
// A patch WAD that brings level E1M1 with new THINGS.
void MakeLevelPatch(const std::string& path);
// A patch WAD with one entry of the given name.
void MakeOneEntryPatch(const std::string& path, const std::string& name);

// The main WAD's line of the WADS command.
std::string WadsMainLine(const std::string& name);
