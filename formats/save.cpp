// Writing the level being edited as an 11-entry patch WAD: the edited records from memory,
// the derived entries rebuilt or copied byte for byte from the level's current entries, and
// the written file merged into the master directory.
#include "formats/save.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/fatal.h"
#include "frame/settings.h"
#include "gamedef/levelnames.h"
#include "nodes/blockmap.h"
#include "level/level.h"
#include "nodes/nodes.h"
#include "level/store.h"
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

LevelSnapshot TakeSnapshot() {
  return LevelSnapshot{levelData.boundMinX, levelData.boundMaxX, levelData.boundMinY, levelData.boundMaxY};
}

void RestoreSnapshot(const LevelSnapshot& snapshot) {
  SetBounds(levelData, snapshot.boundMinX, snapshot.boundMaxX, snapshot.boundMinY, snapshot.boundMaxY);
}

// The master entry of one of the level's parts, found among the level's own entries as
// LoadLevel finds them. A part the level lacks is written empty rather than taken from
// another level.
DirIndex MasterPart(int part) {
  return FindLevelPartEntry(levelData.levelEntry, kLevelParts[part].name);
}

// The file being written and the size of each entry in it.
struct PwadWriter {
  OutputFile out;
  int32_t sizes[kLevelPartCount] = {};
};

void PutEntry(PwadWriter& writer, int part, const std::vector<uint8_t>& bytes) {
  PutBytes(writer.out.file, bytes.data(), static_cast<long>(bytes.size()));
  writer.sizes[part] = static_cast<int32_t>(bytes.size());
}

// Copies the part's master entry through the copier's buffer; an absent part stays empty.
void CopyEntry(PwadWriter& writer, int part) {
  writer.sizes[part] = 0;
  DirIndex index = MasterPart(part);
  if (index == kNoEntry) {
    WriteLog("\t%s not among the level's entries: written empty\n", kLevelParts[part].name);
    return;
  }
  const DirEntry& entry = wads.masterDir[index];
  SeekInWad(entry.wadFile, entry.offset);
  TransferBytes(writer.out.file, entry.wadFile->handle.get(), entry.size);
  writer.sizes[part] = entry.size;
}

void PutName8(std::vector<uint8_t>& out, const char name[8]) { out.insert(out.end(), name, name + 8); }

std::vector<uint8_t> ThingsEntry() {
  std::vector<uint8_t> out;
  out.reserve(levelData.thingArray.size() * kThingBytes);
  for (const Thing& t : levelData.thingArray) {
    for (int16_t field : {t.x, t.y, t.angle, t.type, t.flags}) AppendLE16(out, field);
  }
  return out;
}

std::vector<uint8_t> LineDefsEntry() {
  std::vector<uint8_t> out;
  out.reserve(levelData.lineDefArray.size() * kLineDefBytes);
  for (const LineDef& l : levelData.lineDefArray) {
    for (int16_t field : {l.startVertex, l.endVertex, l.flags, l.type, l.tag, l.firstSideDef, l.secondSideDef}) {
      AppendLE16(out, field);
    }
  }
  return out;
}

std::vector<uint8_t> SideDefsEntry() {
  std::vector<uint8_t> out;
  out.reserve(levelData.sideDefArray.size() * kSideDefBytes);
  for (const SideDef& s : levelData.sideDefArray) {
    AppendLE16(out, s.xOffset);
    AppendLE16(out, s.yOffset);
    PutName8(out, s.upperTexture);
    PutName8(out, s.lowerTexture);
    PutName8(out, s.normalTexture);
    AppendLE16(out, s.sector);
  }
  return out;
}

// The level's vertices, then the split vertices of the build (none without a rebuild),
// which exist only in the saved file.
std::vector<uint8_t> VertexesEntry(const NodeBuild& build) {
  std::vector<uint8_t> out;
  out.reserve((levelData.vertexArray.size() + build.splitVertices.size()) * kVertexBytes);
  const std::vector<Vertex>* const parts[] = {&levelData.vertexArray, &build.splitVertices};
  for (const std::vector<Vertex>* vertices : parts) {
    for (const Vertex& v : *vertices) {
      AppendLE16(out, v.x);
      AppendLE16(out, v.y);
    }
  }
  return out;
}

