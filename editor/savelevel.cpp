// Save and Save As from the editor: the file-name prompt, the backup copy of an open WAD
// file that the save replaces, and the rebinding of the level's master entries to the
// level name chosen for Save As.
#include "editor/savelevel.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "editor/display.h"
#include "frame/fatal.h"
#include "gamedef/levelnames.h"
#include "ui/levelchooser.h"
#include "level/level.h"
#include "formats/save.h"
#include "ui/savescreen.h"
#include "level/store.h"
#include "ui/dialogs.h"
#include "wad/levelparts.h"
#include "wad/settings.h"

namespace {

constexpr size_t kCopyBufferBytes = 65536;
// The save name is a path of this system, folders and all, not a DOS name.
constexpr int16_t kSaveNameLength = 1023;
// File names longer than this are shortened in notices, which must fit the screen.
constexpr size_t kNoticeNameLength = 40;
const char* const kNothingSaved = "The level was not saved; no file was changed.";

// The backup names tried in turn: a backup that an open WAD file still reads holds data
// the master directory needs (other levels of the old file), so it is never overwritten.
const char* const kBackupExtensions[] = {".BAK", ".BA1", ".BA2", ".BA3", ".BA4",
                                         ".BA5", ".BA6", ".BA7", ".BA8", ".BA9"};

WadFile* MainWad() { return wads.wadFiles.empty() ? nullptr : wads.wadFiles.front().get(); }

// The main WAD by its setting's name in any case, or by any spelling of its path.
bool NamesMainWad(const std::string& name) {
  if (strcasecmp(name.c_str(), wadSettings.main.c_str()) == 0) return true;
  WadFile* main = MainWad();
  return main != nullptr && OpenWadReplacedBy(name) == main;
}

std::string ShortName(const std::string& name) {
  if (name.size() <= kNoticeNameLength) return name;
  return "..." + name.substr(name.size() - (kNoticeNameLength - 3));
}

// A notice naming one file, and the assurance that nothing changed.
void NoticeAboutFile(const char* what, const std::string& fileName) {
  std::string line = std::string(what) + " \"" + ShortName(fileName) + "\"";
  ShowNotice(-1, -1, line.c_str(), kNothingSaved);
}

// The first backup name no open WAD file reads, or "" when every one is in use.
std::string FreeBackupName(const std::string& fileName) {
  for (const char* extension : kBackupExtensions) {
    std::string name = BackupNameOf(fileName, extension);
    if (OpenWadReplacedBy(name) == nullptr) return name;
  }
  return "";
}

// Copies the open file `wad` aside and points its record at the copy. False, with a
// notice and nothing changed, when the copy cannot be made or read.
bool BackUpOpenWad(WadFile* wad, SaveBackup& backup) {
  std::string name = FreeBackupName(wad->fileName);
  if (name.empty()) {
    WriteLog(": No free backup name for \"%s\": level not saved\n", wad->fileName.c_str());
    NoticeAboutFile("No free backup name for", wad->fileName);
    return false;
  }
  if (!OpenOutputFile(backup.copy, name, "wb")) {
    WriteLog(": Unable to copy file \"%s\" to \"%s\": %s\n", wad->fileName.c_str(), name.c_str(), strerror(errno));
    NoticeAboutFile("Unable to copy file", wad->fileName);
    return false;
  }
  if (!CopyWholeFile(wad->handle.get(), backup.copy.file)) {
    WriteLog(": Unable to copy file \"%s\" to \"%s\"\n", wad->fileName.c_str(), name.c_str());
    DiscardOutputFile(backup.copy);
    NoticeAboutFile("Unable to copy file", wad->fileName);
    return false;
  }
  FileHandle reading(fopen(backup.copy.temporary.c_str(), "rb"));
  if (reading == nullptr) {
    WriteLog(": could not reopen file \"%s\"\n", name.c_str());
    DiscardOutputFile(backup.copy);
    NoticeAboutFile("could not reopen file", name);
    return false;
  }
  WriteLog(": Backing up \"%s\" to \"%s\"\n", wad->fileName.c_str(), name.c_str());
  backup.wad = wad;
  backup.name = name;
  backup.oldName = wad->fileName;
  backup.oldHandle = std::move(wad->handle);
  wad->handle = std::move(reading);
  wad->fileName = name;
  return true;
}

// Whether the ten entries after `marker` are the level's parts in their order. Merging the
// saved file over a level whose entries are not stops the program, so Save As refuses it.
bool LaidOutAsLevel(DirIndex marker) {
  const DirIndex count = static_cast<DirIndex>(wads.masterDir.size());
  for (int i = 1; i <= kLevelPartCount; ++i) {
    if (marker + i >= count || !EntryNameEquals(wads.masterDir[marker + i].name, kLevelParts[i - 1].name)) {
      return false;
    }
  }
  return true;
}

// What Save As changed in the master directory, to be put back when the save fails.
struct Rebinding {
  DirIndex oldMarker = kNoEntry;
  DirIndex target = kNoEntry;    // kNoEntry when nothing was rebound
  std::vector<DirEntry> before;  // the target's entries as they were, from its marker on
};

// Makes the master entry of level `levelName` the edited level's marker: it and each part
// after it take the source of the edited level's entry at the same place, for as long as
// both levels' entries carry the expected part names in order. A rebinding that stops
// early leaves parts of the other map behind, so the map counts as changed and the save
// offers the rebuild instead of pairing them with this level's LineDefs.
Rebinding RebindLevel(const std::string& levelName) {
  Rebinding rebinding;
  rebinding.oldMarker = levelData.levelEntry;
  DirIndex old = levelData.levelEntry;
  const DirIndex count = static_cast<DirIndex>(wads.masterDir.size());
  // A level made with CREATE has no entries to take across; its marker takes the name.
  if (old < 0 || old >= count) return rebinding;
  DirIndex target = FindEntry(0, levelName.c_str());
  if (target == kNoEntry || target == old) return rebinding;

  rebinding.target = target;
  rebinding.before.push_back(wads.masterDir[target]);
  wads.masterDir[target].wadFile = wads.masterDir[old].wadFile;
  int rebound = 0;
  for (int i = 1; i <= kLevelPartCount; ++i) {
    if (old + i >= count || target + i >= count) break;
    const DirEntry& from = wads.masterDir[old + i];
    DirEntry& to = wads.masterDir[target + i];
    const char* part = kLevelParts[i - 1].name;
    if (!EntryNameEquals(from.name, part) || !EntryNameEquals(to.name, part)) break;
    rebinding.before.push_back(to);
    to.wadFile = from.wadFile;
    to.offset = from.offset;
    to.size = from.size;
    memcpy(to.name, from.name, sizeof to.name);
    ++rebound;
  }
  SetLevelEntry(levelData, target);
  if (rebound < kLevelPartCount) {
    WriteLog(": %s: only %d of the level's entries could be taken across\n", levelName.c_str(), rebound);
    MarkMapChanged(levelData);
  }
  return rebinding;
}

void UndoRebinding(const Rebinding& rebinding) {
  for (size_t i = 0; i < rebinding.before.size(); ++i) {
    wads.masterDir[static_cast<size_t>(rebinding.target) + i] = rebinding.before[i];
  }
  SetLevelEntry(levelData, rebinding.oldMarker);
}

}  // namespace

