// Files the DOS way and files written safely.
// A name may use '\' as a separator; opening an existing file resolves each path
// component case-insensitively when the exact name does not exist.
// Every file VORN writes goes to a temporary file in the same folder and is renamed over
// the target only when complete; an unfinished one is removed, also by a fatal error.
#pragma once

#include <cstdio>
#include <string>

// The path of an existing file or folder matched as described above, or the name with
// '\' turned into '/' when nothing matches.
std::string ResolveDosPath(const std::string& name);
// fopen of the resolved path; mode as for fopen.
FILE* OpenResolved(const std::string& name, const char* mode);
// The folder that holds the running program's executable (symbolic links followed), or
// empty when the system does not say.
std::string ProgramFolder();

// An output file written through a temporary file.
struct OutputFile {
  FILE* file = nullptr;
  std::string target;     // the path that Commit replaces
  std::string temporary;  // the path written to until then

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // discards the file unless committed
};

// Opens a temporary file beside `name` ("wb" or "w"); false when that fails.
bool OpenOutputFile(OutputFile& out, const std::string& name, const char* mode);
// Closes the temporary file and renames it over the target; false on failure (the
// temporary file is removed and the target left as it was).
bool CommitOutputFile(OutputFile& out);
// Closes and removes the temporary file; the target stays as it was.
void DiscardOutputFile(OutputFile& out);
// Removes every temporary file not yet committed (registered as a fatal clean-up).
void DiscardAllOutputFiles();
