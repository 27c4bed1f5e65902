// The file of a level piece: a patch WAD of a text entry naming its game, mode and anchor
// and the five entries of its records, written and read back with every count, offset and
// reference checked against the file itself.
#include "formats/piecewad.h"

#include <strings.h>

#include <cstring>
#include <sstream>

#include "formats/doom.h"
#include "gamedef/types.h"
#include "level/store.h"
#include "wad/endian.h"

namespace {

// PieceWad sets these bytes aside first, so the file's length while it grows is already the offset
// of the next entry. ReadPieceWad refuses a file shorter than this and a directory that starts
// inside it.
constexpr int kHeaderBytes = 12;
// A record is the offset at byte 0, the size at byte 4 and the 8-byte name at byte 8.
constexpr int kDirRecordBytes = 16;
constexpr const char* kInfoEntry = "VORNINFO";
constexpr const char* kInfoFirstLine = "VORN piece 1";
// A piece file has six entries; a directory claiming many more is no piece file.
constexpr int32_t kMostEntries = 64;

// The names are stored in the piece file and matched letter for letter by ReadInfo, so renaming
// one makes pieces already written with it unreadable.
struct ModeName {
  int16_t mode;
  const char* name;
};
const ModeName kModeNames[] = {
    {OBJ_THINGS, "Things"}, {OBJ_LINEDEFS, "LineDefs"}, {OBJ_VERTEXES, "Vertices"}, {OBJ_SECTORS, "Sectors"}};

// The game definitions VORN installs, by the game they are for: a piece goes between the
// definitions of one game, whatever engine each is for.
struct GameOfDefinition {
  // A definition without a row here can still exchange pieces, but only with a level whose
  // definition has exactly the same name.
  const char* definition;
  const char* game;
};
const GameOfDefinition kGames[] = {
    {"doom", "DOOM"},     {"boom", "DOOM"},     {"mbf", "DOOM"},     {"mbf21", "DOOM"},
    {"doom2", "DOOM II"}, {"boom2", "DOOM II"}, {"mbf2", "DOOM II"}, {"mbf21-2", "DOOM II"},
};

// Definition names are found whatever their case, so `DOOM2` is `doom2`.
const char* GameOf(const std::string& definition) {
  for (const GameOfDefinition& row : kGames) {
    if (strcasecmp(definition.c_str(), row.definition) == 0) return row.game;
  }
  // No row means the game is unknown, and PieceFitsGame must test for that before it compares the
  // results.
  return nullptr;
}

// The five record entries, in file order.
const char* const kRecordEntries[] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"};
// This must equal the length of kRecordEntries: ReadPieceWad sizes its table of found entries by
// it, with one slot more for the info entry.
constexpr int kRecordEntryCount = 5;

struct Entry {
  std::string name;
  int32_t offset = 0;
  int32_t size = 0;
};

void AddEntry(std::vector<uint8_t>& file, std::vector<Entry>& directory, const char* name,
              const std::vector<uint8_t>& data) {
  // The offset is taken before the data is appended. An empty entry still gets its directory
  // record, with size 0, because the reader requires all six names.
  directory.push_back({name, static_cast<int32_t>(file.size()), static_cast<int32_t>(data.size())});
  file.insert(file.end(), data.begin(), data.end());
}

// The game is the definition as it was named, which may be a long path with blanks in it.
std::string InfoText(const LevelPiece& piece) {
  return std::string(kInfoFirstLine) + "\ngame " + piece.game + "\nmode " + PieceModeName(piece.mode) + "\nanchor " +
         std::to_string(piece.anchorX) + " " + std::to_string(piece.anchorY) + "\n";
}

// The rest of the line after its key word, without the blanks round it.
std::string RestOfLine(std::istringstream& words) {
  // getline goes on from where the key word ended, so blanks inside the value stay: "game  /my
  // maps/doom2 " gives "/my maps/doom2". A line of blanks alone gives an empty string, which
  // ReadInfo counts as no game.
  std::string rest;
  std::getline(words, rest);
  const size_t first = rest.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return rest.substr(first, rest.find_last_not_of(" \t\r") + 1 - first);
}

// Reads VORNINFO into the piece's game, mode and anchor; false with `why` when it is not
// one.
bool ReadInfo(const std::string& text, LevelPiece& piece, std::string& why) {
  std::istringstream lines(text);
  std::string line;
  // The whole line is compared, the number at its end included, so a piece marked with another
  // number is refused before any other line is read.
  if (!std::getline(lines, line) || line != kInfoFirstLine) {
    why = "its VORNINFO entry does not begin with \"" + std::string(kInfoFirstLine) + "\"";
    return false;
  }
  bool haveGame = false, haveMode = false, haveAnchor = false;
  // The lines may come in any order. A repeated game or anchor line replaces the earlier one,
  // while a mode line with an unknown name leaves the mode as it was.
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "game") {
      piece.game = RestOfLine(words);
      haveGame = !piece.game.empty();
    } else if (key == "mode") {
      std::string name;
      words >> name;
      for (const ModeName& row : kModeNames) {
        if (name == row.name) {
          piece.mode = row.mode;
          haveMode = true;
        }
      }
    } else if (key == "anchor") {
      long x = 0, y = 0;
      // The numbers are read as long and checked before they are narrowed: an anchor of 40000 is
      // refused here, where the cast alone would turn it into -25536.
      haveAnchor = static_cast<bool>(words >> x >> y) && x >= INT16_MIN && x <= INT16_MAX && y >= INT16_MIN &&
                   y <= INT16_MAX;
      piece.anchorX = static_cast<int16_t>(x);
      piece.anchorY = static_cast<int16_t>(y);
    }
    // Other lines are left for later versions.
  }
  if (!haveGame || !haveMode || !haveAnchor) {
    // Only the first of the missing lines is named, in the order game, mode, anchor.
    why = std::string("its VORNINFO entry has no ") + (!haveGame ? "game" : !haveMode ? "edit mode" : "anchor point") +
          " line VORN can read";
    return false;
  }
  return true;
}

