// Levels for the saver's tests, built in code part by part, and a reader of the patch WADs
// the saver writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/save.h"
#include "tests/level/levelfixtures.h"

// The ten parts of a level, in file order (indexed by the positions kThingsPart ...).
struct LevelParts {
  Bytes parts[kLevelPartCount];
};

// Adds the marker and the ten parts.
void AddLevel(WadBuilder& wad, const std::string& name, const LevelParts& level);
// Closes every WAD, makes `level` the level `name` of a new main WAD (with a PLAYPAL that
// keeps the WAD open once the level is saved) and loads it.
void UseLevelAsMainWad(const LevelParts& level, const std::string& name = "E1M1");

// Two rooms sharing a two-sided wall, with derived entries from an earlier build: SEGS,
// SSECTORS, NODES, REJECT and BLOCKMAP hold recognisable bytes, and VERTEXES ends with a
// split vertex that no LineDef uses.
LevelParts MakeTwoRoomsWithOldNodes();
// A room with a square pillar: rebuilding cuts walls and adds split vertices.
LevelParts MakeRoomWithPillar();
// A square room: one convex sub-sector and no node.
LevelParts MakeConvexRoom();
// LineDefs and SideDefs but not one Sector.
LevelParts MakeLevelWithoutSectors();
// 16400 two-sided LineDefs: 32800 segs, more than the game's SEGS can number.
LevelParts MakeLevelWithTooManySegs();
// One line from (-32000, -32000) to (32000, 32000): the BLOCKMAP's offset table alone
// passes word 65535.
LevelParts MakeLevelTooWideForBlockmap();
// One line across 25000 units: the BLOCKMAP's lists start past word 32767 but fit 16 bits.
LevelParts MakeLevelWithLongBlockmap();
// A square room crossed by `lines` two-sided LineDefs across and as many down, 32 units
// apart, each cut by every one of the other direction: about 4 * lines * lines segs (more
// than 32767 from 91 lines on, more than 65535 from 128), a playable level with a player
// start in a corner facing the middle, three former humans further in, and a LineDef that
// ends the level (W1) 100 units ahead of the player.
LevelParts MakeCrossingGridRoom(int lines);

// A patch WAD as written: header, then each directory entry with its data.
struct PwadEntry {
  std::string name;
  int32_t offset = 0;
  int32_t size = 0;
  Bytes data;
};
struct Pwad {
  std::string magic;
  int32_t entryCount = 0;
  int32_t directoryOffset = 0;
  int64_t fileSize = 0;
  std::vector<PwadEntry> entries;
};
// Reads the file; entries whose data lies outside it get no data.
Pwad ReadPwad(const std::string& path);
// The data of the first entry of that name, or nothing.
Bytes EntryData(const Pwad& pwad, const std::string& name);
