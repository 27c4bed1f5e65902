// The open WAD files and the master directory merged from them: opening and checking a
// WAD, loading the main WAD, merging patch WADs, and closing files no entry needs.
#include "wad/wad.h"

#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "frame/fatal.h"
#include "frame/printable.h"
#include "gamedef/gamedef.h"
#include "platform/files.h"
#include "wad/endian.h"
#include "wad/levelparts.h"
#include "wad/markers.h"
#include "wad/settings.h"

WadState wads;

namespace {

constexpr int kHeaderBytes = 12;
constexpr int kRecordBytes = 16;

bool MagicIs(const WadFile* wad, const char* magic) { return memcmp(wad->magic, magic, 4) == 0; }

// An entry name as one number, bytes after the first NUL cleared, so that two names are
// equal as numbers exactly when EntryNameEquals says so.
uint64_t NameKey(const char* name) {
  uint64_t key = 0;
  for (int i = 0; i < 8 && name[i] != '\0'; ++i) {
    key |= static_cast<uint64_t>(static_cast<uint8_t>(name[i])) << (8 * i);
  }
  return key;
}

bool IsReferenced(const WadFile* wad) {
  for (const DirEntry& entry : wads.masterDir) {
    if (entry.wadFile == wad) return true;
  }
  return false;
}

// Takes a record out of `wadFiles` (closing its file) unless an entry still needs it.
void RemoveIfUnreferenced(WadFile* wad) {
  if (IsReferenced(wad)) return;
  for (auto it = wads.wadFiles.begin(); it != wads.wadFiles.end(); ++it) {
    if (it->get() == wad) {
      wads.wadFiles.erase(it);
      return;
    }
  }
}

// Reads and checks the header and the whole directory; fatal (after taking an unneeded
// record out of the list) on any fault. The record changes only when all is well.
void ReadHeaderAndDirectory(WadFile* wad, FileHandle handle) {
  std::string name = wad->fileName;
  struct stat info;
  int64_t fileSize = fstat(fileno(handle.get()), &info) == 0 ? info.st_size : -1;
  uint8_t header[kHeaderBytes];
  bool valid = fileSize >= kHeaderBytes &&
               fread(header, 1, kHeaderBytes, handle.get()) == static_cast<size_t>(kHeaderBytes) &&
               (memcmp(header, "IWAD", 4) == 0 || memcmp(header, "PWAD", 4) == 0);
  int32_t count = valid ? ReadLE32(header + 4) : 0;
  int32_t directoryOffset = valid ? ReadLE32(header + 8) : 0;
  valid = valid && count >= 0 && directoryOffset >= 0 &&
          directoryOffset + static_cast<int64_t>(count) * kRecordBytes <= fileSize;
  if (!valid) {
    RemoveIfUnreferenced(wad);
    FatalError("\"%s\" is not a valid WAD file", name.c_str());
  }

  std::vector<uint8_t> bytes(static_cast<size_t>(count) * kRecordBytes);
  if (fseeko(handle.get(), directoryOffset, SEEK_SET) != 0 ||
      fread(bytes.data(), 1, bytes.size(), handle.get()) != bytes.size()) {
    RemoveIfUnreferenced(wad);
    FatalError("error reading from \"%s\", size %d", name.c_str(), count * kRecordBytes);
  }
  std::vector<WadDirRecord> records(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* raw = bytes.data() + static_cast<size_t>(i) * kRecordBytes;
    records[i].offset = ReadLE32(raw);
    records[i].size = ReadLE32(raw + 4);
    memcpy(records[i].name, raw + 8, 8);
  }

  wad->handle = std::move(handle);
  memcpy(wad->magic, header, 4);
  wad->entryCount = count;
  wad->directoryOffset = directoryOffset;
  wad->fileSize = fileSize;
  wad->records = std::move(records);
}

// First occurrences of names in the master directory, kept up to date while a patch is
// merged, so that each lookup from the head gives what FindEntry(0, name) would. An open
// hash table in two flat arrays: a main WAD's thousands of entries cost a patch's merge no
// allocation per entry.
struct FirstOccurrences {
  std::vector<uint64_t> keys;
  std::vector<DirIndex> entries;  // kNoEntry marks a free slot
  size_t used = 0;

