// vorn_fuzz_seeds OUT [FREEDOOM_DIR]: writes the seed corpus of every fuzz target into
// OUT/<target>/, from small WADs built in code, VORN's game definitions and, when Freedoom's
// IWADs are installed, a few of their entries and their smallest levels.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/settings.h"
#include "tests/fuzz/fuzzbuild.h"
#include "tests/fuzz/fuzzsupport.h"
#include "wad/endian.h"
#include "wad/levelparts.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Makes missing parent folders first, so callers need not prepare the output tree. A seed of the
// same name is overwritten.
void WriteSeed(const fs::path& folder, const std::string& name, const Bytes& data) {
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

void WriteSeed(const fs::path& folder, const std::string& name, const std::string& text) {
  // The explicit Bytes selects the overload above; passing the text on as a string would call this
  // function again without end.
  WriteSeed(folder, name, Bytes(text.begin(), text.end()));
}

// A file that cannot be opened gives an empty string and no error. PlainWad::Read then fails on
// its size check, which is how absent IWADs are skipped.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A WAD read whole, with its directory; empty when it cannot be read.
struct PlainWad {
  Bytes data;
  struct Entry {
    std::string name;
    int32_t offset, size;
  };
  std::vector<Entry> entries;

  // Checks the header and the directory's extent, but neither the magic nor where each entry's
  // data lies; Data does the latter. Entries are appended, so call it once on a fresh object.
  bool Read(const fs::path& path) {
    std::string text = ReadText(path);
    data.assign(text.begin(), text.end());
    if (data.size() < 12) return false;
    int32_t count = ReadLE32(&data[4]);
    int32_t directory = ReadLE32(&data[8]);
    if (count < 0 || directory < 0 || static_cast<size_t>(directory) + 16u * count > data.size()) return false;
    for (int32_t i = 0; i < count; ++i) {
      // A directory record is 16 bytes: data offset, size, then the name at byte 8.
      const uint8_t* record = &data[directory + 16 * i];
      std::string name(reinterpret_cast<const char*>(record + 8), 8);
      // Cuts the name at its first zero byte; a full eight-character name has none and keeps its
      // length.
      name.resize(name.find('\0') == std::string::npos ? 8 : name.find('\0'));
      entries.push_back({name, ReadLE32(record), ReadLE32(record + 4)});
    }
    return true;
  }
  // An entry that reaches outside the file yields no bytes, so callers cannot tell it from an
  // entry that is empty.
  Bytes Data(const Entry& entry) const {
    if (entry.offset < 0 || entry.size < 0 || static_cast<size_t>(entry.offset) + entry.size > data.size()) return {};
    return Bytes(data.begin() + entry.offset, data.begin() + entry.offset + entry.size);
  }
  // The first entry of that name wins when there are several, and the match is case-sensitive. -1
  // means not found, so callers test the result before indexing with it.
  int Find(const std::string& name) const {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }
};

// The level at marker `index` as a patch WAD named `name`, its derived entries left empty.
Bytes LevelAsPwad(const PlainWad& wad, int index, const std::string& name, size_t* bytes) {
  // The caller must have checked that kLevelPartCount entries follow the marker, as the loop below
  // indexes them unchecked.
  SeedWad out;
  out.Add(name);
  *bytes = 0;
  for (int part = 0; part < kLevelPartCount; ++part) {
    const auto& entry = wad.entries[index + 1 + part];
    // These parts are computed from the others. Leaving them empty keeps the seed small, and
    // `*bytes` then counts just the data that is copied.
    bool derived = part == kSegsPart || part == kSSectorsPart || part == kNodesPart ||
                   part == kRejectPart || part == kBlockmapPart;
    Bytes data = derived ? Bytes() : wad.Data(entry);
    *bytes += data.size();
    // The part's name comes from the table and not from the source directory, so the parts are
    // taken purely by position.
    out.Add(kLevelParts[part].name, data);
  }
  return out.Build();
}

void WadSeeds(const fs::path& out, const fs::path& freedoom) {
  // With no lumps, Build gives the bare 12-byte header, the smallest complete WAD.
  SeedWad empty;
  WriteSeed(out, "empty.wad", empty.Build());
  WriteSeed(out, "main.wad", SmallMainWad());
  SeedWad level;
  AddSquareLevel(level, "E1M1", 1);
  WriteSeed(out, "level.wad", level.Build());
  SeedWad twoLevels;
  // One file with both styles of level name, followed by an entry that belongs to no level.
  AddSquareLevel(twoLevels, "E1M2", 2);
  AddSquareLevel(twoLevels, "MAP01", 0);
  twoLevels.Add("DEMO1", Bytes(40, 1));
  WriteSeed(out, "two-levels.wad", twoLevels.Build());
  SeedWad textures;
  AddTextureEntries(textures);
  textures.Add("S_START").Add("TROOA1", Bytes(64, 2)).Add("S_END");
  textures.Add("P_START").Add("WALL00_1", Bytes(64, 3)).Add("P_END");
  WriteSeed(out, "textures.wad", textures.Build());

  PlainWad iwad;
  // The seeds above are built in code and are written on any machine; the ones below need the IWAD
  // and are left out without it.
  if (!iwad.Read(freedoom / "freedoom1.wad")) return;
  SeedWad entries;
  // Entries are added in the order of this list, which keeps each start marker ahead of its
  // contents and its end marker. Names that are not found are skipped.
  for (const char* name : {"PNAMES", "S_START", "POSSA1", "S_END", "F_START", "FLOOR0_1", "F_END", "DEMO1"}) {
    int index = iwad.Find(name);
    if (index >= 0) entries.Add(name, iwad.Data(iwad.entries[index]));
  }
  WriteSeed(out, "freedoom-entries.wad", entries.Build());
  int e1m1 = iwad.Find("E1M1");
  // The last part sits at e1m1 + kLevelPartCount, so that index must still be inside the
  // directory.
  if (e1m1 >= 0 && e1m1 + kLevelPartCount < static_cast<int>(iwad.entries.size())) {
    SeedWad full;
    full.Add("E1M1");
    // Unlike LevelAsPwad, this copies the derived parts with their data, so one seed carries real
    // nodes, REJECT and BLOCKMAP.
    for (int part = 1; part <= kLevelPartCount; ++part) {
      full.Add(iwad.entries[e1m1 + part].name, iwad.Data(iwad.entries[e1m1 + part]));
    }
    WriteSeed(out, "freedoom-e1m1.wad", full.Build());
  }
}

// The smallest levels of each Freedoom IWAD, each renamed to a level of the doom definition.
void FreedoomLevelSeeds(const fs::path& out, const fs::path& freedoom) {
  // Counts across both IWADs, so that the level names do not repeat: with two levels from each,
  // the first file gives E1M1 and E1M2, the second E1M3 and E1M4.
  int written = 0;
  for (const char* file : {"freedoom1.wad", "freedoom2.wad"}) {
    PlainWad iwad;
    if (!iwad.Read(freedoom / file)) continue;
    std::vector<std::pair<size_t, int>> levels;  // bytes, marker index
    for (size_t i = 0; i + kLevelPartCount < iwad.entries.size(); ++i) {
      // A marker is recognised by the THINGS entry right after it, whatever its own name. The loop
      // bound guarantees that the full set of parts can be indexed.
      if (iwad.entries[i + 1].name != "THINGS") continue;
      size_t bytes = 0;
      // This call is made for the byte count; the WAD it returns is dropped, and the chosen levels
      // are built again below.
      LevelAsPwad(iwad, static_cast<int>(i), "E1M1", &bytes);
      levels.push_back({bytes, static_cast<int>(i)});
    }
    // Pairs compare by size first and then by marker index, so levels of equal size still come out
    // in a fixed order.
    std::sort(levels.begin(), levels.end());
    for (size_t k = 0; k < levels.size() && k < 2; ++k) {
      size_t bytes = 0;
      Bytes wad = LevelAsPwad(iwad, levels[k].second, "E1M" + std::to_string(1 + written), &bytes);
      // The file name shows the level's original name, while the marker inside has the new one.
      WriteSeed(out, "freedoom-" + iwad.entries[levels[k].second].name + ".wad", wad);
      ++written;
    }
  }
}

// A renumbering of the records of one part that a cut-out level keeps.
struct Kept {
  // Indexed by old number; -1 marks a record that has not been kept so far.
  std::vector<int> oldToNew;
  std::vector<int> order;  // old numbers in the new order
  explicit Kept(size_t count) : oldToNew(count, -1) {}
  // Gives a record its new number on first use and the same one afterwards: Keep(7), Keep(3),
  // Keep(7) return 0, 1, 0 and leave `order` as 7, 3. A number outside the old records returns -1,
  // so a line without a left side still has none after renumbering.
  int Keep(int old) {
    if (old < 0 || old >= static_cast<int>(oldToNew.size())) return -1;
    if (oldToNew[old] < 0) {
      oldToNew[old] = static_cast<int>(order.size());
      order.push_back(old);
    }
    return oldToNew[old];
  }
};

// The first `lines` LineDefs of the level at marker `index`, with the vertices, SideDefs and
// sectors they use, renumbered, and its first things: real geometry in a few kilobytes.
Bytes CutOutLevel(const PlainWad& wad, int index, int lines) {
  // Data returns a copy, so the records can be renumbered in place below without touching the
  // loaded WAD.
  auto part = [&](int position) { return wad.Data(wad.entries[index + 1 + position]); };
  Bytes things = part(kThingsPart), lineDefs = part(kLineDefsPart), sideDefs = part(kSideDefsPart);
  Bytes vertices = part(kVertexesPart), sectors = part(kSectorsPart);
  // The divisors are the record sizes in bytes of a vertex, a SideDef and a sector; an incomplete
  // record at the end is not counted.
  Kept vertexKept(vertices.size() / 4), sideKept(sideDefs.size() / 30), sectorKept(sectors.size() / 26);
  Bytes newLines;
  int count = std::min(lines, static_cast<int>(lineDefs.size() / 14));
  for (int i = 0; i < count; ++i) {
    uint8_t* record = &lineDefs[14 * i];
    // The steps must follow the references: lines decide which vertices and sides are kept, and
    // the sides then decide the sectors. A later part is complete only once the earlier loop has
    // finished.
    WriteLE16(record, vertexKept.Keep(ReadLE16(record)));
    WriteLE16(record + 2, vertexKept.Keep(ReadLE16(record + 2)));
    WriteLE16(record + 10, sideKept.Keep(ReadLE16(record + 10)));
    WriteLE16(record + 12, sideKept.Keep(ReadLE16(record + 12)));
    newLines.insert(newLines.end(), record, record + 14);
  }
  Bytes newSides;
  for (int old : sideKept.order) {
    uint8_t* record = &sideDefs[30 * old];
    WriteLE16(record + 28, sectorKept.Keep(ReadLE16(record + 28)));
    newSides.insert(newSides.end(), record, record + 30);
  }
  auto gather = [](const Bytes& records, const Kept& kept, size_t size) {
    Bytes out;
    // Copies records in the order they were first used, so the record with new number n ends up at
    // position n, as the rewritten references expect.
    for (int old : kept.order) out.insert(out.end(), records.begin() + size * old, records.begin() + size * (old + 1));
    return out;
  };
  SeedWad out;
  out.Add("E1M1");
  // A thing is 10 bytes, so this keeps at most the first sixteen. They are not matched to the kept
  // lines and may stand outside the cut-out geometry.
  out.Add("THINGS", Bytes(things.begin(), things.begin() + std::min<size_t>(things.size(), 10 * 16)));
  out.Add("LINEDEFS", newLines);
  out.Add("SIDEDEFS", newSides);
  out.Add("VERTEXES", gather(vertices, vertexKept, 4));
  for (const char* derived : {"SEGS", "SSECTORS", "NODES"}) out.Add(derived);
  out.Add("SECTORS", gather(sectors, sectorKept, 26));
  out.Add("REJECT");
  out.Add("BLOCKMAP");
  return out.Build();
}

void CutOutLevelSeeds(const fs::path& out, const fs::path& freedoom) {
  PlainWad iwad;
  if (!iwad.Read(freedoom / "freedoom2.wad")) return;
  for (const char* level : {"MAP01", "MAP05", "MAP11", "MAP20"}) {
    int index = iwad.Find(level);
    // Skips a level that is absent or whose parts would run past the directory, since CutOutLevel
    // does not check this itself.
    if (index < 0 || index + kLevelPartCount >= static_cast<int>(iwad.entries.size())) continue;
    WriteSeed(out, std::string("cut-") + level + ".wad", CutOutLevel(iwad, index, 110));
  }
}

void LevelSeeds(const fs::path& out, const fs::path& freedoom) {
  for (int variant = 0; variant < 4; ++variant) {
    SeedWad wad;
    // Level names count from 1 and variants from 0, so variant 3, the grid, is E1M4.
    AddSquareLevel(wad, "E1M" + std::to_string(variant + 1), variant);
    WriteSeed(out, "variant" + std::to_string(variant) + ".wad", wad.Build());
  }
  SeedWad withTextures;
  AddSquareLevel(withTextures, "E1M2", 3);
  AddTextureEntries(withTextures);
  WriteSeed(out, "with-textures.wad", withTextures.Build());
  FreedoomLevelSeeds(out, freedoom);
  CutOutLevelSeeds(out, freedoom);
}

// Each installed definition as it stands, and with its include pointing at a second file.
void GameDefSeeds(const fs::path& out) {
  const fs::path data = VORN_SOURCE_DATA_DIR;
  std::string common = ReadText(data / "doom-common");
  for (const char* game : {"doom", "doom2"}) {
    std::string text = ReadText(data / game);
    WriteSeed(out, std::string(game) + ".def", text);
    size_t include = text.find("include doom-common");
    // 19 is the length of the phrase searched for. The fuzz target names the second piece b.def,
    // so the include now leads to the common text appended below.
    if (include != std::string::npos) text.replace(include, 19, "include b.def");
    // SplitFiles recognises a mark only after a newline, so the text must end in one for the cut
    // to happen.
    if (text.empty() || text.back() != '\n') text += "\n";
    WriteSeed(out, std::string(game) + "-split.def", text + "%%file\n" + common);
  }
  // Each section of the common part alone, included from a small first file, so the
  // fuzzer can work on short inputs.
  size_t start = common.find("\n[");
  int section = 0;
  while (start != std::string::npos) {
    size_t end = common.find("\n[", start + 1);
    // The piece starts at the bracket and ends with the newline that precedes the next section.
    // For the last section there is no next one, so it takes the rest, and `start` becomes npos
    // and ends the loop.
    std::string piece = common.substr(start + 1, end == std::string::npos ? std::string::npos : end - start);
    WriteSeed(out, "section" + std::to_string(section++) + ".def",
              "[levels]\nE1M1 E1M2\nformat E%1M%1 %1 %2\ninclude b.def\n%%file\n" + piece);
    start = end;
  }
  // Four files whose includes form a loop: a.def names b.def, which names c.def, which names a.def
  // again before going on to d.def.
  WriteSeed(out, "includes.def",
            "[levels]\nE1M1 E1M2\ninclude b.def\n%%file\n[things]\ninclude c.def\n%%file\n"
            "include a.def\ninclude d.def\n%%file\n[colors]\nRED 176\n");
}

// Every option of the table with a value of its kind, as the configuration file holds it.
void ConfigSeeds(const fs::path& out) {
  // This line ends in CR LF and the ones added below in LF, so the seed holds both line endings.
  std::string all = "# every option\r\n";
  for (const OptionEntry* option = OptionTable; option->type != SettingKind::SettingTableEnd; ++option) {
    std::string value;
    switch (option->type) {
      case SettingKind::SettingFlag: value = "yes"; break;
      case SettingKind::SettingNumber: value = "12"; break;
      case SettingKind::SettingText: value = "TEXT"; break;
      case SettingKind::SettingListItem: value = "ONE.WAD"; break;
      // Two words set apart by two blanks, so the reader has to split the list and pass over the
      // extra space.
      case SettingKind::SettingWordList: value = "A.WAD  B.WAD"; break;
      case SettingKind::SettingTableEnd: break;
    }
    all += std::string(option->keyword) + " = " + value + "\n";
  }
  WriteSeed(out, "all.ini", all);
  // Shows the equals sign with and without blanks around it, and an empty line between settings.
  WriteSeed(out, "short.ini", "zoom=4\nexpert = no\n\nfile = A.WAD\n");
}

void ScriptSeeds(const fs::path& out) {
  // A whole session in a sensible order, for the fuzzer to vary. The seed after it strings
  // together many spellings of keys, buttons and commands without a meaningful sequence.
  WriteSeed(out, "drag.txt",
            "# pick the first level, drag a vertex, save, leave\nkey Enter\nkey V\nmouse 320 240\n"
            "idle 2\npress right\nmouse 384 240\nidle 2\nrelease right\nidle 2\nkey F2\nkey Enter\n"
            "shot after-save.png\nkey Esc\n");
  WriteSeed(out, "keys.txt",
            "key a\nkey A\nkey #\nkey Shift+Tab\nkey Alt+F\nkey Ctrl+Alt+Del\nkey F12\nkey PgDn\n"
            "key Escape\nkey Insert\ntext \"Hello, World!\"\nhold Shift\nhold RShift\nhold ScrollLock\n"
            "release Ctrl\npress left+right\nrelease left+middle\nexpect-beep 0\nidle 1000\n");
}

// A picture_fuzz input: each part after its 32-bit length, then `rest` as it stands.
Bytes PictureInput(const Bytes& picture, const Bytes& flat, const Bytes& textures, const Bytes& pnames,
                   const Bytes& rest) {
  Bytes input;
  for (const Bytes* part : {&picture, &flat, &textures, &pnames}) {
    // An empty part still writes its four length bytes, so the parts stay in step. A 3-byte
    // picture with three empty parts takes 19 bytes before `rest`, which has no length and
    // therefore must come last.
    uint8_t length[4];
    WriteLE32(length, static_cast<int32_t>(part->size()));
    input.insert(input.end(), length, length + 4);
    input.insert(input.end(), part->begin(), part->end());
  }
  input.insert(input.end(), rest.begin(), rest.end());
  return input;
}

// A texture definition entry cut to its first `count` definitions (its offsets kept).
Bytes CutTextureEntry(const Bytes& entry, int32_t count) {
  // An entry that already has no more than `count` definitions comes back whole. Past this check,
  // a definition numbered `count` exists, and its offset tells where the ones to keep end.
  if (entry.size() < 4 || ReadLE32(entry.data()) <= count) return entry;
  // With count 6 this reads the seventh offset, at byte 28. Cutting there assumes that definitions
  // are stored in the order of their offsets.
  size_t end = static_cast<size_t>(ReadLE32(&entry[4 + 4 * count]));
  if (end > entry.size()) return entry;
  Bytes cut(entry.begin(), entry.begin() + end);
  // Lowers just the count. The offset table keeps its old length, so the remaining offsets still
  // point at the right bytes.
  WriteLE32(cut.data(), count);
  return cut;
}

void PictureSeeds(const fs::path& out, const fs::path& freedoom) {
  SeedWad small;
  AddTextureEntries(small);
  auto lump = [&](const std::string& name) {
    for (const auto& l : small.lumps) if (l.name == name) return l.data;
    return Bytes();
  };
  Bytes smallFlat;
  // Picks by size, and the last match stays: CEIL1_1, which AddTextureEntries adds after FLOOR0_1.
  for (const auto& l : small.lumps) if (l.data.size() == 4096) smallFlat = l.data;
  WriteSeed(out, "small.bin", PictureInput({}, smallFlat, lump("TEXTURE1"), lump("PNAMES"), {}));
  WriteSeed(out, "empty.bin", Bytes());

  PlainWad iwad;
  if (!iwad.Read(freedoom / "freedoom1.wad")) return;
  auto entry = [&](const std::string& name) {
    int index = iwad.Find(name);
    return index < 0 ? Bytes() : iwad.Data(iwad.entries[index]);
  };
  Bytes pnames = entry("PNAMES"), textures = CutTextureEntry(entry("TEXTURE1"), 6);
  std::vector<std::string> patchNames;
  // The count stored in the entry is not relied on alone: the loop also stops when the next
  // eight-byte name would pass the end of the data. An absent PNAMES is empty and fails the first
  // test.
  for (int32_t i = 0; pnames.size() >= 4 && i < ReadLE32(pnames.data()) && 4 + 8 * (i + 1) <= static_cast<int32_t>(pnames.size()); ++i) {
    std::string name(reinterpret_cast<const char*>(&pnames[4 + 8 * i]), 8);
    name.resize(name.find('\0') == std::string::npos ? 8 : name.find('\0'));
    // PNAMES may spell a name in lower case, while Find compares exactly against the directory's
    // capitals.
    for (char& c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    // A listed patch need not have an entry in the WAD, so names without one are passed over until
    // two are found.
    if (iwad.Find(name) >= 0) patchNames.push_back(name);
    if (patchNames.size() == 2) break;
  }
  Bytes patchA = patchNames.size() > 0 ? entry(patchNames[0]) : Bytes();
  Bytes patchB = patchNames.size() > 1 ? entry(patchNames[1]) : Bytes();
  // The second patch travels as `rest`, the tail that carries no length.
  WriteSeed(out, "freedoom-textures.bin", PictureInput(patchA, entry("FLOOR0_1"), textures, pnames, patchB));
  int n = 0;
  for (const char* sprite : {"POSSA1", "TROOA1", "SARGA1", "BAR1A0"}) {
    // The counter alternates the flats: POSSA1 and SARGA1 go with CEIL1_1, TROOA1 and BAR1A0 with
    // FLAT5. A sprite that is not found leaves its picture part empty.
    WriteSeed(out, std::string("freedoom-") + sprite + ".bin",
              PictureInput(entry(sprite), entry(n++ % 2 ? "FLAT5" : "CEIL1_1"), {}, {}, {}));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: vorn_fuzz_seeds OUT [FREEDOOM_DIR]\n");
    return 2;
  }
  fs::path out = argv[1];
  // Without a second argument, the usual install folder on Debian-like systems is tried. If it
  // holds no IWADs, the seeds built in code are still written.
  fs::path freedoom = argc > 2 ? argv[2] : "/usr/share/games/doom";
  // Each target gets a folder bearing its own name, so a target can be pointed straight at its
  // corpus.
  WadSeeds(out / "wad_fuzz", freedoom);
  LevelSeeds(out / "level_fuzz", freedoom);
  GameDefSeeds(out / "gamedef_fuzz");
  ConfigSeeds(out / "config_fuzz");
  ScriptSeeds(out / "script_fuzz");
  PictureSeeds(out / "picture_fuzz", freedoom);
  return 0;
}
