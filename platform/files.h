// Files the DOS way ('\' separators, names matched whatever their case) and files written
// safely: aside, then renamed over the target when complete, the target keeping its
// permission bits and the links that lead to it; an unfinished one is removed.
#pragma once

#include <cstdio>
#include <string>

// The path of an existing file or folder, '\' read as '/' and each component matched
// ignoring case when the exact name does not exist; the name with '/' for '\' when
// nothing matches.
std::string ResolveDosPath(const std::string& name);
// fopen of the resolved path; mode as for fopen.
FILE* OpenResolved(const std::string& name, const char* mode);
// Opens `path` for reading in binary only when it is a plain file: the open never waits
// (a FIFO or a device put where a file belongs would block it). nullptr, with errno set,
// when it cannot be opened or is no plain file.
FILE* OpenPlainFileToRead(const std::string& path);
// The folder that holds the running program's executable (symbolic links followed), or
// empty when the system does not say.
std::string ProgramFolder();

// The user's folder `tail` under $`variable` when that is an absolute path, else under
// $HOME/`homePart`; "" when neither can be told.
std::string UserFolder(const char* variable, const char* homePart, const char* tail);

// mkdir -p: makes the missing folders of `path` with mode 0700 (the user's alone); true
// when `path` is a folder at the end.
bool MakeFolders(const std::string& path);

// The path an output file of that name replaces: an existing file matched like that, else
// the folder matched and the last component as given, with symbolic links followed to the
// file they name. Empty when the links go round in a loop.
std::string ResolveOutputPath(const std::string& name);
// Why no file of this name can be written here, as a short sentence ("there is no folder
// \"maps\""), or empty when one can (as far as can be told before writing): the folder must
// exist and take new files, the name must not be a folder, and no part of it may be longer
// than the file system allows. Names are matched as ResolveOutputPath does.
std::string WhyNoFileCanBeWritten(const std::string& name);
// True when writing `outputName` would replace the file open as `open` (the same device
// and inode); false when that file does not exist yet.
bool OutputReplacesOpenFile(const std::string& outputName, FILE* open);

// An output file written through a temporary file.
struct OutputFile {
  FILE* file = nullptr;
  std::string target;     // the path that Commit replaces
  std::string temporary;  // the path written to until then
  bool replacing = false;  // the target existed when the file was opened

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // discards the file unless committed
};

// Opens a temporary file beside the path ResolveOutputPath gives ("wb" or "w"), named
// "<target>.vorn-<process id>-XXXXXX"; false (errno telling why) when that fails or when
// that path exists and is not a plain file. First removes from that folder the temporary
// files of processes that no longer run.
bool OpenOutputFile(OutputFile& out, const std::string& name, const char* mode);
// Renames the temporary file over the target. When that replaces a file, the data is
// flushed to disk before the rename and the folder after it, so that a power cut leaves
// the old file or the new one. False on failure (errno telling why; the temporary file is
// removed and the target left as it was).
bool CommitOutputFile(OutputFile& out);
// Commits `first` and then `second`, so that `second`'s target is never replaced before
// `first` is in place (a backup before the file it keeps). False when either fails (errno
// telling why): both temporary files are removed and both targets are as they were.
bool CommitOutputFiles(OutputFile& first, OutputFile& second);
// Closes and removes the temporary file (errno kept); the target stays as it was.
void DiscardOutputFile(OutputFile& out);
// Removes every temporary file not yet committed (registered as a fatal clean-up).
void DiscardAllOutputFiles();
