// A stand-in for a game port in the tests of F6: a small shell script that records the
// arguments it was given and copies the files of its -file list, then ends as told.
#pragma once

#include <string>
#include <vector>

// How the fake port behaves.
struct FakePortPlan {
  int status = 0;             // its exit status
  std::string errorOutput;    // written to standard error before it ends
  int seconds = 0;            // how long it runs first (it can be ended meanwhile)
};

// Writes the fake port to `path` (made executable). Each run writes into `outFolder`:
// args.txt (one argument per line), file-1.wad, file-2.wad, ... (copies of the -file list in
// its order) and, last, done.txt.
void WriteFakePort(const std::string& path, const std::string& outFolder, const FakePortPlan& plan = {});

// Waits up to `seconds` for a run of the fake port to have written done.txt; true when it did.
bool WaitForFakePort(const std::string& outFolder, int seconds = 20);

// The arguments of the last run (empty when it did not run).
std::vector<std::string> FakePortArguments(const std::string& outFolder);
