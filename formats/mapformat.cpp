// The table of map formats.
#include "formats/mapformat.h"

#include "formats/doom.h"

namespace {

// The order of the rows matters: MapFormatOf takes the first row whose detect accepts the marker,
// so a stricter test belongs before a looser one.
const MapFormat kMapFormats[] = {
    {"DOOM", kLevelParts, DetectDoomLevel, ReadDoomLevel, WriteDoomEntry},
};

}  // namespace

std::span<const MapFormat> MapFormats() { return kMapFormats; }

const MapFormat& MapFormatOf(DirIndex marker) {
  if (marker != kNoEntry) {
    for (const MapFormat& format : kMapFormats) {
      if (format.detect(marker)) return format;
    }
  }
  return kMapFormats[0];
}