// The entry's range must already have been checked against `bytes`, as ReadPieceWad does, because
// the records are read straight from its offset.
template <typename Record>
bool ReadEntryRecords(const std::vector<uint8_t>& bytes, const Entry& entry, std::vector<Record>& records,
                      std::string& why) {
  const int32_t recordBytes = kRecordBytes<Record>;
  // ReadRecords would silently ignore an incomplete last record, so it is refused first: a
  // VERTEXES entry of 10 bytes is two records of 4 and 2 bytes over.
  if (entry.size % recordBytes != 0) {
    why = "its " + entry.name + " entry ends inside a record";
    return false;
  }
  // The count is checked before ReadRecords allocates room for that many records.
  if (entry.size / recordBytes > kMaxLevelRecords) {
    why = "its " + entry.name + " entry holds more than " + std::to_string(kMaxLevelRecords) + " records";
    return false;
  }
  records = ReadRecords<Record>(bytes.data() + entry.offset, static_cast<size_t>(entry.size));
  return true;
}

std::string Numbered(const char* kind, size_t n) { return std::string(kind) + " " + std::to_string(n); }

// Every reference inside the piece's own arrays, as read and before they become a piece.
bool ReferencesHold(const LevelData& records, std::string& why) {
  const size_t vertices = records.vertexArray.size(), sides = records.sideDefArray.size();
  const size_t sectors = records.sectorArray.size();
  for (size_t i = 0; i < records.lineDefArray.size(); ++i) {
    const LineDef& line = records.lineDefArray[i];
    // Both ends must name a vertex of the piece itself: with 4 vertices, 0 to 3 pass, and -1 or 4
    // is refused.
    for (int16_t v : {line.startVertex, line.endVertex}) {
      if (v < 0 || static_cast<size_t>(v) >= vertices) {
        why = Numbered("LineDef", i) + " names vertex " + std::to_string(v) + " of " + std::to_string(vertices);
        return false;
      }
    }
    // Unlike a vertex, a side may be -1, meaning no SideDef, and this is accepted for the first
    // side as well as the second. Anything below -1 is refused.
    for (int16_t s : {line.firstSideDef, line.secondSideDef}) {
      if (s < -1 || (s >= 0 && static_cast<size_t>(s) >= sides)) {
        why = Numbered("LineDef", i) + " names SideDef " + std::to_string(s) + " of " + std::to_string(sides);
        return false;
      }
    }
  }
  // A SideDef must have a Sector, so -1 is refused here, and a piece with SideDefs but no Sectors
  // fails at its first one.
  for (size_t i = 0; i < sides; ++i) {
    const int16_t s = records.sideDefArray[i].sector;
    if (s < 0 || static_cast<size_t>(s) >= sectors) {
      why = Numbered("SideDef", i) + " names Sector " + std::to_string(s) + " of " + std::to_string(sectors);
      return false;
    }
  }
  return true;
}

}  // namespace

