// Writing the level being edited as a patch WAD: the edited records from memory, the derived
// entries rebuilt or copied byte for byte from the level's current entries, the other
// entries of a patch WAD written into copied byte for byte around them, and the written file
// merged into the master directory. A failure while writing removes the unfinished file and
// leaves the level, its flags and every file as they were.
#include "formats/save.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "formats/blockmapcheck.h"
#include "formats/doom.h"
#include "formats/intowad.h"
#include "formats/mapformat.h"
#include "formats/settings.h"
#include "frame/fatal.h"
#include "gamedef/engine.h"
#include "gamedef/levelnames.h"
#include "level/level.h"
#include "level/store.h"
#include "nodes/blockmap.h"
#include "nodes/nodes.h"
#include "platform/files.h"
#include "wad/endian.h"
#include "wad/wad.h"

namespace {

constexpr int32_t kHeaderBytes = 12;
constexpr int32_t kLevelEntries = 1 + kLevelPartCount;
constexpr int32_t kDirectoryRecordBytes = 16;
// The output file's buffer.
constexpr size_t kWriteBufferBytes = 16 * 1024;
// Vertices compared per read when checking the copied VERTEXES entry.
constexpr int32_t kVerticesPerRead = 8192;

// What a refused save puts back: the bounds, which the save recomputes before it knows
// whether a limit stops it. The records and the flags are only changed by a save that
// completes.
struct LevelSnapshot {
  int16_t boundMinX = 0, boundMaxX = 0, boundMinY = 0, boundMaxY = 0;
};

LevelSnapshot TakeSnapshot(const LevelData& level) {
  return LevelSnapshot{level.boundMinX, level.boundMaxX, level.boundMinY, level.boundMaxY};
}

void RestoreSnapshot(LevelData& level, const LevelSnapshot& snapshot) {
  SetBounds(level, snapshot.boundMinX, snapshot.boundMaxX, snapshot.boundMinY, snapshot.boundMaxY);
}

// The file being written: its directory as it grows, and the size of each level entry.
struct PwadWriter {
  std::vector<char> buffer;  // the file's buffer, which outlives it
  OutputFile out;
  int32_t sizes[kLevelPartCount] = {};
  std::vector<WadDirRecord> directory;
  int64_t position = kHeaderBytes;  // where the next entry's data goes
  size_t levelRecord = 0;           // the marker's place in `directory`
};

// Enters the next entry of `size` bytes, whose data is written at the current position.
void AddRecord(PwadWriter& writer, const char name[8], int64_t size) {
  if (writer.position + size > INT32_MAX) {
    errno = EFBIG;
    FatalError("error writing to file");
  }
  WadDirRecord record;
  record.offset = static_cast<int32_t>(writer.position);
  record.size = static_cast<int32_t>(size);
  memcpy(record.name, name, 8);
  writer.directory.push_back(record);
  writer.position += size;
}

void AddPartRecord(PwadWriter& writer, const char* partName, int64_t size) {
  char name[8];
  SetEntryName(name, partName);
  AddRecord(writer, name, size);
}

// Everything one save holds until it ends.
struct SaveRun {
  const std::string& fileName;
  const SaveOptions& options;
  LevelData& level;
  const MapFormat& format;
  SaveResult result;
  LevelSnapshot before;
  PwadWriter writer;
  NodeBuild build;
  TargetWad target;
  bool rebuild = false;
  bool vertexesFromMemory = false;
  // Where each copied entry of the target went: (old offset, size) to the new offset.
  std::map<std::pair<int32_t, int32_t>, int32_t> moved;
  int64_t sourcePosition = -1;  // where the target's file is read next, -1 when not known
  int32_t splitVerticesInNodes = 0;  // split vertices extended nodes hold instead of VERTEXES
};

// The master entry of one of the level's parts, found among the level's own entries as
// loading finds them. A part the level lacks is written empty rather than taken from
// another level.
DirIndex MasterPart(const SaveRun& run, int part) {
  return FindLevelPartEntry(run.level.levelEntry, run.format.entries[part].name);
}

void PutBuiltEntry(SaveRun& run, int part, const std::vector<uint8_t>& bytes) {
  AddPartRecord(run.writer, run.format.entries[part].name, static_cast<int64_t>(bytes.size()));
  PutBytes(run.writer.out.file, bytes.data(), static_cast<long>(bytes.size()));
  run.writer.sizes[part] = static_cast<int32_t>(bytes.size());
}

// Writes the entry at `part` in the level's format from its records and the build.
void PutEntry(SaveRun& run, int part) { PutBuiltEntry(run, part, run.format.write(run.level, run.build, part)); }

// Copies the part's master entry through the copier's buffer; an absent part stays empty.
void CopyEntry(SaveRun& run, int part) {
  run.writer.sizes[part] = 0;
  DirIndex index = MasterPart(run, part);
  if (index == kNoEntry) {
    WriteLog("\t%s not among the level's entries: written empty\n", run.format.entries[part].name);
    AddPartRecord(run.writer, run.format.entries[part].name, 0);
    return;
  }
  const DirEntry& entry = wads.masterDir[index];
  AddPartRecord(run.writer, run.format.entries[part].name, entry.size);
  SeekInWad(entry.wadFile, entry.offset);
  TransferBytes(run.writer.out.file, entry.wadFile->handle.get(), entry.size);
  run.writer.sizes[part] = entry.size;
}

// Whether the level's VERTEXES entry begins with exactly the vertices in memory, so that a
// copy of it still fits the LINEDEFS written from memory. Reading a level drops the vertices
// no LineDef uses and renumbers the rest; when such a vertex stood before a used one, the
// copy would give every later LineDef the wrong vertices.
bool CopiedVerticesFit(const SaveRun& run) {
  const std::vector<Vertex>& vertices = run.level.vertexArray;
  if (vertices.empty()) return true;
  DirIndex index = MasterPart(run, kVertexesPart);
  if (index == kNoEntry) return false;
  const DirEntry& entry = wads.masterDir[index];
  if (entry.size < 0 || static_cast<size_t>(entry.size / kVertexBytes) < vertices.size()) return false;
  SeekInWad(entry.wadFile, entry.offset);
  std::vector<uint8_t> piece;
  for (size_t first = 0; first < vertices.size(); first += kVerticesPerRead) {
    size_t count = std::min(vertices.size() - first, static_cast<size_t>(kVerticesPerRead));
    piece.resize(count * kVertexBytes);
    ReadFromWad(entry.wadFile, piece.data(), static_cast<int32_t>(piece.size()));
    for (size_t i = 0; i < count; ++i) {
      const Vertex& v = vertices[first + i];
      Vertex stored;
      ReadRecord(&piece[i * kVertexBytes], stored);
      if (stored.x != v.x || stored.y != v.y) return false;
    }
  }
  return true;
}

// Puts everything back after a save that stopped: the temporary file is removed and the
// level is as it was, still marked as changed. A backup is its owner's to discard.
void PutBack(SaveRun& run, const std::string& why) {
  DiscardOutputFile(run.writer.out);
  FreeNodeTree(run.build);
  RestoreSnapshot(run.level, run.before);
  WriteLog(": Level not saved: %s\n", why.c_str());
  run.result.saved = false;
  run.result.refusal = why;
}

// A save that would pass a limit of the game's format, or write a file it must not: the
// caller is told why.
SaveResult Refuse(SaveRun& run, const std::string& why) {
  PutBack(run, why);
  const SaveCallbacks& callbacks = run.options.callbacks;
  if (callbacks.refused != nullptr) callbacks.refused(callbacks.context, why);
  return run.result;
}

// A write or a read that failed (a full disk, an I/O error, a target that cannot be
// replaced): `why` names the file and the system's reason.
SaveResult Fail(SaveRun& run, const std::string& what, int systemError) {
  const std::string reason = systemError != 0 ? std::string(strerror(systemError)) : what;
  const std::string why = "writing \"" + run.fileName + "\" failed: " + reason;
  PutBack(run, why);
  run.result.failed = true;
  run.result.failure = what;
  run.result.systemError = systemError;
  const SaveCallbacks& callbacks = run.options.callbacks;
  if (callbacks.failed != nullptr) callbacks.failed(callbacks.context, run.fileName, reason);
  return run.result;
}

// Builds the nodes into run.build; false when a limit stops the build.
bool RebuildNodes(SaveRun& run, BuildStatus& status) {
  const SaveCallbacks& callbacks = run.options.callbacks;
  const LevelData& level = run.level;
  if (callbacks.stepStarted != nullptr) callbacks.stepStarted(callbacks.context, RebuildStep::Nodes);
  WriteLog(": Starting Nodes builder...\n");
  WriteLog("\tNumber of Vertices: %d\n", level.vertexCount());
  WriteLog("\tNumber of Segs:     %d\n", 0);
  status = BuildNodes(level, run.build, run.options.nodes, callbacks.nodes);
  if (!status.ok) return false;
  if (run.build.root == kNoIndex) {
    WriteLog("\nError: CreateNodes failed!\n\n");
    run.result.noNode = true;
  }
  WriteLog(": Nodes created OK.\n");
  WriteLog("\tNumber of Vertices: %d\n", static_cast<int>(level.vertexArray.size() + run.build.splitVertices.size()));
  WriteLog("\tNumber of SideDefs: %d\n", level.sideDefCount());
  WriteLog("\tNumber of Segs:     %d\n", run.build.segTotal);
  WriteLog("\tNumber of SSectors: %d\n", run.build.ssectorTotal);
  if (callbacks.nodesBuilt != nullptr) callbacks.nodesBuilt(callbacks.context, run.result.noNode);
  return true;
}

// The REJECT the options ask for.
void PutReject(SaveRun& run) {
  const LevelData& level = run.level;
  const SaveCallbacks& callbacks = run.options.callbacks;
  switch (run.options.reject) {
    case RejectMode::Build: {
      RejectResult reject = BuildSightReject(level, callbacks.reject, run.options.nodes.threads,
                                             run.options.nodes.processors);
      run.result.rejectedPairs = reject.rejectedPairs;
      if (!reject.complete) WriteLog("\tThe level is too large to search whole for lines of sight: the REJECT marks less\n");
      PutBuiltEntry(run, kRejectPart, reject.bytes);
      return;
    }
    case RejectMode::Keep: {
      const int64_t sectors = level.sectorCount();
      const DirIndex index = MasterPart(run, kRejectPart);
      if (level.sectorsRenumbered) {
        WriteLog("\tSectors were removed since the level's REJECT was read: written all zero\n");
        break;
      }
      if (index != kNoEntry && wads.masterDir[index].size == (sectors * sectors + 7) / 8) {
        if (callbacks.reject.setBar != nullptr) callbacks.reject.setBar(callbacks.reject.context, 1.0);
        run.result.rejectKept = true;
        CopyEntry(run, kRejectPart);
        return;
      }
      WriteLog("\tThe level's REJECT does not fit its Sectors: written all zero\n");
      break;
    }
    case RejectMode::Zero:
      break;
  }
  PutBuiltEntry(run, kRejectPart, BuildReject(level, callbacks.reject));
}

// What a level written in `format` by auto asks of the engines that play it; with "Saved: "
// before it, it fits the two lines of the editor's notice.
std::string FormatNotice(NodeFormat format, bool blockmapPastGameLimit) {
  if (format == NodeFormat::Limitless) {
    return std::string("limitless nodes (") +
           (blockmapPastGameLimit ? "BLOCKMAP lists past word 32767" : "more than 32767 segs or vertices") +
           "); the original DOOM and Chocolate Doom no longer load the level, the Boom family does";
  }
  return "extended nodes (past 65535 segs or vertices, or 32767 sub-sectors); the original DOOM, Chocolate Doom "
         "and Boom no longer load the level";
}

void PutHeader(PwadWriter& writer) {
  uint8_t header[kHeaderBytes] = {'P', 'W', 'A', 'D'};
  WriteLE32(header + 4, 0);  // the entry count and the directory offset, filled in at the end
  WriteLE32(header + 8, 0);
  PutBytes(writer.out.file, header, kHeaderBytes);
}

// The marker name as it stands in the master directory; a level that has no marker yet
// (a new one) takes the name it is edited under.
void MarkerName(const LevelData& level, char name[8]) {
  if (level.levelEntry != kNoEntry) {
    const char* stored = wads.masterDir[level.levelEntry].name;
    for (int i = 0; i < 8; ++i) name[i] = stored[i];
    return;
  }
  SetEntryName(name, currentLevelName.c_str());
}

// Writes the directory at the end of the data, then its count and offset into the header.
void PutDirectory(const SaveRun& run) {
  const PwadWriter& writer = run.writer;
  std::vector<uint8_t> directory(writer.directory.size() * kDirectoryRecordBytes, 0);
  for (size_t i = 0; i < writer.directory.size(); ++i) {
    uint8_t* record = &directory[i * kDirectoryRecordBytes];
    WriteLE32(record, writer.directory[i].offset);
    WriteLE32(record + 4, writer.directory[i].size);
    memcpy(record + 8, writer.directory[i].name, 8);
  }
  PutBytes(writer.out.file, directory.data(), static_cast<long>(directory.size()));
  uint8_t counts[8];
  WriteLE32(counts, static_cast<int32_t>(writer.directory.size()));
  WriteLE32(counts + 4, static_cast<int32_t>(writer.position));
  if (fseek(writer.out.file, 4, SEEK_SET) != 0) FatalError("error writing to file");
  PutBytes(writer.out.file, counts, 8);
}

// Copies the target's records [first, end) byte for byte; records that share their data
// share it in the new file too.
void CopyTargetRecords(SaveRun& run, size_t first, size_t end) {
  PwadWriter& writer = run.writer;
  for (size_t i = first; i < end; ++i) {
    const WadDirRecord& record = run.target.records[i];
    if (record.size == 0) {
      AddRecord(writer, record.name, 0);
      continue;
    }
    auto key = std::make_pair(record.offset, record.size);
    auto found = run.moved.find(key);
    if (found != run.moved.end()) {
      WadDirRecord shared = record;
      shared.offset = found->second;
      writer.directory.push_back(shared);
      continue;
    }
    run.moved[key] = static_cast<int32_t>(writer.position);
    AddRecord(writer, record.name, record.size);
    // Entries that follow each other in the file are read on without a seek, which would
    // throw the read buffer away.
    if (run.sourcePosition != record.offset &&
        fseeko(run.target.file.get(), record.offset, SEEK_SET) != 0) {
      FatalError("error reading from file");
    }
    TransferBytes(writer.out.file, run.target.file.get(), record.size);
    run.sourcePosition = int64_t(record.offset) + record.size;
  }
}

// After a save into a file holding other entries: the master entries that read the file
// replaced (through its backup) read the same data in the new file, and the saved level is
// merged as a patch. Entries that later patch WADs gave are left to them.
void ReloadInto(SaveRun& run, WadFile* saved) {
  if (run.options.replaced != nullptr) {
    for (DirEntry& entry : wads.masterDir) {
      if (entry.wadFile != run.options.replaced) continue;
      auto found = run.moved.find(std::make_pair(entry.offset, entry.size));
      if (found != run.moved.end()) {
        entry.wadFile = saved;
        entry.offset = found->second;
      } else if (entry.size == 0) {
        entry.wadFile = saved;
      }
    }
  }
  MergePatchRecords(saved, run.writer.levelRecord, kLevelEntries);
}

void Reload(SaveRun& run) {
  LevelData& level = run.level;
  char marker[8];
  MarkerName(level, marker);
  if (run.target.kind == TargetKind::kOthers) {
    ++wads.directoryChanges;
    printf("Loading patch WAD file: %s...\n", run.fileName.c_str());
    WriteLog("Loading patch WAD file: %s...\n", run.fileName.c_str());
    ReloadInto(run, AttachWadFile(run.fileName));
  } else {
    LoadPatchWad(run.fileName);
  }
  DropUnreferencedWads();
  // The level's entries are now those just written, numbered as its Sectors are.
  SetSectorsRenumbered(level, false);
  if (level.levelEntry == kNoEntry) SetLevelEntry(level, FindEntry(0, EntryNameText(marker).c_str()));
}

// Copies the BLOCKMAP unless it leaves out a LineDef the game looks for through it (a type
// given to a two-sided LineDef that its builder left out as never met, a step raised): then
// the BLOCKMAP alone is built anew, which changes no node, or written empty for a copy
// whose stale entries are written empty, so that loading it asks for the rebuild. An entry
// that is no whole BLOCKMAP, and one whose rebuild would pass the format's limit, are
// copied as they stand.
void PutCopiedBlockmap(SaveRun& run) {
  const DirIndex index = MasterPart(run, kBlockmapPart);
  if (index == kNoEntry || wads.masterDir[index].size <= 0) {
    CopyEntry(run, kBlockmapPart);
    return;
  }
  const DirEntry& entry = wads.masterDir[index];
  std::vector<uint8_t> bytes(static_cast<size_t>(entry.size));
  SeekInWad(entry.wadFile, entry.offset);
  ReadFromWad(entry.wadFile, bytes.data(), entry.size);
  const BlockmapCoverage coverage = CheckBlockmapCoverage(run.level, bytes.data(), bytes.size());
  if (!coverage.readable) WriteLog("\tThe BLOCKMAP cannot be read as one: copied as it stands\n");
  if (!coverage.readable || coverage.missing.empty()) {
    PutBuiltEntry(run, kBlockmapPart, bytes);
    return;
  }
  WriteLog("\tThe BLOCKMAP leaves out %d LineDef(s) the game looks for in it (LineDef %d the first)\n",
           static_cast<int>(coverage.missing.size()), coverage.missing.front());
  if (run.options.emptyStaleDerived) {
    WriteLog("\tBLOCKMAP written empty\n");
    run.result.blockmapMended = true;
    PutBuiltEntry(run, kBlockmapPart, {});
    return;
  }
  WriteLog(": Rebuilding the BLOCKMAP alone...\n");
  const LevelData& level = run.level;
  BlockmapResult blockmap = BuildBlockmap(level, level.boundMinX, level.boundMaxX, level.boundMinY, level.boundMaxY);
  if (!blockmap.status.ok) {
    WriteLog("Warning: %s; the BLOCKMAP is copied as it stands\n", blockmap.status.message.c_str());
    PutBuiltEntry(run, kBlockmapPart, bytes);
    return;
  }
  run.result.blockmapMended = true;
  run.result.blockmapShared = blockmap.shared;
  run.result.needsRaisedLimits = blockmap.needsRaisedLimits;
  PutBuiltEntry(run, kBlockmapPart, blockmap.bytes);
}

// The level's eleven entries: THINGS, the rebuild when there is one, then the rest in order.
// False when a limit of the game's format stops the rebuild (the save was refused).
bool PutLevel(SaveRun& run) {
  const SaveCallbacks& callbacks = run.options.callbacks;
  LevelData& level = run.level;
  PwadWriter& writer = run.writer;
  char marker[8];
  MarkerName(level, marker);
  writer.levelRecord = writer.directory.size();
  AddRecord(writer, marker, 0);
  PutEntry(run, kThingsPart);
  RecomputeBounds(level);

  // VERTEXES comes from memory when the map changed, and also when a copy would no longer
  // fit the LineDefs; the derived entries are then out of date as well.
  run.vertexesFromMemory = level.mapChanged || !CopiedVerticesFit(run);
  if (run.vertexesFromMemory && !level.mapChanged) {
    WriteLog("\tThe vertices were renumbered on reading: the saved derived entries are out of date\n");
  }
  run.rebuild = run.vertexesFromMemory && run.options.rebuild &&
                (callbacks.askRebuild == nullptr || callbacks.askRebuild(callbacks.context));
  if (run.rebuild) {
    BuildStatus status;
    if (!RebuildNodes(run, status)) {
      Refuse(run, status.message);
      return false;
    }
    run.result.nodeFormat = run.build.format;
    run.result.segs = run.build.segTotal;
    run.result.ssectors = run.build.ssectorTotal;
    run.result.nodes = run.build.nodeTotal;
    const bool extended = run.build.format == NodeFormat::Extended || run.build.format == NodeFormat::Compressed;
    run.splitVerticesInNodes = extended ? static_cast<int32_t>(run.build.splitVertices.size()) : 0;
  }

  PutEntry(run, kLineDefsPart);
  PutEntry(run, kSideDefsPart);
  // Without a rebuild the build is empty: no split vertices, and the derived entries copied,
  // or written empty when they no longer fit and the caller says so.
  const bool emptyDerived = !run.rebuild && run.vertexesFromMemory && run.options.emptyStaleDerived;
  for (int part : {kVertexesPart, kSegsPart, kSSectorsPart, kNodesPart}) {
    bool fromMemory = part == kVertexesPart ? run.vertexesFromMemory : run.rebuild;
    if (fromMemory) {
      PutEntry(run, part);
    } else if (emptyDerived) {
      AddPartRecord(run.writer, run.format.entries[part].name, 0);
    } else {
      CopyEntry(run, part);
    }
  }
  FreeNodeTree(run.build);
  PutEntry(run, kSectorsPart);

  if (run.rebuild) {
    if (callbacks.stepStarted != nullptr) callbacks.stepStarted(callbacks.context, RebuildStep::Reject);
    PutReject(run);

    if (callbacks.stepStarted != nullptr) callbacks.stepStarted(callbacks.context, RebuildStep::Blockmap);
    // Vanilla's signed offsets stop at word 32767; auto takes limitless for more.
    const bool vanillaAsked = run.options.nodes.format == NodeFormat::Vanilla;
    BlockmapOptions blockmapOptions;
    blockmapOptions.share = run.options.shareBlockLists;
    blockmapOptions.tightGrid = run.options.shareBlockLists;
    blockmapOptions.offsetLimit = vanillaAsked ? kGameOffsetLimit : kOffsetLimit;
    BlockmapResult blockmap = BuildBlockmap(level, level.boundMinX, level.boundMaxX, level.boundMinY,
                                            level.boundMaxY, callbacks.blockmap, blockmapOptions);
    if (!blockmap.status.ok) {
      Refuse(run, blockmap.status.message + (vanillaAsked ? " (nodeformat limitless or auto allows it)" : ""));
      return false;
    }
    run.result.blockmapShared = blockmap.shared;
    run.result.needsRaisedLimits = blockmap.needsRaisedLimits;
    if (blockmap.needsRaisedLimits && run.result.nodeFormat == NodeFormat::Vanilla) {
      run.result.nodeFormat = NodeFormat::Limitless;
    }
    PutBuiltEntry(run, kBlockmapPart, blockmap.bytes);
  } else {
    // A REJECT whose rows may belong to other Sectors now is not passed on by a file whose
    // map is rebuilt later anyway.
    if (emptyDerived && level.sectorsRenumbered) AddPartRecord(run.writer, run.format.entries[kRejectPart].name, 0);
    else CopyEntry(run, kRejectPart);
    if (emptyDerived) {
      AddPartRecord(run.writer, run.format.entries[kBlockmapPart].name, 0);
    } else {
      PutCopiedBlockmap(run);
    }
  }
  return true;
}

// The whole file up to its directory; false when the save was refused on the way.
bool PutFile(SaveRun& run) {
  PutHeader(run.writer);
  const bool others = run.target.kind == TargetKind::kOthers;
  if (others) CopyTargetRecords(run, 0, run.target.levelFirst);
  if (!PutLevel(run)) return false;
  if (others) CopyTargetRecords(run, run.target.levelFirst + run.target.levelCount, run.target.records.size());
  PutDirectory(run);
  return true;
}

}  // namespace