  FirstOccurrences() {
    Resize(wads.masterDir.size());
    for (DirIndex i = 0; i < static_cast<DirIndex>(wads.masterDir.size()); ++i) Add(NameKey(wads.masterDir[i].name), i);
  }
  DirIndex Find(const char* name) const {
    const uint64_t key = NameKey(name);
    for (size_t slot = Slot(key);; slot = (slot + 1) & (keys.size() - 1)) {
      if (entries[slot] == kNoEntry) return kNoEntry;
      if (keys[slot] == key) return entries[slot];
    }
  }
  void Appended(DirIndex entry) { Add(NameKey(wads.masterDir[entry].name), entry); }

 private:
  size_t Slot(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (keys.size() - 1);
  }
  // Room for `count` names with at least half the slots free.
  void Resize(size_t count) {
    size_t slots = 16;
    while (slots < 2 * count + 2) slots *= 2;
    std::vector<uint64_t> oldKeys = std::move(keys);
    std::vector<DirIndex> oldEntries = std::move(entries);
    keys.assign(slots, 0);
    entries.assign(slots, kNoEntry);
    used = 0;
    for (size_t i = 0; i < oldKeys.size(); ++i) {
      if (oldEntries[i] != kNoEntry) Add(oldKeys[i], oldEntries[i]);
    }
  }
  // Keeps the first entry of a name, as a scan from the head would find it.
  void Add(uint64_t key, DirIndex entry) {
    if (2 * (used + 1) > keys.size()) Resize(used + 1);
    size_t slot = Slot(key);
    while (entries[slot] != kNoEntry) {
      if (keys[slot] == key) return;
      slot = (slot + 1) & (keys.size() - 1);
    }
    keys[slot] = key;
    entries[slot] = entry;
    ++used;
  }
};

}  // namespace

WadFile* AttachWadFile(const std::string& fileName) {
  RegisterFatalCleanup(CleanupStage::Data, CloseAllWads);
  WadFile* wad = nullptr;
  for (const auto& open : wads.wadFiles) {
    if (open->fileName == fileName) wad = open.get();
  }
  if (wad == nullptr) {
    wads.wadFiles.push_back(std::make_unique<WadFile>());
    wad = wads.wadFiles.back().get();
    wad->fileName = fileName;
  }

  FileHandle handle(OpenResolved(fileName, "rb"));
  if (handle == nullptr) {
    RemoveIfUnreferenced(wad);
    FatalError("error opening \"%s\"", fileName.c_str());
  }
  ReadHeaderAndDirectory(wad, std::move(handle));
  return wad;
}

WadFile* OpenWadReplacedBy(const std::string& outputName) {
  for (const auto& wad : wads.wadFiles) {
    if (OutputReplacesOpenFile(outputName, wad->handle.get())) return wad.get();
  }
  return nullptr;
}

void LoadMainWad(const std::string& fileName) {
  printf("Loading main WAD file: %s...\n", PrintableName(fileName).c_str());
  WadFile* wad = AttachWadFile(fileName);
  if (!MagicIs(wad, "IWAD")) FatalError("\"%s\" is not the main WAD file", fileName.c_str());
  wads.masterDir.reserve(wads.masterDir.size() + wad->records.size());
  for (const WadDirRecord& record : wad->records) {
    DirEntry entry;
    entry.wadFile = wad;
    entry.offset = record.offset;
    entry.size = record.size;
    memcpy(entry.name, record.name, 8);
    wads.masterDir.push_back(entry);
  }
}

void LoadPatchWad(const std::string& fileName) {
  if (!FileExists(fileName)) {
    printf("Warning: patch WAD file \"%s\" doesn't exist.  Ignored.\n",
           PrintableName(fileName).c_str());
    return;
  }
  ++wads.directoryChanges;
  printf("Loading patch WAD file: %s...\n", PrintableName(fileName).c_str());
  WriteLog("Loading patch WAD file: %s...\n", fileName.c_str());
  WadFile* wad = AttachWadFile(fileName);
  if (!MagicIs(wad, "PWAD")) FatalError("\"%s\" is not a patch WAD file", fileName.c_str());

  MergePatchRecords(wad, 0, wad->records.size());
}

