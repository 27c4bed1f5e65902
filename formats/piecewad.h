// A piece of a level taken out for the clipboard or kept as a prefab: the records of the
// objects copied, numbered among themselves, and the small patch WAD that holds it between
// levels and runs. The records go through the DOOM codec like a level's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/level.h"

struct LevelPiece {
  // The objects copied. References point into these arrays only: every LineDef's vertices
  // and every SideDef's Sector are valid, a LineDef's sides are valid or -1. The bounds and
  // the flags are not used.
  LevelData records;
  int16_t mode = 0;     // the edit mode it was copied in (an ObjectType code)
  std::string game;     // the game definition it was copied under (the gamedef setting)
  int16_t anchorX = 0;  // the middle of the box round its vertices and Things, where the
  int16_t anchorY = 0;  // pointer takes it when it is pasted
};

// Whether the piece holds no object at all.
bool PieceIsEmpty(const LevelPiece& piece);

// The patch WAD holding the piece: an entry "VORNINFO" (text lines "VORN piece 1", "game
// NAME", "mode NAME", "anchor X Y"), then THINGS, LINEDEFS, SIDEDEFS, VERTEXES and SECTORS.
std::vector<uint8_t> PieceWad(const LevelPiece& piece);

// Reads a piece from the bytes of such a file. False, with `why` saying what is wrong ("its
// LINEDEFS entry ends inside a record", "LineDef 4 names vertex 12 of 10") and `piece`
// unchanged, when the file is damaged: not a patch WAD, a directory or an entry outside
// the file, a missing or doubled entry, a bad VORNINFO, a count past 32767 or a reference
// pointing outside the piece.
bool ReadPieceWad(const std::vector<uint8_t>& bytes, LevelPiece& piece, std::string& why);

// Whether a piece copied under game definition `pieceGame` belongs in a level of
// `levelGame`: the same definition, or definitions of the same game for another engine
// (doom2, boom2, mbf2 and mbf21-2 are all DOOM II). False with `why` otherwise.
bool PieceFitsGame(const std::string& pieceGame, const std::string& levelGame, std::string& why);

// The name of an edit mode in VORNINFO and in messages ("Things", "LineDefs", "Vertices",
// "Sectors"); "" for another code.
const char* PieceModeName(int16_t mode);
