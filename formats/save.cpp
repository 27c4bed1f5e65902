// Writing the level being edited as an 11-entry patch WAD: the edited records from memory,
// the derived entries rebuilt or copied byte for byte from the level's current entries, and
// the written file merged into the master directory.
#include "formats/save.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/doom.h"
#include "formats/mapformat.h"
#include "formats/settings.h"
#include "frame/fatal.h"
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
constexpr int32_t kDirectoryEntries = 1 + kLevelPartCount;
constexpr int32_t kDirectoryRecordBytes = 16;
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

// The file being written and the size of each entry in it.
struct PwadWriter {
  OutputFile out;
  int32_t sizes[kLevelPartCount] = {};
};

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
};

// The master entry of one of the level's parts, found among the level's own entries as
// loading finds them. A part the level lacks is written empty rather than taken from
// another level.
DirIndex MasterPart(const SaveRun& run, int part) {
  return FindLevelPartEntry(run.level.levelEntry, run.format.entries[part].name);
}

void PutBuiltEntry(SaveRun& run, int part, const std::vector<uint8_t>& bytes) {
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
    return;
  }
  const DirEntry& entry = wads.masterDir[index];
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

// A save that would pass a limit of the game's format: the temporary file is removed, the
// level is put back as it was, still marked as changed, and the caller is told why.
SaveResult Refuse(SaveRun& run, const std::string& why) {
  DiscardOutputFile(run.writer.out);
  FreeNodeTree(run.build);
  RestoreSnapshot(run.level, run.before);
  WriteLog(": Level not saved: %s\n", why.c_str());
  run.result.saved = false;
  run.result.refusal = why;
  const SaveCallbacks& callbacks = run.options.callbacks;
  if (callbacks.refused != nullptr) callbacks.refused(callbacks.context, why);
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

void PutHeader(PwadWriter& writer) {
  uint8_t header[kHeaderBytes] = {'P', 'W', 'A', 'D'};
  WriteLE32(header + 4, kDirectoryEntries);
  WriteLE32(header + 8, 0);  // the directory offset, filled in at the end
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

// Writes the directory at the end of the data and its offset into the header.
void PutDirectory(const SaveRun& run) {
  const PwadWriter& writer = run.writer;
  std::vector<uint8_t> directory(static_cast<size_t>(kDirectoryEntries) * kDirectoryRecordBytes, 0);
  int64_t offset = kHeaderBytes;
  WriteLE32(&directory[0], kHeaderBytes);
  WriteLE32(&directory[4], 0);
  MarkerName(run.level, reinterpret_cast<char*>(&directory[8]));
  for (int part = 0; part < kLevelPartCount; ++part) {
    uint8_t* record = &directory[static_cast<size_t>(part + 1) * kDirectoryRecordBytes];
    WriteLE32(record, static_cast<int32_t>(offset));
    WriteLE32(record + 4, writer.sizes[part]);
    SetEntryName(reinterpret_cast<char*>(record + 8), run.format.entries[part].name);
    offset += writer.sizes[part];
  }
  if (offset > INT32_MAX) FatalError("error writing to file");
  PutBytes(writer.out.file, directory.data(), static_cast<long>(directory.size()));
  uint8_t directoryOffset[4];
  WriteLE32(directoryOffset, static_cast<int32_t>(offset));
  if (fseek(writer.out.file, 8, SEEK_SET) != 0) FatalError("error writing to file");
  PutBytes(writer.out.file, directoryOffset, 4);
}

void Reload(LevelData& level, const std::string& fileName) {
  char marker[8];
  MarkerName(level, marker);
  LoadPatchWad(fileName);
  DropUnreferencedWads();
  if (level.levelEntry == kNoEntry) SetLevelEntry(level, FindEntry(0, EntryNameText(marker).c_str()));
}

}  // namespace

SaveResult SaveLevel(const std::string& fileName, const SaveOptions& options) {
  const SaveCallbacks& callbacks = options.callbacks;
  if (callbacks.message != nullptr) callbacks.message(callbacks.context, "Saving data to \"" + fileName + "\"...");
  WriteLog(": Saving data to \"%s\"...\n", fileName.c_str());

  LevelData& level = levelData;
  SaveRun run{fileName, options, level, MapFormatOf(level.levelEntry), {}, TakeSnapshot(level), {}, {}};
  PwadWriter& writer = run.writer;
  // The save copies entries from the open WAD files and reloads what it wrote: replacing
  // one of them would lose the file and leave the master directory reading the new one.
  if (OpenWadReplacedBy(fileName) != nullptr) {
    return Refuse(run, "\"" + fileName + "\" is one of the WAD files being read");
  }
  if (!OpenOutputFile(writer.out, fileName, "wb")) FatalError("Unable to open file \"%s\"", fileName.c_str());
  PutHeader(writer);
  PutEntry(run, kThingsPart);
  RecomputeBounds(level);

  // VERTEXES comes from memory when the map changed, and also when a copy would no longer
  // fit the LineDefs; the derived entries are then out of date as well.
  bool vertexesFromMemory = level.mapChanged || !CopiedVerticesFit(run);
  if (vertexesFromMemory && !level.mapChanged) {
    WriteLog("\tThe vertices were renumbered on reading: the saved derived entries are out of date\n");
  }
  bool rebuild = vertexesFromMemory && options.rebuild &&
                 (callbacks.askRebuild == nullptr || callbacks.askRebuild(callbacks.context));
  if (rebuild) {
    BuildStatus status;
    if (!RebuildNodes(run, status)) return Refuse(run, status.message);
  }

  PutEntry(run, kLineDefsPart);
  PutEntry(run, kSideDefsPart);
  // Without a rebuild the build is empty: no split vertices, and the derived entries copied.
  for (int part : {kVertexesPart, kSegsPart, kSSectorsPart, kNodesPart}) {
    bool fromMemory = part == kVertexesPart ? vertexesFromMemory : rebuild;
    if (fromMemory) {
      PutEntry(run, part);
    } else {
      CopyEntry(run, part);
    }
  }
  FreeNodeTree(run.build);
  PutEntry(run, kSectorsPart);

  if (rebuild) {
    if (callbacks.stepStarted != nullptr) callbacks.stepStarted(callbacks.context, RebuildStep::Reject);
    PutBuiltEntry(run, kRejectPart, BuildReject(level, callbacks.reject));

    if (callbacks.stepStarted != nullptr) callbacks.stepStarted(callbacks.context, RebuildStep::Blockmap);
    BlockmapResult blockmap = BuildBlockmap(level, level.boundMinX, level.boundMaxX, level.boundMinY,
                                            level.boundMaxY, callbacks.blockmap);
    if (!blockmap.status.ok) return Refuse(run, blockmap.status.message);
    run.result.blockmapShared = blockmap.shared;
    run.result.needsRaisedLimits = blockmap.needsRaisedLimits;
    PutBuiltEntry(run, kBlockmapPart, blockmap.bytes);
  } else {
    CopyEntry(run, kRejectPart);
    CopyEntry(run, kBlockmapPart);
  }

  PutDirectory(run);
  if (!CommitOutputFile(writer.out)) FatalError("error writing to file");

  // Copied derived entries that no longer fit the vertices written still need a rebuild.
  MarkLevelSaved(level, !rebuild && (vertexesFromMemory || level.mapChanged));
  for (int part = 0; part < kLevelPartCount; ++part) run.result.sizes[part] = writer.sizes[part];
  run.result.vertices = writer.sizes[kVertexesPart] / kVertexBytes;
  run.result.saved = true;
  run.result.rebuilt = rebuild;
  if (options.reload) Reload(level, fileName);
  return run.result;
}

SaveOptions SaveOptionsFromSettings() {
  SaveOptions options;
  options.rebuild = saveSettings.bsp != 0;
  options.nodes.splitfactor = saveSettings.splitfactor;
  return options;
}
