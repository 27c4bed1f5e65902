// Shared helpers of the tests: WADs built in code, temporary folders, fatal errors caught
// as exceptions, and running the real binary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/fatal.h"

using Bytes = std::vector<uint8_t>;

// A WAD built in memory, lump by lump, written as header, data, directory.
struct WadBuilder {
  struct Lump {
    std::string name;
    Bytes data;
  };
  std::string magic = "PWAD";
  std::vector<Lump> lumps;

  WadBuilder& Add(const std::string& name, const Bytes& data = {});
  Bytes Build() const;
  void WriteTo(const std::string& path) const;
};

// The ten entries that follow a level's marker, in the order the WAD format fixes. The
// tests keep their own copy, so that a wrong order in the program's table shows.
extern const std::vector<std::string> kLevelPartNames;

// Little-endian record builders for level lumps.
void PutLE16(Bytes& out, int value);
void PutLE32(Bytes& out, int32_t value);
void PutName(Bytes& out, const std::string& name);  // 8 bytes, NUL-padded

// A fresh folder under the system's temporary folder, removed with its contents at the end
// of its scope; the process's current folder is moved into it while it lives.
struct TempFolder {
  std::string path;
  std::string previous;
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

// The names in a folder, "." and ".." left out, in the order the folder lists them; empty
// when the folder cannot be read.
std::vector<std::string> FileNamesIn(const std::string& folder);

Bytes ReadFileBytes(const std::string& path);
std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);
void WriteFileBytes(const std::string& path, const Bytes& data);

// While alive, FatalError throws FatalErrorThrown instead of ending the process; failures of
// the platform layer go through FatalError, as in the program.
struct FatalTrap {
  FatalTrap();
  ~FatalTrap();
};

// Runs a program with arguments in a folder, feeding `input` on standard input; returns
// the exit code and what it printed on standard output (standard error into `errors`).
// XDG_STATE_HOME is the folder's ".state" unless `environment` sets it.
struct RunResult {
  int exitCode = -1;
  std::string output;
  std::string errors;
};
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& input, const std::string& folder,
                     const std::vector<std::string>& environment = {});