std::vector<uint8_t> SectorsEntry() {
  std::vector<uint8_t> out;
  out.reserve(levelData.sectorArray.size() * kSectorBytes);
  for (const Sector& s : levelData.sectorArray) {
    AppendLE16(out, s.floorHeight);
    AppendLE16(out, s.ceilingHeight);
    PutName8(out, s.floorTexture);
    PutName8(out, s.ceilingTexture);
    AppendLE16(out, s.lightLevel);
    AppendLE16(out, s.type);
    AppendLE16(out, s.tag);
  }
  return out;
}

// Whether the level's VERTEXES entry begins with exactly the vertices in memory, so that a
// copy of it still fits the LINEDEFS written from memory. Reading a level drops the vertices
// no LineDef uses and renumbers the rest; when such a vertex stood before a used one, the
// copy would give every later LineDef the wrong vertices.
bool CopiedVerticesFit() {
  const std::vector<Vertex>& vertices = levelData.vertexArray;
  if (vertices.empty()) return true;
  DirIndex index = MasterPart(kVertexesPart);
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
      if (ReadLE16(&piece[i * kVertexBytes]) != v.x || ReadLE16(&piece[i * kVertexBytes + 2]) != v.y) {
        return false;
      }
    }
  }
  return true;
}

// Everything one save holds until it ends.
struct SaveRun {
  const std::string& fileName;
  const SaveOptions& options;
  SaveResult result;
  LevelSnapshot before;
  PwadWriter writer;
  NodeBuild build;
};

// A save that would pass a limit of the game's format: the temporary file is removed, the
// level is put back as it was, still marked as changed, and the user is told why.
SaveResult Refuse(SaveRun& run, const std::string& why) {
  DiscardOutputFile(run.writer.out);
  FreeNodeTree(run.build);
  RestoreSnapshot(run.before);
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
  if (callbacks.stepStarted != nullptr) callbacks.stepStarted(callbacks.context, RebuildStep::Nodes);
  WriteLog(": Starting Nodes builder...\n");
  WriteLog("\tNumber of Vertices: %d\n", levelData.vertexCount());
  WriteLog("\tNumber of Segs:     %d\n", 0);
  status = BuildNodes(levelData, run.build, run.options.nodes, callbacks.nodes);
  if (!status.ok) return false;
  if (run.build.root == kNoIndex) {
    WriteLog("\nError: CreateNodes failed!\n\n");
    run.result.noNode = true;
  }
  WriteLog(": Nodes created OK.\n");
  WriteLog("\tNumber of Vertices: %d\n", static_cast<int>(levelData.vertexArray.size() + run.build.splitVertices.size()));
  WriteLog("\tNumber of SideDefs: %d\n", levelData.sideDefCount());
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
void MarkerName(char name[8]) {
  if (levelData.levelEntry != kNoEntry) {
    const char* stored = wads.masterDir[levelData.levelEntry].name;
    for (int i = 0; i < 8; ++i) name[i] = stored[i];
    return;
  }
  SetEntryName(name, currentLevelName.c_str());
}

// Writes the directory at the end of the data and its offset into the header.
void PutDirectory(PwadWriter& writer) {
  std::vector<uint8_t> directory(static_cast<size_t>(kDirectoryEntries) * kDirectoryRecordBytes, 0);
  int64_t offset = kHeaderBytes;
  WriteLE32(&directory[0], kHeaderBytes);
  WriteLE32(&directory[4], 0);
  MarkerName(reinterpret_cast<char*>(&directory[8]));
  for (int part = 0; part < kLevelPartCount; ++part) {
    uint8_t* record = &directory[static_cast<size_t>(part + 1) * kDirectoryRecordBytes];
    WriteLE32(record, static_cast<int32_t>(offset));
    WriteLE32(record + 4, writer.sizes[part]);
    SetEntryName(reinterpret_cast<char*>(record + 8), kLevelParts[part].name);
    offset += writer.sizes[part];
  }
  if (offset > INT32_MAX) FatalError("error writing to file");
  PutBytes(writer.out.file, directory.data(), static_cast<long>(directory.size()));
  uint8_t directoryOffset[4];
  WriteLE32(directoryOffset, static_cast<int32_t>(offset));
  if (fseek(writer.out.file, 8, SEEK_SET) != 0) FatalError("error writing to file");
  PutBytes(writer.out.file, directoryOffset, 4);
}

void Reload(const std::string& fileName) {
  char marker[8];
  MarkerName(marker);
  LoadPatchWad(fileName);
  DropUnreferencedWads();
  if (levelData.levelEntry == kNoEntry) SetLevelEntry(levelData, FindEntry(0, EntryNameText(marker).c_str()));
}

}  // namespace