SaveResult SaveLevel(const std::string& fileName, const SaveOptions& options) {
  const SaveCallbacks& callbacks = options.callbacks;
  if (callbacks.message != nullptr) callbacks.message(callbacks.context, "Saving data to \"" + fileName + "\"...");
  WriteLog(": Saving data to \"%s\"...\n", fileName.c_str());

  LevelData& level = levelData;
  SaveRun run{fileName, options, level, MapFormatOf(level.levelEntry), {}, TakeSnapshot(level), {}, {}, {}, false, false, {}};
  PwadWriter& writer = run.writer;
  // The save copies entries from the open WAD files and reloads what it wrote: replacing
  // one of them would lose the file and leave the master directory reading the new one.
  if (OpenWadReplacedBy(fileName) != nullptr) {
    return Refuse(run, "\"" + fileName + "\" is one of the WAD files being read");
  }
  char marker[8];
  MarkerName(level, marker);
  run.target = ReadTargetWad(ResolveOutputPath(fileName), marker, run.format.entries);
  if (run.target.kind == TargetKind::kRefused) return Refuse(run, run.target.why);

  errno = 0;
  if (!OpenOutputFile(writer.out, fileName, "wb")) return Fail(run, "Unable to open file \"" + fileName + "\"", errno);
  // The small entries gathered into few writes; a large one is written whole past the buffer.
  writer.buffer.resize(kWriteBufferBytes);
  setvbuf(writer.out.file, writer.buffer.data(), _IOFBF, writer.buffer.size());
  bool written = false;
  CaughtFatal failure = RunCatchingFatal([&] { written = PutFile(run); });
  if (failure.failed) return Fail(run, failure.message, failure.systemError);
  if (!written) return run.result;
  run.target.file.reset();
  errno = 0;
  bool committed = options.backup != nullptr ? CommitOutputFiles(*options.backup, writer.out)
                                             : CommitOutputFile(writer.out);
  if (!committed) return Fail(run, "error writing to file", errno);

  // Copied derived entries that no longer fit the vertices written still need a rebuild.
  MarkLevelSaved(level, !run.rebuild && (run.vertexesFromMemory || level.mapChanged));
  for (int part = 0; part < kLevelPartCount; ++part) run.result.sizes[part] = writer.sizes[part];
  run.result.vertices = writer.sizes[kVertexesPart] / kVertexBytes + run.splitVerticesInNodes;
  run.result.saved = true;
  run.result.rebuilt = run.rebuild;
  if (run.rebuild && options.nodes.format == NodeFormat::Auto && run.result.nodeFormat != NodeFormat::Vanilla) {
    run.result.notice = FormatNotice(run.result.nodeFormat, run.result.needsRaisedLimits);
    WriteLog("Notice: %s\n", run.result.notice.c_str());
    if (callbacks.notice != nullptr) callbacks.notice(callbacks.context, run.result.notice);
  }
  if (run.target.kind == TargetKind::kOthers) {
    run.result.intoOthers = true;
    run.result.levelsInFile = LevelsAfterSave(run.target, run.format.entries);
    run.result.otherEntries = OtherEntriesAfterSave(run.target, run.format.entries);
  }
  if (options.reload) Reload(run);
  return run.result;
}

SaveOptions SaveOptionsFromSettings() {
  SaveOptions options;
  options.rebuild = saveSettings.bsp != 0;
  options.nodes.splitfactor = saveSettings.splitfactor;
  // A word no setting takes (the start refuses it) leaves the default.
  const std::string& format = saveSettings.nodeformat.empty() ? DefinitionNodeFormat() : saveSettings.nodeformat;
  if (!ParseNodeFormat(format, options.nodes.format)) options.nodes.format = NodeFormat::Vanilla;
  if (!ParseRejectMode(saveSettings.reject, options.reject)) options.reject = RejectMode::Zero;
  const std::string& layout = saveSettings.blockmap.empty() ? DefinitionBlockmap() : saveSettings.blockmap;
  options.shareBlockLists = strcasecmp(layout.c_str(), "shared") == 0;
  return options;
}