// Only the records count; a piece with its game, mode and anchor set is still empty without them.
bool PieceIsEmpty(const LevelPiece& piece) {
  const LevelData& r = piece.records;
  return r.thingArray.empty() && r.lineDefArray.empty() && r.vertexArray.empty() && r.sectorArray.empty() &&
         r.sideDefArray.empty();
}

const char* PieceModeName(int16_t mode) {
  for (const ModeName& row : kModeNames) {
    if (row.mode == mode) return row.name;
  }
  // An unknown mode gives an empty name. Written into a piece, it would make ReadInfo refuse the
  // file for having no edit mode.
  return "";
}

std::vector<uint8_t> PieceWad(const LevelPiece& piece) {
  std::vector<uint8_t> file(kHeaderBytes, 0);
  std::vector<Entry> directory;
  const std::string info = InfoText(piece);
  AddEntry(file, directory, kInfoEntry, std::vector<uint8_t>(info.begin(), info.end()));
  const LevelData& r = piece.records;
  AddEntry(file, directory, kRecordEntries[0], WriteRecords(r.thingArray));
  AddEntry(file, directory, kRecordEntries[1], WriteRecords(r.lineDefArray));
  AddEntry(file, directory, kRecordEntries[2], WriteRecords(r.sideDefArray));
  AddEntry(file, directory, kRecordEntries[3], WriteRecords(r.vertexArray));
  AddEntry(file, directory, kRecordEntries[4], WriteRecords(r.sectorArray));
  // The directory follows the last entry, so its place is known only once all the data is in.
  const int32_t directoryOffset = static_cast<int32_t>(file.size());
  for (const Entry& entry : directory) {
    uint8_t record[kDirRecordBytes] = {};
    WriteLE32(record, entry.offset);
    WriteLE32(record + 4, entry.size);
    // The record starts as zeros, so a shorter name such as THINGS is padded to 8 bytes. A name
    // longer than 8 would run past the record.
    memcpy(record + 8, entry.name.data(), entry.name.size());
    file.insert(file.end(), record, record + kDirRecordBytes);
  }
  // The header is filled last, when the count and the directory's offset are known.
  memcpy(file.data(), "PWAD", 4);
  WriteLE32(file.data() + 4, static_cast<int32_t>(directory.size()));
  WriteLE32(file.data() + 8, directoryOffset);
  return file;
}

