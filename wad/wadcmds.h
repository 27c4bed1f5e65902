// The WAD maintenance commands behind the shell: listings, hex dumps, single entries as
// patch WADs or raw files, and whole main or compound patch WADs built from the master
// directory.
#pragma once

#include <cstdio>
#include <string>

#include "wad/wad.h"

// Listings and dumps page when `stream` is standard output and the console is interactive.
// A dump or listing of an entry that cannot be read is fatal ("error reading from ...").
void PrintMasterListing(FILE* stream);
void PrintWadListing(FILE* stream, WadFile* wad);
void HexDumpEntry(FILE* stream, const std::string& entryName);
// Write to an open binary output file; a missing entry prints the notice and writes nothing.
void SaveEntryAsPwad(FILE* output, const std::string& entryName);
void ExtractEntry(FILE* output, const std::string& entryName);
void InsertRawFile(FILE* output, FILE* rawInput, const std::string& entryName);
// Builds a main WAD (compound false) or a compound patch WAD; the file appears only when
// complete, and an earlier file of that name stays untouched on failure.
void WriteMergedWad(const std::string& fileName, bool compound);

// For tests: page listings on standard output with keys from `readKey` instead of the
// console, whether or not it is a terminal; nullptr goes back to the console.
void SetPagingKeyReader(int (*readKey)());
