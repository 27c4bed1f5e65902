// The texture checks: Sector flats and heights the game cannot draw, the wall textures each
// LineDef side needs (with the defaults of the settings offered), and names that are in no
// list of the main WAD.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "checks/checks.h"
#include "checks/checks_work.h"
#include "frame/fatal.h"
#include "frame/printable.h"
#include "frame/settings.h"
#include "gamedef/types.h"
#include "level/level.h"
#include "level/store.h"
#include "level/texturenames.h"
#include "wad/wad.h"

namespace {

constexpr int32_t kMaxSectorHeight = 1023;  // map units from floor to ceiling

const char* const kBrainDamaged = "You probaly used a brain-damaged editor to do that...";

// The first fault of Sector n that the game cannot survive, with its second line.
bool SectorFault(int16_t n, std::string& line1, const char*& line2) {
  const Sector& sector = levelData.sectorArray[n];
  if (MissingTexture(sector.ceilingTexture)) {
    line1 = ReportLine("Error: Sector #%d has no Ceiling Texture", n);
    line2 = kBrainDamaged;
  } else if (MissingTexture(sector.floorTexture)) {
    line1 = ReportLine("Error: Sector #%d has no Floor Texture", n);
    line2 = kBrainDamaged;
  } else if (sector.floorHeight > sector.ceilingHeight) {
    line1 = ReportLine("Error: Sector #%d has its Ceiling lower than its Floor", n);
    line2 = "The textures will never be displayed if you cannot go there";
  } else if (int32_t(sector.ceilingHeight) - sector.floorHeight > kMaxSectorHeight) {
    line1 = ReportLine("Error: Sector #%d has its Ceiling too high", n);
    line2 = "The maximum difference allowed is 1023 (ceiling - floor)";
  } else {
    return false;
  }
  return true;
}

// The Sector a SideDef faces, or nullptr when the SideDef or its Sector number points nowhere.
const Sector* SectorFacing(int16_t side) {
  const int16_t sector = SectorOfSide(side);
  return sector >= 0 ? &levelData.sectorArray[sector] : nullptr;
}

bool IsSky(const char (&flat)[8]) { return strncmp(flat, "F_SKY1", 8) == 0; }

// Which texture of a SideDef a report is about.
enum class Part { Upper, Lower, Normal };

char (&TextureField(SideDef& side, Part part))[8] {
  switch (part) {
    case Part::Upper: return side.upperTexture;
    case Part::Lower: return side.lowerTexture;
    default: return side.normalTexture;
  }
}

// Reports one missing texture; false when the user chose to see the LineDef. Otherwise the
// default goes into the texture and the check goes on.
bool OfferDefault(int16_t lineDef, int16_t sideDef, Part part, const std::string& wanted, const char* format) {
  char name[8];
  SetEntryName(name, wanted.c_str());
  const std::string shown = PrintableName(FieldName(name));
  if (ReportAndMaybeShow(OBJ_LINEDEFS, lineDef, ReportLine(format, lineDef, sideDef),
                         ReportLine("Do you want to set the texture to \"%s\" and continue?", shown.c_str()))) {
    return false;
  }
  SideDef side = levelData.sideDefArray[sideDef];
  memcpy(TextureField(side, part), name, sizeof name);
  SetSideDef(levelData, sideDef, side);
  MarkLevelChanged(levelData);
  ShowCheckingNotice(-1, -1);
  return true;
}

// The textures LineDef n needs on its sides; false when the user chose to see it.
bool LineDefTextures(int16_t n) {
  const LineDef& line = levelData.lineDefArray[n];
  const Sector* s1 = SectorFacing(line.firstSideDef);
  if (s1 == nullptr) return true;
  const Sector* s2 = SectorFacing(line.secondSideDef);
  const int16_t first = line.firstSideDef, second = line.secondSideDef;
  // Each test reads the SideDef afresh: an accepted default changes it.
  auto missing = [](int16_t side, Part part) {
    return MissingTexture(TextureField(levelData.sideDefArray[side], part));
  };
  if (s2 == nullptr) {
    return !missing(first, Part::Normal) ||
           OfferDefault(n, first, Part::Normal, settings.walltexture,
                        "Error in one-sided Linedef #%d: SideDef #%d has no normal texture");
  }
  const bool bothSky = IsSky(s1->ceilingTexture) && IsSky(s2->ceilingTexture);
  if (s2->ceilingHeight < s1->ceilingHeight && missing(first, Part::Upper) && !bothSky &&
      !OfferDefault(n, first, Part::Upper, settings.uppertexture,
                    "Error in first SideDef of Linedef #%d: SideDef #%d has no upper texture")) {
    return false;
  }
  if (s2->floorHeight > s1->floorHeight && missing(first, Part::Lower) &&
      !OfferDefault(n, first, Part::Lower, settings.lowertexture,
                    "Error in first SideDef of Linedef #%d: SideDef #%d has no lower texture")) {
    return false;
  }
  if (s1->ceilingHeight < s2->ceilingHeight && missing(second, Part::Upper) && !bothSky &&
      !OfferDefault(n, second, Part::Upper, settings.uppertexture,
                    "Error in second SideDef of Linedef #%d: SideDef #%d has no upper texture")) {
    return false;
  }
  if (s1->floorHeight > s2->floorHeight && missing(second, Part::Lower) &&
      !OfferDefault(n, second, Part::Lower, settings.lowertexture,
                    "Error in second SideDef of Linedef #%d: SideDef #%d has no lower texture")) {
    return false;
  }
  return true;
}

// Reports a name missing from its list; false when the user chose to see the object.
bool NameListed(const char (&name)[8], const std::vector<std::string>& list, int16_t type, int16_t n,
                const char* line1Format, const char* line2Format) {
  if (NameInList(name, list)) return true;
  const std::string shown = PrintableName(FieldName(name));
  if (ReportAndMaybeShow(type, n, ReportLine(line1Format, n), ReportLine(line2Format, shown.c_str()))) {
    return false;
  }
  ShowCheckingNotice(-1, -1);
  return true;
}

}  // namespace

