// Saving from the editor (F2, and "Q" without qisquit) and saving under another level name
// (F3): the file-name prompt, the backup copy of an open WAD file the save replaces, and the
// choice of the level name.
#pragma once

#include <cstdio>
#include <string>

#include "platform/files.h"
#include "wad/wad.h"

// The backup of an open WAD file that a save replaces. The copy is written aside and the
// file's record reads it at once, so every master-directory entry of the old file keeps
// reading the same bytes; the copy takes the backup's name only when the save succeeds,
// and a refused save puts the record back on the untouched file.
struct SaveBackup {
  WadFile* wad = nullptr;  // the record now reading the copy; nullptr when nothing was backed up
  std::string oldName;     // the record's fileName before
  FileHandle oldHandle;    // the record's file before, kept open until the save ends
  std::string name;        // the backup's file name (".BAK", or ".BA1".. when that is in use)
  OutputFile copy;         // the copy, not yet under its name
};

// The name of the backup of `fileName`: the extension of its last component (after the
// last '\' or '/') replaced by `extension`, or `extension` appended when it has none.
std::string BackupNameOf(const std::string& fileName, const char* extension = ".BAK");

// The name the save prompt proposes: the file of the level's marker unless that is the main
// WAD (or there is no marker), else "<level>.WAD".
std::string ProposedSaveName();

// Asks for the file to write (repeated while the answer is the main WAD under any spelling)
// and backs up an open WAD file of that name into `backup`. Empty when the user gave no
// name, or when the file cannot be written or backed up (a notice says why; nothing changed).
std::string AskSaveName(SaveBackup& backup);

// Ends a save begun by AskSaveName: a successful save keeps the copy under its backup name,
// any other puts the record back on its file and removes the copy. Harmless without backup.
void FinishBackup(SaveBackup& backup, bool saved);

// Copies the whole of `source` (from its start to the end found by seeking) to
// `destination`. False on any failure: a read that gives fewer bytes than asked (also none),
// a short write, or a failed flush; then `destination` holds an incomplete copy.
bool CopyWholeFile(FILE* source, FILE* destination);

// The Save command: asks for the name, backs up, writes the level, draws the quick picture
// over the save screens. True when the level was written.
bool SaveCurrentLevel();
// The notice of the last Save or Save As when it wrote into a file holding other levels or
// entries ("Saved MAP03 into EPISODE.WAD (12 levels, 40 other entries)"); nullptr otherwise.
const char* SaveNotice();
// The Save As command: as Save, and in between the user picks the level name to save under
// (cancelling keeps the present one); the level's master entries are rebound to that name.
bool SaveCurrentLevelAs();