std::string BackupNameOf(const std::string& fileName, const char* extension) {
  size_t separator = fileName.find_last_of("\\/");
  size_t start = separator == std::string::npos ? 0 : separator + 1;
  size_t dot = fileName.rfind('.');
  if (dot == std::string::npos || dot < start) return fileName + extension;
  return fileName.substr(0, dot) + extension;
}

std::string ProposedSaveName() {
  DirIndex marker = levelData.levelEntry;
  if (marker >= 0 && marker < static_cast<DirIndex>(wads.masterDir.size())) {
    const WadFile* file = wads.masterDir[marker].wadFile;
    if (file != nullptr && file != MainWad() && strcasecmp(file->fileName.c_str(), wadSettings.main.c_str()) != 0) {
      return file->fileName;
    }
  }
  return currentLevelName + ".WAD";
}

std::string AskSaveName(SaveBackup& backup) {
  std::string name = ProposedSaveName();
  do {
    AskFileNameToWrite(-1, -1, "Name of the new WAD file:", kSaveNameLength, name);
    if (name.empty()) return "";
  } while (NamesMainWad(name));

  // A file that cannot be created would end the save with a fatal error and lose the
  // level, so the name is tried first.
  OutputFile probe;
  if (!OpenOutputFile(probe, name, "wb")) {
    WriteLog(": Unable to open file \"%s\": %s\n", name.c_str(), strerror(errno));
    NoticeAboutFile("Unable to open file", name);
    return "";
  }
  DiscardOutputFile(probe);

  WadFile* open = OpenWadReplacedBy(name);
  if (open != nullptr && !BackUpOpenWad(open, backup)) return "";
  return name;
}

