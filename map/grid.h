// The grid: snapping map points to it and the steps the grid keys go through.
#pragma once

#include <cstdint>

// Grid steps run from kFinestGrid to kCoarsestGrid map units.
inline constexpr int16_t kFinestGrid = 4;
inline constexpr int16_t kCoarsestGrid = 512;

// v moved to the nearest multiple of the power of two `gridStep` (v itself when gridStep
// <= 0); never past 32767: a point that would round up past it goes to the grid line below.
int16_t SnapToGrid(int16_t v, int16_t gridStep);
// The grid step after "G" (finer false: coarser steps first from no grid) and Shift+"G".
int16_t GridStepAfterG(int16_t gridStep, bool withShift);
