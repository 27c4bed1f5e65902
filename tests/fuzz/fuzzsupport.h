// Shared by the fuzz targets: a scratch folder of the process's own, the input written
// there as a file, fatal errors caught, and the program-wide state put back after a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Makes the scratch folder and moves into it, sends what the readers print to /dev/null and
// makes VORN quiet. Call once from LLVMFuzzerInitialize.
void FuzzSetUp();
// The path of `name` in the scratch folder.
std::string FuzzPath(const std::string& name);
// The settings of the linked modules back to their defaults, the sounds off.
void ResetFuzzSettings();
// Writes `size` bytes as the file `name` in the scratch folder; returns its path.
std::string WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size);
// Runs a reader; true when it ended without a fatal error (which a broken input may raise).
// With VORN_FUZZ_TRACE set, each outcome is printed on the error output.
bool RunReader(const std::function<void()>& reader);
// Frees the level, closes the WAD files, drops the caches, the name lists and unfinished
// output files, and empties the game definition unless `keepGameDef`.
void ResetProgramState(bool keepGameDef);
// The input cut at each line "%%file" into the texts of several files; the first piece is
// the first file.
std::vector<std::string> SplitFiles(const uint8_t* data, size_t size);
// A small IWAD: PLAYPAL, COLORMAP, E1M1 (a square room), PNAMES, TEXTURE1 and two flats.
std::vector<uint8_t> SmallMainWad();