void FinishBackup(SaveBackup& backup, bool saved) {
  if (backup.wad == nullptr) return;
  if (saved) {
    // The save put the copy under its name before the saved file took the old one's. The
    // record may be gone already (the save dropped it with its last entry).
    if (!backup.copy.temporary.empty() && !CommitOutputFile(backup.copy)) {
      WriteLog(": The backup \"%s\" could not be kept: %s\n", backup.name.c_str(), strerror(errno));
      std::string line = "The backup \"" + ShortName(backup.name) + "\" could not be kept.";
      ShowNotice(-1, -1, line.c_str(), "The level was saved.");
    }
    backup.oldHandle.reset();
  } else {
    backup.wad->handle = std::move(backup.oldHandle);
    backup.wad->fileName = backup.oldName;
    DiscardOutputFile(backup.copy);
  }
  backup.wad = nullptr;
}

bool CopyWholeFile(FILE* source, FILE* destination) {
  if (source == nullptr || destination == nullptr) return false;
  if (fseeko(source, 0, SEEK_END) != 0) return false;
  off_t remaining = ftello(source);
  if (remaining < 0 || fseeko(source, 0, SEEK_SET) != 0) return false;
  std::vector<uint8_t> buffer(kCopyBufferBytes);
  while (remaining > 0) {
    size_t wanted = static_cast<size_t>(std::min<off_t>(remaining, static_cast<off_t>(buffer.size())));
    // A read that stops early would leave a truncated copy, and one that gives nothing
    // would never end.
    if (fread(buffer.data(), 1, wanted, source) != wanted) return false;
    if (fwrite(buffer.data(), 1, wanted, destination) != wanted) return false;
    remaining -= static_cast<off_t>(wanted);
  }
  return fflush(destination) == 0 && ferror(destination) == 0;
}

namespace {

std::string saveNotice;  // the notice of the last save, "" for none

std::string LastComponent(const std::string& name) {
  size_t separator = name.find_last_of("\\/");
  return separator == std::string::npos ? name : name.substr(separator + 1);
}

// Writes the level with the backup made for the save, and tells what a save into a file of
// other levels and entries did.
bool WriteWithBackup(const std::string& name, SaveBackup& backup) {
  SaveResult result = SaveOnScreen(name, backup.wad != nullptr ? &backup.copy : nullptr, backup.wad);
  if (result.saved && result.intoOthers) {
    const int levels = result.levelsInFile, others = result.otherEntries;
    saveNotice = "Saved " + currentLevelName + " into " + LastComponent(name) + " (" + std::to_string(levels) +
                 (levels == 1 ? " level, " : " levels, ") + std::to_string(others) +
                 (others == 1 ? " other entry)" : " other entries)");
    WriteLog(": %s\n", saveNotice.c_str());
  }
  return result.saved;
}

}  // namespace

const char* SaveNotice() { return saveNotice.empty() ? nullptr : saveNotice.c_str(); }

bool SaveCurrentLevel() {
  saveNotice.clear();
  SaveBackup backup;
  std::string name = AskSaveName(backup);
  bool saved = !name.empty() && WriteWithBackup(name, backup);
  FinishBackup(backup, saved);
  DrawMapQuick();
  return saved;
}

bool SaveCurrentLevelAs() {
  saveNotice.clear();
  SaveBackup backup;
  std::string name = AskSaveName(backup);
  if (name.empty()) return false;
  std::string presentName = currentLevelName;
  PickLevel();
  if (currentLevelName.empty()) currentLevelName = presentName;
  DirIndex target = FindEntry(0, currentLevelName.c_str());
  if (currentLevelName != presentName && target != kNoEntry && !LaidOutAsLevel(target)) {
    WriteLog(": %s: its entries are not those of a level; not saved\n", currentLevelName.c_str());
    std::string line = "The entries of " + currentLevelName + " are not those of a level.";
    ShowNotice(-1, -1, line.c_str(), kNothingSaved);
    currentLevelName = presentName;
    FinishBackup(backup, false);
    DrawMapQuick();
    return false;
  }
  Rebinding rebinding = RebindLevel(currentLevelName);
  bool saved = WriteWithBackup(name, backup);
  if (!saved) {
    if (rebinding.target != kNoEntry) UndoRebinding(rebinding);
    currentLevelName = presentName;
  }
  FinishBackup(backup, saved);
  DrawMapQuick();
  return saved;
}
