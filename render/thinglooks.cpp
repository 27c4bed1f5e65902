// How the game shows each Thing type of DOOM and DOOM II (and the dog of the later ports):
// the sprite and the frame it is spawned with, whether that frame is drawn at full light,
// hangs from the ceiling, is a monster or is drawn as the fuzz of a spectre.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "render/render_work.h"

namespace {

// These bits combine in LookRow::flags and MakeLooks takes them apart into the bools of a
// ThingLook. Type 58 holds kMonster | kShadow, 4 + 8 = 12, so it comes out as a monster drawn with
// shadow and not bright.
enum : uint8_t {
  kBright = 1,
  kHanging = 2,
  kMonster = 4,
  kShadow = 8,
  kEditorOnly = 16,
};

struct LookRow {
  // The search key. Rows have to stay in rising order without duplicates, because ThingLookOf
  // halves its way through the table; a row added out of order could hide itself or its neighbours
  // from the search.
  int16_t type;
  // Exactly four letters: MakeLooks copies four characters and ThingSpriteEntry compares four at
  // the start of an entry's name.
  const char* sprite;
  char frame;
  uint8_t flags;
  int16_t height;  // hanging Things only
};

// Sorted by type.
const LookRow kLooks[] = {
    {1, "PLAY", 'A', kEditorOnly, 0},     // player starts: the game draws the player there
    {2, "PLAY", 'A', kEditorOnly, 0},
    {3, "PLAY", 'A', kEditorOnly, 0},
    {4, "PLAY", 'A', kEditorOnly, 0},
    {5, "BKEY", 'A', 0, 0},
    {6, "YKEY", 'A', 0, 0},
    {7, "SPID", 'A', kMonster, 0},
    {8, "BPAK", 'A', 0, 0},
    {9, "SPOS", 'A', kMonster, 0},
    {10, "PLAY", 'W', 0, 0},
    {11, "PLAY", 'A', kEditorOnly, 0},    // deathmatch start
    {12, "PLAY", 'W', 0, 0},
    {13, "RKEY", 'A', 0, 0},
    {14, "TFOG", 'A', kEditorOnly | kBright, 0},  // teleport exit
    {15, "PLAY", 'N', 0, 0},
    {16, "CYBR", 'A', kMonster, 0},
    {17, "CELP", 'A', 0, 0},
    {18, "POSS", 'L', 0, 0},
    {19, "SPOS", 'L', 0, 0},
    {20, "TROO", 'M', 0, 0},
    {21, "SARG", 'N', 0, 0},
    {22, "HEAD", 'L', 0, 0},
    {24, "POL5", 'A', 0, 0},
    {25, "POL1", 'A', 0, 0},
    {26, "POL6", 'A', 0, 0},
    {27, "POL4", 'A', 0, 0},
    {28, "POL2", 'A', 0, 0},
    {29, "POL3", 'A', kBright, 0},
    {30, "COL1", 'A', 0, 0},
    {31, "COL2", 'A', 0, 0},
    {32, "COL3", 'A', 0, 0},
    {33, "COL4", 'A', 0, 0},
    {34, "CAND", 'A', kBright, 0},
    {35, "CBRA", 'A', kBright, 0},
    {36, "COL5", 'A', 0, 0},
    {37, "COL6", 'A', 0, 0},
    {38, "RSKU", 'A', 0, 0},
    {39, "YSKU", 'A', 0, 0},
    {40, "BSKU", 'A', 0, 0},
    {41, "CEYE", 'A', kBright, 0},
    {42, "FSKU", 'A', kBright, 0},
    {43, "TRE1", 'A', 0, 0},
    {44, "TBLU", 'A', kBright, 0},
    {45, "TGRN", 'A', kBright, 0},
    {46, "TRED", 'A', kBright, 0},
    {47, "SMIT", 'A', 0, 0},
    {48, "ELEC", 'A', 0, 0},
    {49, "GOR1", 'A', kHanging, 68},
    {50, "GOR2", 'A', kHanging, 84},
    {51, "GOR3", 'A', kHanging, 84},
    {52, "GOR4", 'A', kHanging, 68},
    {53, "GOR5", 'A', kHanging, 52},
    {54, "TRE2", 'A', 0, 0},
    {55, "SMBT", 'A', kBright, 0},
    {56, "SMGT", 'A', kBright, 0},
    {57, "SMRT", 'A', kBright, 0},
    {58, "SARG", 'A', kMonster | kShadow, 0},
    {59, "GOR2", 'A', kHanging, 84},
    {60, "GOR4", 'A', kHanging, 68},
    {61, "GOR3", 'A', kHanging, 52},
    {62, "GOR5", 'A', kHanging, 52},
    {63, "GOR1", 'A', kHanging, 68},
    {64, "VILE", 'A', kMonster, 0},
    {65, "CPOS", 'A', kMonster, 0},
    {66, "SKEL", 'A', kMonster, 0},
    {67, "FATT", 'A', kMonster, 0},
    {68, "BSPI", 'A', kMonster, 0},
    {69, "BOS2", 'A', kMonster, 0},
    {70, "FCAN", 'A', kBright, 0},
    {71, "PAIN", 'A', kMonster, 0},
    {72, "KEEN", 'A', kMonster | kHanging, 72},
    {73, "HDB1", 'A', kHanging, 88},
    {74, "HDB2", 'A', kHanging, 88},
    {75, "HDB3", 'A', kHanging, 64},
    {76, "HDB4", 'A', kHanging, 64},
    {77, "HDB5", 'A', kHanging, 64},
    {78, "HDB6", 'A', kHanging, 64},
    {79, "POB1", 'A', 0, 0},
    {80, "POB2", 'A', 0, 0},
    {81, "BRS1", 'A', 0, 0},
    {82, "SGN2", 'A', 0, 0},
    {83, "MEGA", 'A', kBright, 0},
    {84, "SSWV", 'A', kMonster, 0},
    {85, "TLMP", 'A', kBright, 0},
    {86, "TLP2", 'A', kBright, 0},
    {88, "BBRN", 'A', kMonster, 0},
    {888, "DOGS", 'A', kMonster, 0},
    {2001, "SHOT", 'A', 0, 0},
    {2002, "MGUN", 'A', 0, 0},
    {2003, "LAUN", 'A', 0, 0},
    {2004, "PLAS", 'A', 0, 0},
    {2005, "CSAW", 'A', 0, 0},
    {2006, "BFUG", 'A', 0, 0},
    {2007, "CLIP", 'A', 0, 0},
    {2008, "SHEL", 'A', 0, 0},
    {2010, "ROCK", 'A', 0, 0},
    {2011, "STIM", 'A', 0, 0},
    {2012, "MEDI", 'A', 0, 0},
    {2013, "SOUL", 'A', kBright, 0},
    {2014, "BON1", 'A', 0, 0},
    {2015, "BON2", 'A', 0, 0},
    {2018, "ARM1", 'A', 0, 0},
    {2019, "ARM2", 'A', 0, 0},
    {2022, "PINV", 'A', kBright, 0},
    {2023, "PSTR", 'A', kBright, 0},
    {2024, "PINS", 'A', kBright, 0},
    {2025, "SUIT", 'A', kBright, 0},
    {2026, "PMAP", 'A', kBright, 0},
    {2028, "COLU", 'A', kBright, 0},
    {2035, "BAR1", 'A', 0, 0},
    {2045, "PVIS", 'A', kBright, 0},
    {2046, "BROK", 'A', 0, 0},
    {2047, "CELL", 'A', 0, 0},
    {2048, "AMMO", 'A', 0, 0},
    {2049, "SBOX", 'A', 0, 0},
    {3001, "TROO", 'A', kMonster, 0},
    {3002, "SARG", 'A', kMonster, 0},
    {3003, "BOSS", 'A', kMonster, 0},
    {3004, "POSS", 'A', kMonster, 0},
    {3005, "HEAD", 'A', kMonster, 0},
    {3006, "SKUL", 'A', kMonster | kBright, 0},
};

// Holds the table in the form callers use. The row number in kLooks is also the position in looks,
// so one search of the table serves both.
struct LookIndex {
  bool made = false;
  std::vector<ThingLook> looks;  // in the order of kLooks
};
// Filled by the first lookup and left unchanged afterwards, which keeps the pointers returned by
// ThingLookOf valid: no later push_back can move the elements.
LookIndex lookIndex;

// Appends one look for each row without clearing first, so it must run just once; a second run
// would leave duplicates behind the first set.
void MakeLooks() {
  for (const LookRow& row : kLooks) {
    ThingLook look;
    // Four letters use up the whole count, so strncpy writes no ending zero here. The compare in
    // ThingSpriteEntry reads sprite as a C string and relies on a zero following the letters in
    // ThingLook.
    std::strncpy(look.sprite, row.sprite, 4);
    look.frame = row.frame;
    look.bright = (row.flags & kBright) != 0;
    look.hanging = (row.flags & kHanging) != 0;
    look.monster = (row.flags & kMonster) != 0;
    look.shadow = (row.flags & kShadow) != 0;
    look.editorOnly = (row.flags & kEditorOnly) != 0;
    look.height = row.height;
    lookIndex.looks.push_back(look);
  }
  // Set after the last row, so that looks is complete whenever made is true.
  lookIndex.made = true;
}

}  // namespace

