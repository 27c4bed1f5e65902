// Placeholder for the WAD layer until it lands.
#include <cstring>

#include "wad/cache.h"
#include "wad/wad.h"
#include "wad/wadcmds.h"

// Satisfies the WAD layer's declarations without touching a file: loads and writes do nothing,
// lookups report nothing found, and just the three entry name helpers do real work. No function
// here changes wads, so its lists stay empty unless other code fills them.
WadState wads;

void LoadMainWad(const std::string&) {}
void LoadPatchWad(const std::string&) {}
void DropUnreferencedWads() {}
void CloseAllWads() {}
WadFile* AttachWadFile(const std::string&) { return nullptr; }
DirIndex FindEntry(DirIndex, const char*) { return kNoEntry; }
bool IsLevelName(const char*) { return false; }
bool EntryNameEquals(const char stored[8], const char* name) { return strncmp(stored, name, 8) == 0; }
// The length is capped at 8 because a full-length name has no NUL to stop at.
std::string EntryNameText(const char stored[8]) { return std::string(stored, strnlen(stored, 8)); }
// strncpy clears the rest of the field: MAP01 is followed by three NULs.
void SetEntryName(char stored[8], const char* name) { strncpy(stored, name, 8); }
void ReadFromWad(WadFile*, void*, int32_t) {}
void SeekInWad(WadFile*, int32_t) {}
bool FileExists(const std::string&) { return false; }
void PutBytes(FILE*, const void*, long) {}
void TransferBytes(FILE*, FILE*, long) {}
const std::vector<uint8_t>* GetCachedEntry(const std::string&) { return nullptr; }
void ForgetCachedEntry(const std::string&) {}
void ForgetAllCachedEntries() {}
void PrintMasterListing(FILE*) {}
void PrintWadListing(FILE*, WadFile*) {}
void HexDumpEntry(FILE*, const std::string&) {}
void SaveEntryAsPwad(FILE*, const std::string&) {}
void ExtractEntry(FILE*, const std::string&) {}
void InsertRawFile(FILE*, FILE*, const std::string&) {}
void WriteMergedWad(const std::string&, bool) {}