void MergePatchRecords(WadFile* wad, size_t first, size_t count) {
  const std::string& fileName = wad->fileName;
  FirstOccurrences firstOccurrences;
  int pendingParts = 0;
  DirIndex previous = kNoEntry;
  for (size_t at = first; at < first + count && at < wad->records.size(); ++at) {
    const WadDirRecord& record = wad->records[at];
    std::string recordName = PrintableName(EntryNameText(record.name));
    DirIndex target;
    if (pendingParts == 0) {
      target = firstOccurrences.Find(record.name);
      if (target == kNoEntry) {
        printf("   [Adding new entry %s]\n", recordName.c_str());
        wads.masterDir.emplace_back();
        target = static_cast<DirIndex>(wads.masterDir.size()) - 1;
        memcpy(wads.masterDir[target].name, record.name, 8);
        firstOccurrences.Appended(target);
      } else if (IsLevelName(record.name)) {
        printf("   [Updating level %s]\n", recordName.c_str());
        WriteLog("   [Updating level %s] from %s\n", recordName.c_str(), fileName.c_str());
        pendingParts = kLevelPartCount;
      } else {
        printf("   [Updating entry %s]\n", recordName.c_str());
      }
      // Merged by name alone, another game's level would replace the first entries of
      // those names, the parts of some other level.
      if (LooksLikeLevelMarker(record.name) && !IsLevelName(record.name)) {
        printf("   [Warning: %s looks like a level, but the game definition \"%s\" has no such "
               "level]\n",
               recordName.c_str(), PrintableName(wadSettings.gamedef).c_str());
      }
    } else {
      target = previous + 1;
      if (target >= static_cast<DirIndex>(wads.masterDir.size()) ||
          !EntryNameEquals(wads.masterDir[target].name, record.name)) {
        FatalError("\\%s\" is not an understandable PWAD file (error with %s)", fileName.c_str(),
                   recordName.c_str());
      }
      --pendingParts;
    }
    DirEntry& entry = wads.masterDir[target];
    entry.wadFile = wad;
    entry.offset = record.offset;
    entry.size = record.size;
    memcpy(entry.name, record.name, 8);
    previous = target;
  }
}

void DropUnreferencedWads() {
  std::unordered_map<const WadFile*, bool> referenced;
  for (const DirEntry& entry : wads.masterDir) referenced[entry.wadFile] = true;
  for (auto it = wads.wadFiles.begin(); it != wads.wadFiles.end();) {
    if (referenced.count(it->get()) != 0) {
      ++it;
      continue;
    }
    WriteLog("closing wad file %s\n", (*it)->fileName.c_str());
    it = wads.wadFiles.erase(it);
  }
}

void CloseAllWads() {
  wads.masterDir.clear();
  wads.wadFiles.clear();
  // Cached data belongs to entries that no longer exist.
  ++wads.directoryChanges;
}

DirIndex FindEntry(DirIndex start, const char* name) {
  if (start < 0) return kNoEntry;
  for (DirIndex i = start; i < static_cast<DirIndex>(wads.masterDir.size()); ++i) {
    if (EntryNameEquals(wads.masterDir[i].name, name)) return i;
  }
  return kNoEntry;
}

DirIndex FindLevelPartEntry(DirIndex marker, const char* name) {
  if (marker < 0) return kNoEntry;
  // A level's parts end where the next level begins, so a part the level lacks is never
  // taken from the level after it.
  for (DirIndex i = marker + 1; i < static_cast<DirIndex>(wads.masterDir.size()); ++i) {
    const char* entryName = wads.masterDir[i].name;
    if (EntryNameEquals(entryName, name)) return i;
    if (IsLevelName(entryName)) return kNoEntry;
  }
  return kNoEntry;
}

bool IsLevelName(const char* name) {
  std::string text = EntryNameText(name);
  for (const std::string& level : gameDef.levelNames) {
    if (level == text) return true;
  }
  return false;
}
