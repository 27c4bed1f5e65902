// What the level checks share inside checks/: showing the object a report is about, the
// report lines, and the tests of texture fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Brings object n of the kind into view; the check that calls it ends there.
void ShowCheckedObject(int16_t type, int16_t n);

// A report line formatted like printf.
std::string ReportLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A non-fatal report at the centre of the screen: true when the user pressed Esc, in which
// case the object has been shown.
bool ReportAndMaybeShow(int16_t type, int16_t n, const std::string& line1, const std::string& line2);
// A fatal report at the centre, then the object shown.
void ReportFatal(int16_t type, int16_t n, const std::string& line1, const char* line2 = nullptr);

// Whether an 8-byte texture or flat field means "no texture": "-" followed by a NUL.
bool MissingTexture(const char (&name)[8]);
// The field as a string of at most 8 characters.
std::string FieldName(const char (&name)[8]);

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