void VerifyMissingTextures() {
  ShowCheckingNotice(-1, -1);
  WriteLog("\nVerifying Textures...\n");
  for (int16_t n = 0; n < levelData.sectorCount(); ++n) {
    std::string line1;
    const char* line2 = nullptr;
    if (!SectorFault(n, line1, line2)) continue;
    ReportFatal(OBJ_SECTORS, n, line1, line2);
    return;
  }
  for (int16_t n = 0; n < levelData.lineDefCount(); ++n) {
    if (!LineDefTextures(n)) return;
  }
}

void VerifyTextureNames() {
  WriteLog("\nVerifying texture names...\n");
  const std::vector<std::string>& flats = nameLists.flatNames;
  const std::vector<std::string>& walls = nameLists.wallTextureNames;
  for (int16_t n = 0; n < levelData.sectorCount(); ++n) {
    const Sector& sector = levelData.sectorArray[n];
    if (!NameListed(sector.ceilingTexture, flats, OBJ_SECTORS, n, "Invalid Ceiling Texture in Sector #%d",
                    "The name \"%s\" is not a Floor/Ceiling Texture") ||
        !NameListed(sector.floorTexture, flats, OBJ_SECTORS, n, "Invalid Floor Texture in Sector #%d",
                    "The name \"%s\" is not a Floor/Ceiling Texture")) {
      return;
    }
  }
  for (int16_t n = 0; n < levelData.sideDefCount(); ++n) {
    const SideDef& side = levelData.sideDefArray[n];
    if (!NameListed(side.upperTexture, walls, OBJ_SIDEDEFS, n, "Invalid Upper Texture in SideDef #%d",
                    "The name \"%s\" is not a wall texture") ||
        !NameListed(side.lowerTexture, walls, OBJ_SIDEDEFS, n, "Invalid Lower Texture in SideDef #%d",
                    "The name \"%s\" is not a wall Texture") ||
        !NameListed(side.normalTexture, walls, OBJ_SIDEDEFS, n, "Invalid Normal Texture in SideDef #%d",
                    "The name \"%s\" is not a wall Texture")) {
      return;
    }
  }
}

bool NameInList(const char* name, const std::vector<std::string>& list) {
  const size_t length = strnlen(name, 8);
  for (const std::string& entry : list) {
    const size_t entryLength = std::min<size_t>(entry.size(), 8);
    if (entryLength == length && strncasecmp(name, entry.c_str(), length) == 0) return true;
  }
  return false;
}
