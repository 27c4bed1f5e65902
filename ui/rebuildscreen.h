// The rebuild screen of a save: the NODES, REJECT and BLOCKMAP panels with their progress
// bars on the right, and the builder's counters panel on the left.
#pragma once

#include <cstdint>

#include "formats/save.h"
#include "nodes/blockmap.h"
#include "nodes/nodes.h"

// Each step of the rebuild has its panel. Draws the panel's raised box, its title in white
// and its sunken bar frame with the bar at 0.
void DrawRebuildPanel(RebuildStep step);
// Sets the panel's bar to `fraction` (clamped to 0..1).
void SetRebuildBar(RebuildStep step, double fraction);

enum class BuildCounterMode { Vertices, SideDefs, Segs };

// What the counters panel shows; `baseVertices` is the vertex count before any split.
struct BuildCounters {
  int vertices = 0;
  int sideDefs = 0;
  int segs = 0;
  int ssectors = 0;
  int baseVertices = 0;
};

// Draws one box of the counters panel. SideDefs also records the current vertex count as
// the base count; Segs also sets the NODES bar to segs / (SideDefs + split vertices).
void ShowBuildCounters(BuildCounterMode mode, BuildCounters& counters);

// The progress of one save as the rebuild screen shows it; the picture is presented now and
// then so that a window shows the bars move.
struct RebuildScreen {
  BuildCounters counters;
  int64_t lastPresentMs = 0;
};

// Builder callbacks that draw the counters panel and the NODES bar.
NodeBuildCallbacks RebuildNodeCallbacks(RebuildScreen& rebuild);
// A bar callback for the REJECT or BLOCKMAP panel.
BarProgress RebuildBarProgress(RebuildScreen& rebuild, RebuildStep step);