// Everything is read into local records, and `piece` is assigned only at the end, so on false it
// is unchanged and `why` holds the first reason found.
bool ReadPieceWad(const std::vector<uint8_t>& bytes, LevelPiece& piece, std::string& why) {
  const int64_t fileSize = static_cast<int64_t>(bytes.size());
  // The size is tested first, so that the magic and the two header numbers are read from bytes
  // that exist.
  if (fileSize < kHeaderBytes || memcmp(bytes.data(), "PWAD", 4) != 0) {
    why = "it is not a patch WAD";
    return false;
  }
  const int32_t count = ReadLE32(bytes.data() + 4), directoryOffset = ReadLE32(bytes.data() + 8);
  // The end of the directory is computed in 64 bits, since an offset near the 32-bit limit would
  // overflow when the records' bytes are added.
  if (count < 0 || count > kMostEntries || directoryOffset < kHeaderBytes ||
      directoryOffset + int64_t(count) * kDirRecordBytes > fileSize) {
    why = "its directory lies outside the file";
    return false;
  }
  std::vector<Entry> entries;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* record = bytes.data() + directoryOffset + i * kDirRecordBytes;
    Entry entry{EntryNameText(reinterpret_cast<const char*>(record + 8)), ReadLE32(record), ReadLE32(record + 4)};
    // This holds for every entry, including those with names the reader does not use; one bad
    // range refuses the whole file.
    if (entry.offset < 0 || entry.size < 0 || int64_t(entry.offset) + entry.size > fileSize) {
      why = "its " + entry.name + " entry lies outside the file";
      return false;
    }
    entries.push_back(entry);
  }
  // Each wanted entry exactly once.
  const char* const wanted[] = {kInfoEntry, kRecordEntries[0], kRecordEntries[1], kRecordEntries[2],
                                kRecordEntries[3], kRecordEntries[4]};
  // The slots run parallel to `wanted`: 0 is the info entry, 1 to 5 the record entries. They point
  // into `entries`, which must not grow from here on.
  const Entry* found[1 + kRecordEntryCount] = {};
  for (const Entry& entry : entries) {
    for (int k = 0; k < 1 + kRecordEntryCount; ++k) {
      if (entry.name != wanted[k]) continue;
      if (found[k] != nullptr) {
        why = "it has two " + entry.name + " entries";
        return false;
      }
      found[k] = &entry;
    }
  }
  for (int k = 0; k < 1 + kRecordEntryCount; ++k) {
    if (found[k] == nullptr) {
      why = std::string("it has no ") + wanted[k] + " entry";
      return false;
    }
  }
  LevelPiece read;
  const Entry& info = *found[0];
  if (!ReadInfo(std::string(bytes.begin() + info.offset, bytes.begin() + info.offset + info.size), read, why)) {
    return false;
  }
  LevelData r;
  if (!ReadEntryRecords(bytes, *found[1], r.thingArray, why) ||
      !ReadEntryRecords(bytes, *found[2], r.lineDefArray, why) ||
      !ReadEntryRecords(bytes, *found[3], r.sideDefArray, why) ||
      !ReadEntryRecords(bytes, *found[4], r.vertexArray, why) ||
      !ReadEntryRecords(bytes, *found[5], r.sectorArray, why) || !ReferencesHold(r, why)) {
    return false;
  }
  // The records go into the piece through the store's append functions, and only after
  // ReferencesHold has accepted all of them together.
  for (const Thing& thing : r.thingArray) AppendThing(read.records, thing);
  for (const LineDef& line : r.lineDefArray) AppendLineDef(read.records, line);
  for (const SideDef& side : r.sideDefArray) AppendSideDef(read.records, side);
  for (const Vertex& vertex : r.vertexArray) AppendVertex(read.records, vertex);
  for (const Sector& sector : r.sectorArray) AppendSector(read.records, sector);
  piece = std::move(read);
  return true;
}

// Equal names pass without the table. Otherwise both must have a row with the same game: a "boom2"
// piece fits a "doom2" level, both being DOOM II, but a "doom" piece does not.
bool PieceFitsGame(const std::string& pieceGame, const std::string& levelGame, std::string& why) {
  if (pieceGame == levelGame) return true;
  const char* a = GameOf(pieceGame);
  const char* b = GameOf(levelGame);
  if (a != nullptr && b != nullptr && strcmp(a, b) == 0) return true;
  // The game is added to a name only when the table has it: "boom" into "doom2" gives "(boom,
  // DOOM), this level is doom2 (DOOM II)".
  why = "it was copied in another game (" + pieceGame + (a != nullptr ? std::string(", ") + a : std::string()) +
        "), this level is " + levelGame + (b != nullptr ? std::string(" (") + b + ")" : std::string());
  return false;
}
