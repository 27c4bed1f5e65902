// Running the real program headless, and the fixtures of the whole-program tests.
#include "tests/program/program_support.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

const char* const kBanner =
    "\n"
    "VORN: Interactive Editor for DOOM Levels, ver 2.3.\n"
    " Written by the VORN developers as free software for DOOM mappers.\n"
    " Keep backup copies of your WAD files: VORN comes with no warranty.\n";
// Printed once for each command read, so an input of "w\nq\n" gives two prompts with the output of
// "w" between them.
const char* const kPrompt = "\n[? for help]> \n";
const char* const kNoConfigFile = "Warning: Configuration file not found (VORN.INI)\n";

RunResult RunVorn(const std::vector<std::string>& arguments, const std::string& input,
                  const std::vector<std::string>& environment) {
  // The program runs in the caller's current folder, so relative names in the arguments and
  // VORN.INI itself refer to the fixtures written there.
  std::vector<std::string> env = {"VORN_BACKEND=headless"};
  env.insert(env.end(), environment.begin(), environment.end());
  return RunProgram(VORN_BINARY, arguments, input, std::filesystem::current_path().string(), env);
}

void WriteQuietConfig() { WriteFileText("VORN.INI", "reminder1 = no\n"); }

Bytes SampleBytes(int count, int seed) {
  Bytes data;
  // The cast wraps at 256, so any seed works: SampleBytes(3, 250) gives 250, 1, 8. The same
  // arguments give the same bytes.
  for (int i = 0; i < count; ++i) data.push_back(static_cast<uint8_t>(seed + i * 7));
  return data;
}

void MakeMainWad(const std::string& path) {
  WadBuilder wad;
  wad.magic = "IWAD";
  // Each entry has its own seed, so swapped contents would show. The sizes fit DOOM's records: one
  // thing of 10 bytes, one linedef of 14, two vertexes of 4.
  wad.Add("E1M1")
      .Add("THINGS", SampleBytes(10, 1))
      .Add("LINEDEFS", SampleBytes(14, 2))
      .Add("SIDEDEFS", SampleBytes(30, 3))
      .Add("VERTEXES", SampleBytes(8, 4))
      .Add("SEGS", SampleBytes(12, 5))
      .Add("SSECTORS", SampleBytes(4, 6))
      .Add("NODES", SampleBytes(28, 7))
      .Add("SECTORS", SampleBytes(26, 8))
      .Add("REJECT", SampleBytes(1, 9))
      .Add("BLOCKMAP", SampleBytes(10, 10))
      .Add("PLAYPAL", SampleBytes(48, 11))
      .Add("DEMO1", SampleBytes(20, 12));
  wad.WriteTo(path);
}

void MakeLevelPatch(const std::string& path) {
  WadBuilder wad;
  // Two things instead of the main WAD's one, with another seed, so the replacement differs in
  // both size and content.
  wad.Add("E1M1").Add("THINGS", SampleBytes(20, 40));
  wad.WriteTo(path);
}

void MakeOneEntryPatch(const std::string& path, const std::string& name) {
  WadBuilder wad;
  wad.Add(name, SampleBytes(16, 80));
  wad.WriteTo(path);
}

std::string WadsMainLine(const std::string& name) {
  char line[256];
  // Short names are padded to 20 columns and longer paths are kept whole; the buffer holds names
  // of up to 231 characters along with the rest of the line.
  snprintf(line, sizeof line, "%-20s  IWAD  (Main wad file)\n", name.c_str());
  return line;
}
