// The grid: snapping in 32 bits, held at the map's top edge, and the steps of "G".
#include "map/grid.h"

namespace {

constexpr int32_t kMapMax = 32767;

}  // namespace

int16_t SnapToGrid(int16_t v, int16_t gridStep) {
  if (gridStep <= 0) return v;
  int32_t snapped = (int32_t(v) + gridStep / 2) & -int32_t(gridStep);
  // -32768 is a multiple of every power of two up to it, so only the top end can overflow.
  if (snapped > kMapMax) snapped -= gridStep;
  return static_cast<int16_t>(snapped);
}

int16_t GridStepAfterG(int16_t gridStep, bool withShift) {
  if (!withShift) {
    if (gridStep == 0) return kCoarsestGrid;
    if (gridStep <= kFinestGrid) return 0;
    return static_cast<int16_t>(gridStep / 2);
  }
  if (gridStep == 0) return kFinestGrid;
  if (gridStep >= kCoarsestGrid) return 0;
  return static_cast<int16_t>(gridStep * 2);
}
