// WAD files: the open files (main WAD first), the master directory merged from them, and
// the read, seek, write and copy helpers that stop the program on any short read or write.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// One 16-byte directory record as stored in a WAD file.
struct WadDirRecord {
  int32_t offset = 0;
  int32_t size = 0;
  char name[8] = {};  // NUL-padded; no terminator when 8 characters long
};

struct FileCloser {
  void operator()(FILE* file) const {
    if (file != nullptr) fclose(file);
  }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// One open WAD file; stays open while any master-directory entry refers to it.
struct WadFile {
  std::string fileName;  // the name used to open it
  FileHandle handle;     // open for binary reading
  char magic[4] = {};    // "IWAD" or "PWAD"
  int32_t entryCount = 0;
  int32_t directoryOffset = 0;
  int64_t fileSize = 0;               // bytes in the file when its directory was read
  std::vector<WadDirRecord> records;  // the file's own directory, in file order
};

// One entry of the master directory: the file that currently supplies its data.
struct DirEntry {
  WadFile* wadFile = nullptr;
  int32_t offset = 0;
  int32_t size = 0;
  char name[8] = {};
};

// Index of an entry in the master directory; kNoEntry for none.
using DirIndex = int32_t;
inline constexpr DirIndex kNoEntry = -1;

using MasterDirList = std::vector<DirEntry>;

struct WadState {
  std::vector<std::unique_ptr<WadFile>> wadFiles;  // in the order opened, main WAD first
  MasterDirList masterDir;                          // in directory order; updates change in place
  // Counts the merges of patch WADs and the closings, after which an entry name may stand
  // for other data; the entry cache starts afresh when it moved on.
  uint32_t directoryChanges = 0;
};

// The program-wide WAD state.
extern WadState wads;

// Opens the main WAD and fills the empty master directory (fatal on any error).
void LoadMainWad(const std::string& fileName);
// Opens a patch WAD and merges it; a missing file prints a warning and is skipped.
void LoadPatchWad(const std::string& fileName);
// Merges the records [first, first + count) of an attached patch WAD into the master
// directory, as LoadPatchWad merges all of them (a level's marker takes its parts along).
void MergePatchRecords(WadFile* wad, size_t first, size_t count);
// Closes every WAD file that no master-directory entry refers to any more.
void DropUnreferencedWads();
// Closes every file and empties both lists; harmless when they are empty.
void CloseAllWads();
// The WadFile of that name, opened (again) with its header and directory read afresh.
WadFile* AttachWadFile(const std::string& fileName);
// The open WAD file whose data writing `outputName` would replace, or nullptr: the file
// the writer resolves the name to (case, '\', links) compared with the file each WadFile
// reads by device and inode, so a WadFile reading a backup copy under its old name is not
// one. Every writer asks this before it writes.
WadFile* OpenWadReplacedBy(const std::string& outputName);

// The first entry at or after `start` whose name matches (at most 8 characters,
// case-sensitive, stopping at the first NUL), or kNoEntry.
DirIndex FindEntry(DirIndex start, const char* name);
// True when the name is one of the game definition's level names (whole, case-sensitive).
bool IsLevelName(const char* name);
// The part `name` (THINGS, LINEDEFS, ...) of the level whose marker is `marker`: the first
// entry of that name after the marker and before the next level marker, or kNoEntry.
DirIndex FindLevelPartEntry(DirIndex marker, const char* name);

// Entry names: compare as the master directory does, and turn into a text.
bool EntryNameEquals(const char stored[8], const char* name);
std::string EntryNameText(const char stored[8]);
// Copies up to 8 characters of `name` into `stored`, NUL-padded.
void SetEntryName(char stored[8], const char* name);

// Exact reads at the file's current position and absolute seeks; fatal on failure.
void ReadFromWad(WadFile* wad, void* buffer, int32_t count);
void SeekInWad(WadFile* wad, int32_t offset);
// True when the file can be opened for binary reading.
bool FileExists(const std::string& fileName);
// Writes in pieces of 32768 bytes; fatal "error writing to file" on a short write.
void PutBytes(FILE* output, const void* data, long count);
// Copies `count` bytes from the input's current position; fatal on a short read or write.
void TransferBytes(FILE* output, FILE* input, long count);
