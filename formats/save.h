// Saving the level being edited as a patch WAD that holds exactly that level.
#pragma once

#include <cstdint>
#include <string>

#include "nodes/blockmap.h"
#include "nodes/nodes.h"
#include "platform/files.h"
#include "wad/levelparts.h"
#include "wad/wad.h"

// The steps of a rebuild, in the order a save runs them.
enum class RebuildStep { Nodes, Reject, Blockmap };

// What a save shows and asks on its way, supplied by its caller: the editor's screens, a
// program's printed lines, or nothing. Every pointer may be null; a save without any shows
// nothing and rebuilds without asking.
struct SaveCallbacks {
  void* context = nullptr;
  // The save begins; `text` is "Saving data to "FILE"...".
  void (*message)(void* context, const std::string& text) = nullptr;
  // Whether to rebuild the derived entries of a changed map; null: rebuild.
  bool (*askRebuild)(void* context) = nullptr;
  // A step of the rebuild begins; its progress comes through `nodes`, `reject` and `blockmap`.
  void (*stepStarted)(void* context, RebuildStep step) = nullptr;
  // The nodes are built; `noNode` when the build made none (one convex sub-sector, or no segs).
  void (*nodesBuilt)(void* context, bool noNode) = nullptr;
  // The save was refused, no file touched; `why` names the limit passed or the file.
  void (*refused)(void* context, const std::string& why) = nullptr;
  // Writing `fileName` failed (a full disk, an I/O error, a target that cannot be replaced);
  // every file is as it was and `reason` is the system's ("No space left on device").
  void (*failed)(void* context, const std::string& fileName, const std::string& reason) = nullptr;
  // The save is complete in a format that some engines can no longer load, which the
  // settings left it to choose; `text` says which and why.
  void (*notice)(void* context, const std::string& text) = nullptr;
  NodeBuildCallbacks nodes;  // the node builder's progress
  BarProgress reject;        // the REJECT builder's
  BarProgress blockmap;      // the BLOCKMAP builder's
};

// How a save runs. The editor reloads the written file and shows its screens through the
// callbacks; the command-line builder writes the same file and prints.
struct SaveOptions {
  bool reload = true;   // load the written file as a patch WAD and close unused WAD files
  bool rebuild = true;  // rebuild the derived entries when the map changed (else copy them)
  // Without a rebuild, write SEGS, SSECTORS, NODES and BLOCKMAP empty when they no longer
  // fit the map (rather than copy them), so that loading the file asks for the rebuild.
  bool emptyStaleDerived = false;
  // The node builder's split factor, threads and format. The BLOCKMAP's offsets may pass
  // 32767 words in every format but vanilla; auto takes limitless for a BLOCKMAP that needs it.
  NodeOptions nodes;
  RejectMode reject = RejectMode::Zero;
  bool shareBlockLists = false;  // identical BLOCKMAP lists stored once
  SaveCallbacks callbacks;
  // A backup copy of the file being replaced, which takes its name just before the saved
  // file takes its own (its owner discards it when the save fails); nullptr for none.
  OutputFile* backup = nullptr;
  // The open WAD file that read the file being replaced (now reading its backup): after a
  // save into a file holding other entries, its master entries read them in the new file.
  const WadFile* replaced = nullptr;
};

// The options the settings choose: bsp, splitfactor, nodeformat, reject and blockmap (the
// game definition's node format and layout where the settings name none); what to show and
// ask is the caller's.
SaveOptions SaveOptionsFromSettings();

// What a save did; valid after SaveLevel returns.
struct SaveResult {
  bool saved = false;     // the file is complete; false when refused or failed
  std::string refusal;    // why it was refused or failed, naming the limit or the file
  bool failed = false;    // writing failed (every file as it was), not refused
  std::string failure;    // then the failure as a fatal error would name it
  int systemError = 0;    // errno of the failure, 0 when the system gave none
  bool rebuilt = false;   // the derived entries were built, not copied
  bool noNode = false;    // the rebuild made no node (one convex sub-sector, or no segs)
  bool blockmapShared = false;     // identical BLOCKMAP lists share one copy
  bool needsRaisedLimits = false;  // BLOCKMAP lists start past word 32767
  // The BLOCKMAP kept from the file left out a LineDef the game looks for in it, so it was
  // built anew alone (or written empty under emptyStaleDerived) while the rest was copied.
  bool blockmapMended = false;
  NodeFormat nodeFormat = NodeFormat::Vanilla;  // the format the rebuilt nodes were written in
  std::string notice;     // what the notice callback was told; empty when none
  int64_t rejectedPairs = 0;  // pairs of Sectors the written REJECT marks
  bool rejectKept = false;    // the level's own REJECT was kept
  int32_t sizes[kLevelPartCount] = {};  // bytes of each entry as written, by position
  // The vertices the saved level numbers: those of VERTEXES, and the split vertices that
  // extended nodes hold in NODES.
  int32_t vertices = 0;
  int32_t segs = 0, ssectors = 0, nodes = 0;  // the records the rebuild made (0 without one)
  bool intoOthers = false;  // written into a patch WAD holding other entries, which it kept
  int levelsInFile = 0;     // then: the levels in the file, this one included
  int otherEntries = 0;     // and its entries that belong to no level
};

// Writes the level to `fileName` with `options` (rebuilding the derived entries when the map
// changed, the options rebuild and the caller agrees) and, when they say so, loads the file
// as a patch WAD. When `fileName` is a patch WAD holding other levels or entries, they are
// written again around the level byte for byte, in their order (the level's own entries
// replaced, or added after the last level of its kind). A save refused (the level exceeds a
// limit of the game's format; the file is one of the open WAD files, a main WAD or a patch
// WAD with a damaged directory) or failed (writing or reading failed) touches no file and
// returns with the level and its flags unchanged.
SaveResult SaveLevel(const std::string& fileName, const SaveOptions& options);