SaveResult SaveLevel(const std::string& fileName, const SaveOptions& options) {
  const SaveCallbacks& callbacks = options.callbacks;
  if (callbacks.message != nullptr) callbacks.message(callbacks.context, "Saving data to \"" + fileName + "\"...");
  WriteLog(": Saving data to \"%s\"...\n", fileName.c_str());

  SaveRun run{fileName, options, {}, TakeSnapshot(), {}, {}};
  PwadWriter& writer = run.writer;
  // The save copies entries from the open WAD files and reloads what it wrote: replacing
  // one of them would lose the file and leave the master directory reading the new one.
  if (OpenWadReplacedBy(fileName) != nullptr) {
    return Refuse(run, "\"" + fileName + "\" is one of the WAD files being read");
  }
  if (!OpenOutputFile(writer.out, fileName, "wb")) FatalError("Unable to open file \"%s\"", fileName.c_str());
  PutHeader(writer);
  PutEntry(writer, kThingsPart, ThingsEntry());
  RecomputeBounds(levelData);

  // VERTEXES comes from memory when the map changed, and also when a copy would no longer
  // fit the LineDefs; the derived entries are then out of date as well.
  bool vertexesFromMemory = levelData.mapChanged || !CopiedVerticesFit();
  if (vertexesFromMemory && !levelData.mapChanged) {
    WriteLog("\tThe vertices were renumbered on reading: the saved derived entries are out of date\n");
  }
  bool rebuild = vertexesFromMemory && options.rebuild &&
                 (callbacks.askRebuild == nullptr || callbacks.askRebuild(callbacks.context));
  if (rebuild) {
    BuildStatus status;
    if (!RebuildNodes(run, status)) return Refuse(run, status.message);
  }

  PutEntry(writer, kLineDefsPart, LineDefsEntry());
  PutEntry(writer, kSideDefsPart, SideDefsEntry());
  if (vertexesFromMemory) {
    PutEntry(writer, kVertexesPart, VertexesEntry(run.build));
  } else {
    CopyEntry(writer, kVertexesPart);
  }
  if (rebuild) {
    PutEntry(writer, kSegsPart, SegsEntry(run.build));
    PutEntry(writer, kSSectorsPart, SSectorsEntry(run.build));
    PutEntry(writer, kNodesPart, WriteNodeTree(run.build));
    FreeNodeTree(run.build);
  } else {
    CopyEntry(writer, kSegsPart);
    CopyEntry(writer, kSSectorsPart);
    CopyEntry(writer, kNodesPart);
  }
  PutEntry(writer, kSectorsPart, SectorsEntry());

  if (rebuild) {
    if (callbacks.stepStarted != nullptr) callbacks.stepStarted(callbacks.context, RebuildStep::Reject);
    PutEntry(writer, kRejectPart, BuildReject(levelData, callbacks.reject));

    if (callbacks.stepStarted != nullptr) callbacks.stepStarted(callbacks.context, RebuildStep::Blockmap);
    BlockmapResult blockmap = BuildBlockmap(levelData, levelData.boundMinX, levelData.boundMaxX, levelData.boundMinY,
                                            levelData.boundMaxY, callbacks.blockmap);
    if (!blockmap.status.ok) return Refuse(run, blockmap.status.message);
    run.result.blockmapShared = blockmap.shared;
    run.result.needsRaisedLimits = blockmap.needsRaisedLimits;
    PutEntry(writer, kBlockmapPart, blockmap.bytes);
  } else {
    CopyEntry(writer, kRejectPart);
    CopyEntry(writer, kBlockmapPart);
  }

  PutDirectory(writer);
  if (!CommitOutputFile(writer.out)) FatalError("error writing to file");

  FreeNodeTree(run.build);
  // Copied derived entries that no longer fit the vertices written still need a rebuild.
  MarkLevelSaved(levelData, !rebuild && (vertexesFromMemory || levelData.mapChanged));
  for (int part = 0; part < kLevelPartCount; ++part) run.result.sizes[part] = writer.sizes[part];
  run.result.vertices = writer.sizes[kVertexesPart] / kVertexBytes;
  run.result.saved = true;
  run.result.rebuilt = rebuild;
  if (options.reload) Reload(fileName);
  return run.result;
}

SaveOptions SaveOptionsFromSettings() {
  SaveOptions options;
  options.rebuild = settings.bsp != 0;
  options.nodes.splitfactor = settings.splitfactor;
  return options;
}
