// Reading the patch WAD a save writes into: its header and directory checked against the
// file's size, the level's entries found among the records by their names.
#include "formats/intowad.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>

#include "platform/files.h"
#include "wad/endian.h"
#include "wad/markers.h"

namespace {

constexpr int64_t kHeaderBytes = 12;
constexpr int64_t kRecordBytes = 16;

bool IsPart(const char name[8], std::span<const LevelPartLayout> parts) {
  for (const LevelPartLayout& part : parts) {
    if (EntryNameEquals(name, part.name)) return true;
  }
  return false;
}

// The records of the level whose marker is at `first`: the marker and the parts after it,
// each part name once.
size_t LevelBlockAt(const std::vector<WadDirRecord>& records, size_t first, std::span<const LevelPartLayout> parts) {
  size_t end = first + 1;
  while (end < records.size() && IsPart(records[end].name, parts)) {
    bool repeated = false;
    for (size_t k = first + 1; k < end; ++k) {
      if (memcmp(records[k].name, records[end].name, 8) == 0) repeated = true;
    }
    if (repeated) break;
    ++end;
  }
  return end - first;
}

// A record that begins a level: a marker name followed by at least one part.
bool BeginsLevel(const std::vector<WadDirRecord>& records, size_t at, std::span<const LevelPartLayout> parts) {
  return at + 1 < records.size() && IsPart(records[at + 1].name, parts) && !IsPart(records[at].name, parts);
}

bool SameKind(const char a[8], const char b[8]) { return LooksLikeMapMarker(a) == LooksLikeMapMarker(b); }

TargetWad Refused(const std::string& why) {
  TargetWad target;
  target.kind = TargetKind::kRefused;
  target.why = why;
  return target;
}

// Reads and checks the directory; false when it does not fit the file.
bool ReadDirectory(FILE* file, int64_t fileSize, TargetWad& target) {
  uint8_t header[kHeaderBytes];
  if (fread(header, 1, kHeaderBytes, file) != static_cast<size_t>(kHeaderBytes)) return false;
  int64_t count = ReadLE32(header + 4), offset = ReadLE32(header + 8);
  if (count < 0 || offset < 0 || offset + count * kRecordBytes > fileSize) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(count * kRecordBytes));
  if (fseeko(file, offset, SEEK_SET) != 0 || fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return false;
  target.records.resize(static_cast<size_t>(count));
  for (size_t i = 0; i < target.records.size(); ++i) {
    WadDirRecord& record = target.records[i];
    const uint8_t* raw = &bytes[i * kRecordBytes];
    record.offset = ReadLE32(raw);
    record.size = ReadLE32(raw + 4);
    memcpy(record.name, raw + 8, 8);
    if (record.size < 0 || (record.size > 0 && (record.offset < 0 || int64_t(record.offset) + record.size > fileSize))) {
      return false;
    }
  }
  return true;
}

}  // namespace

TargetWad ReadTargetWad(const std::string& path, const char marker[8], std::span<const LevelPartLayout> parts) {
  TargetWad target;
  FileHandle file(OpenPlainFileToRead(path));
  struct stat info;
  if (file == nullptr || fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) return target;
  char magic[4] = {};
  if (fread(magic, 1, 4, file.get()) != 4) return target;
  if (memcmp(magic, "IWAD", 4) == 0) return Refused("\"" + path + "\" is a main WAD (IWAD)");
  if (memcmp(magic, "PWAD", 4) != 0) return target;
  rewind(file.get());
  if (!ReadDirectory(file.get(), info.st_size, target)) {
    return Refused("the directory of \"" + path + "\" is damaged, so it is not rewritten");
  }

  const std::vector<WadDirRecord>& records = target.records;
  target.levelFirst = records.size();
  size_t afterLastOfKind = records.size();
  bool sawKind = false;
  for (size_t i = 0; i < records.size(); ++i) {
    // Of several markers of this level the last counts: the merge and the engines read it.
    if (EntryNameEquals(records[i].name, EntryNameText(marker).c_str()) && !IsPart(records[i].name, parts)) {
      target.levelFirst = i;
      target.levelCount = LevelBlockAt(records, i, parts);
    } else if (BeginsLevel(records, i, parts) && SameKind(records[i].name, marker)) {
      afterLastOfKind = i + LevelBlockAt(records, i, parts);
      sawKind = true;
    }
  }
  if (target.levelCount == 0) target.levelFirst = sawKind ? afterLastOfKind : records.size();
  bool onlyThisLevel = target.levelCount == records.size();
  target.kind = records.empty() || onlyThisLevel ? TargetKind::kOneLevel : TargetKind::kOthers;
  if (target.kind == TargetKind::kOthers) target.file = std::move(file);
  return target;
}

namespace {

// The other levels of the file (those that stay beside the saved one) and their records.
void CountOtherLevels(const TargetWad& target, std::span<const LevelPartLayout> parts, int& levels, size_t& records) {
  levels = 0;
  records = 0;
  for (size_t i = 0; i < target.records.size(); ++i) {
    if (target.levelCount > 0 && i == target.levelFirst) {
      i += target.levelCount - 1;
      continue;
    }
    if (!BeginsLevel(target.records, i, parts)) continue;
    size_t block = LevelBlockAt(target.records, i, parts);
    ++levels;
    records += block;
    i += block - 1;
  }
}

}  // namespace

int LevelsAfterSave(const TargetWad& target, std::span<const LevelPartLayout> parts) {
  int levels = 0;
  size_t records = 0;
  CountOtherLevels(target, parts, levels, records);
  return levels + 1;
}

int OtherEntriesAfterSave(const TargetWad& target, std::span<const LevelPartLayout> parts) {
  int levels = 0;
  size_t records = 0;
  CountOtherLevels(target, parts, levels, records);
  return static_cast<int>(target.records.size() - target.levelCount - records);
}