// Finds the row by binary search and returns the look at the same position, or nullptr for a type
// without a row, such as 23 or 87. The look belongs to lookIndex; callers must not free it.
const ThingLook* ThingLookOf(int16_t type) {
  if (!lookIndex.made) MakeLooks();
  const LookRow* end = std::end(kLooks);
  const LookRow* row = std::lower_bound(std::begin(kLooks), end, type,
                                        [](const LookRow& r, int16_t t) { return r.type < t; });
  // lower_bound gives the first row that is not below the type, which need not be a match: 23
  // lands on the row of 24. A type above 3006 gives end, which has to be tested before the row is
  // read.
  if (row == end || row->type != type) return nullptr;
  // The distance from the start of the table is the index: type 24 comes after the 22 rows of
  // types 1 to 22, so it gives 22.
  return &lookIndex.looks[static_cast<size_t>(row - std::begin(kLooks))];
}

// Joins the look's sprite and frame to a name from the caller's list, and returns an empty string
// when the type is unknown or no front picture is listed.
std::string ThingSpriteEntry(int16_t type, const std::vector<std::string>& spriteNames) {
  const ThingLook* look = ThingLookOf(type);
  if (look == nullptr) return {};
  // The front is rotation 1, or 0 for a picture seen the same from every side; only the
  // first use of a name's picture is unmirrored.
  for (const std::string& entry : spriteNames) {
    // The length test comes first because characters 4 and 5 are read after it. For type 3001,
    // TROOA1 fits, while TROOA2A8 fails on its rotation 2.
    if (entry.size() >= 6 && entry.compare(0, 4, look->sprite) == 0 && entry[4] == look->frame &&
        (entry[5] == '0' || entry[5] == '1')) {
      // The first match in list order wins, so the order of spriteNames decides between several
      // entries that fit.
      return entry;
    }
  }
  return {};
}
