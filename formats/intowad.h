// Saving a level into a patch WAD that holds more than that level: the file's directory read
// and checked before anything is written, the place of the level's entries among its
// records, and the counts a save's notice gives.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "wad/levelparts.h"
#include "wad/wad.h"

// What the file a save writes holds now.
enum class TargetKind {
  kNone,      // no file of that name, or one that is no WAD: the save writes the level alone
  kOneLevel,  // a patch WAD of this level alone, or of nothing: written anew the same way
  kOthers,    // a patch WAD holding other entries: they are kept, the level put among them
  kRefused,   // a damaged patch WAD, or a main WAD: never rewritten (`why` says which)
};

struct TargetWad {
  TargetKind kind = TargetKind::kNone;
  FileHandle file;                    // open for reading while kOthers is copied from it
  std::vector<WadDirRecord> records;  // its directory, in file order
  size_t levelFirst = 0;  // the level's marker among the records, or where it is added
  size_t levelCount = 0;  // the marker and the level's parts that follow it; 0 when absent
  std::string why;        // for kRefused
};

// Reads the file at `path` (a resolved path) for saving the level whose marker is named
// `marker` with the entries `parts`. A level that is not there goes after the last level of
// its kind (ExMy or MAPxx), or at the end when the file has none.
TargetWad ReadTargetWad(const std::string& path, const char marker[8], std::span<const LevelPartLayout> parts);

// The levels in a file written from `target` with the level in it, and its other entries.
int LevelsAfterSave(const TargetWad& target, std::span<const LevelPartLayout> parts);
int OtherEntriesAfterSave(const TargetWad& target, std::span<const LevelPartLayout> parts);
