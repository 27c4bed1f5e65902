// What the level checks share inside checks/: the findings' lines, the tests of texture
// fields and the strips of the closure check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checks/checks.h"
#include "level/level.h"

// A report line formatted like printf.
std::string ReportLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A finding about object n of the kind, with its lines (an empty second line is left out).
Finding FindingAbout(FindingKind kind, int16_t type, int16_t n, std::string line1, std::string line2 = {},
                     int32_t step = 0);

// Whether an 8-byte texture or flat field means "no texture": "-" followed by a NUL.
bool MissingTexture(const char (&name)[8]);
// The field as a string of at most 8 characters.
std::string FieldName(const char (&name)[8]);
// The wall texture field of a SideDef.
char (&SideDefTexture(SideDef& side, TexturePart part))[8];

// The LineDefs sorted into strips of the map, so that the closure check can ask for the
// Sector facing every LineDef side without a scan of all LineDefs per side: a LineDef is in
// every column strip whose x it spans (lowest end included, highest excluded) and every row
// strip whose y it spans, in number order. Valid while the level is not changed.
struct StripIndex {
  std::vector<std::vector<int16_t>> columns;
  std::vector<std::vector<int16_t>> rows;
};
StripIndex BuildStripIndex();
// Exactly what FacingSector(lineDef, side) gives (side 1: first, 0: second), read through
// the strips.
int16_t FacingSectorInStrips(const StripIndex& strips, int16_t lineDef, int16_t side);
