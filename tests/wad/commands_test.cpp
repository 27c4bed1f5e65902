// The WAD commands: listing and dump texts, paging, one-entry patch WADs, raw files and
// merged WADs.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "tests/support/terminal.h"
#include "tests/wad/wadfixtures.h"
#include "wad/endian.h"
#include "wad/wad.h"
#include "wad/wadcmds.h"

namespace {

// Flushes and rewinds the stream, then reads it from the start in blocks of up to 4096 bytes. It
// also closes the stream, so the caller must not use it afterwards.
std::string CapturedText(FILE* stream) {
  fflush(stream);
  rewind(stream);
  std::string text;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
  fclose(stream);
  return text;
}

// A listing or dump written to a temporary stream.
template <typename Print>
std::string TextOf(Print print) {
  // The temporary file is not a terminal, and it is gone once CapturedText closes it, so these
  // texts never show up in FolderContents.
  FILE* stream = tmpfile();
  print(stream);
  return CapturedText(stream);
}

// Keys the pager reads, in order; a space once they run out.
std::deque<int> pagingKeys;
// The space for an empty queue means "go on", so a listing that pauses more often than expected
// runs to its end and fails a check instead of waiting for a key.
int NextPagingKey() {
  if (pagingKeys.empty()) return ' ';
  int key = pagingKeys.front();
  pagingKeys.pop_front();
  return key;
}

// Installs the scripted keys for one scope. The destructor takes the reader away again, so
// listings after the scope do not pause. Keys left unread stay in pagingKeys until the next object
// replaces them.
struct KeysForPaging {
  explicit KeysForPaging(std::deque<int> keys) {
    pagingKeys = std::move(keys);
    SetPagingKeyReader(NextPagingKey);
  }
  ~KeysForPaging() { SetPagingKeyReader(nullptr); }
};

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  // The search resumes one character after each match, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::vector<std::string> FolderContents() {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(".")) {
    names.push_back(item.path().filename().string());
  }
  // A directory iterator gives names in no fixed order, so they are sorted before tests compare
  // them with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// A PWAD whose directory comes before the data, so its last entry ends the file.
Bytes MakeWadEndingWithEntryData(const std::string& name, const Bytes& data) {
  // The directory starts at 12, right after the header. Its one record takes 16 bytes, so the data
  // starts at 12 + 16 = 28.
  Bytes bytes = TextBytes("PWAD");
  PutLE32(bytes, 1);
  PutLE32(bytes, 12);
  PutLE32(bytes, 28);
  PutLE32(bytes, static_cast<int32_t>(data.size()));
  PutName(bytes, name);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

struct Record {
  int32_t offset;
  int32_t size;
  std::string name;
};

// The header and directory of a WAD file's bytes.
std::vector<Record> DirectoryOf(const Bytes& wad, std::string* magic = nullptr) {
  std::vector<Record> records;
  // Bytes too short for the 12-byte header give no records and leave magic as it was.
  if (wad.size() < 12) return records;
  if (magic != nullptr) *magic = std::string(wad.begin(), wad.begin() + 4);
  int32_t count = ReadLE32(&wad[4]);
  int32_t offset = ReadLE32(&wad[8]);
  for (int32_t i = 0; i < count; ++i) {
    // A record is 16 bytes: offset, size, then the name from byte 8. An offset outside the bytes
    // makes at() throw, which fails the test.
    const uint8_t* raw = &wad.at(offset + 16 * i);
    records.push_back({ReadLE32(raw), ReadLE32(raw + 4),
                       EntryNameText(reinterpret_cast<const char*>(raw + 8))});
  }
  return records;
}

// The record's range must lie inside wad. A marker with offset 0 and size 0 gives "".
std::string DataOf(const Bytes& wad, const Record& record) {
  return std::string(wad.begin() + record.offset, wad.begin() + record.offset + record.size);
}

struct CommandsTest : WadTest {
  // MAIN.WAD: PLAYPAL, MAP01 with its parts, MAP02 with its parts, PNAMES, LONGNAME;
  // P.WAD replaces PLAYPAL and adds DEMO1.
  void LoadMainAndPatch() {
    WadBuilder main = MakeMainWadWithTwoLevels();
    main.Add("LONGNAME", TextBytes("long"));
    main.WriteTo("MAIN.WAD");
    WadBuilder patch;
    patch.Add("PLAYPAL", TextBytes("newpal")).Add("DEMO1", TextBytes("demo data"));
    patch.WriteTo("P.WAD");
    // What loading prints is captured and dropped, so it does not mix with the output a test
    // examines.
    testing::internal::CaptureStdout();
    LoadMainWad("MAIN.WAD");
    LoadPatchWad("P.WAD");
    testing::internal::GetCapturedStdout();
  }
};

}  // namespace

TEST_F(CommandsTest, MasterListingText) {
  WadBuilder main;
  main.magic = "IWAD";
  main.Add("PLAYPAL", TextBytes("palette")).Add("MAP01").Add("LONGNAME", Bytes(300000, 1));
  main.WriteTo("MAIN.WAD");
  WadBuilder patch;
  patch.Add("PLAYPAL", TextBytes("pal"));
  patch.WriteTo("A-RATHER-LONG-NAME.WAD");
  testing::internal::CaptureStdout();
  LoadMainWad("MAIN.WAD");
  LoadPatchWad("A-RATHER-LONG-NAME.WAD");
  testing::internal::GetCapturedStdout();
  // LONGNAME starts at 12 + 7 = 19, or x00000013, behind the seven bytes of "palette". The patch's
  // file name has 22 characters in a column of 20; it is not cut, and the rest of its row moves
  // two places right.
  EXPECT_EQ(TextOf(PrintMasterListing),
            "The Master Directory\n"
            "====================\n"
            "\n"
            "NAME____  FILE________________  SIZE__  START____\n"
            "PLAYPAL   A-RATHER-LONG-NAME.WAD       3  x0000000c\n"
            "MAP01     MAIN.WAD                   0  x00000000\n"
            "LONGNAME  MAIN.WAD              300000  x00000013\n");
}

TEST_F(CommandsTest, WadListingShowsTheFilesOwnDirectory) {
  LoadMainAndPatch();
  // wadFiles[0] is MAIN.WAD. PLAYPAL therefore shows its own 7 bytes here, although the master
  // directory already points to the patch's "newpal".
  std::string listing = TextOf([](FILE* stream) { PrintWadListing(stream, wads.wadFiles[0].get()); });
  // END is start + size - 1: PLAYPAL ends at 12 + 7 - 1 = 18, or x00000012. For the empty MAP01 at
  // offset 0 this gives -1, printed as xffffffff.
  const std::string head =
      "WAD File Directory\n"
      "==================\n"
      "\n"
      "Wad File: MAIN.WAD\n"
      "\n"
      "NAME____  SIZE__  START____  END______\n"
      "PLAYPAL        7  x0000000c  x00000012\n"
      "MAP01          0  x00000000  xffffffff\n";
  EXPECT_EQ(listing.substr(0, head.size()), head);
  EXPECT_NE(listing.find("\nLONGNAME       4  x"), std::string::npos);
  EXPECT_EQ(CountOf(listing, "\n"), 6 + 25);
}

TEST_F(CommandsTest, ListingsPageOnlyWithAReader) {
  WadBuilder main;
  main.magic = "IWAD";
  // With 45 entries the master listing pauses twice, after 20 and after 20 + 23 = 43 entries, and
  // two are still left for q to cut off.
  for (int i = 0; i < 45; ++i) main.Add("E" + std::to_string(i), TextBytes("x"));
  main.WriteTo("MAIN.WAD");
  testing::internal::CaptureStdout();
  LoadMainWad("MAIN.WAD");
  testing::internal::GetCapturedStdout();
  const std::string pause = "[Q to abort, any other key to continue]";
  // The prompt is 39 characters long. It is wiped by returning to the line start, writing 39
  // spaces over it and returning again.
  const std::string wipe = "\r" + std::string(39, ' ') + "\r";

  EXPECT_EQ(CountOf(TextOf(PrintMasterListing), "\n"), 4 + 45) << "a file never pauses";
  {
    KeysForPaging keys({' ', 'q'});
    testing::internal::CaptureStdout();
    PrintMasterListing(stdout);
    std::string shown = testing::internal::GetCapturedStdout();
    size_t first = shown.find(pause + wipe);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(CountOf(shown.substr(0, first), "\n"), 4 + 20) << "first pause after 20 entries";
    size_t second = shown.find(pause + wipe, first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(CountOf(shown.substr(first, second - first), "\n"), 23);
    EXPECT_EQ(shown.substr(second), pause + wipe) << "q stops the listing";
    // Both keys were read, and the second pause ended the output, so there were exactly two
    // prompts.
    EXPECT_TRUE(pagingKeys.empty());
  }
  {
    // Any key but Q goes on, and the capital Q must stop the listing just as the small one does
    // above.
    KeysForPaging keys({'x', 'Q'});
    testing::internal::CaptureStdout();
    PrintWadListing(stdout, wads.wadFiles[0].get());
    std::string shown = testing::internal::GetCapturedStdout();
    size_t first = shown.find(pause);
    EXPECT_EQ(CountOf(shown.substr(0, first), "\n"), 6 + 18) << "first pause after 18 records";
    EXPECT_EQ(CountOf(shown, pause), 2);
    // Six heading lines and 18 records come before the first pause, 23 records before the second.
    // Q then leaves the last four of the 45 unprinted.
    EXPECT_EQ(CountOf(shown, "\n"), 6 + 18 + 23);
  }
}

TEST_F(CommandsTest, HexDumpText) {
  // These are 16 bytes, exactly one dump row. The four bytes added next make a short second row,
  // whose text must still line up with the first.
  Bytes data = TextBytes("Hello, world!\n\t\x01");
  data.push_back(0xFF);
  data.insert(data.end(), {'a', 'b', 'c'});
  WadBuilder main;
  main.magic = "IWAD";
  main.Add("MAP01");
  main.WriteTo("MAIN.WAD");
  // No bytes follow the entry in this file, so a dump that read a full 16 bytes for the last row
  // would run into the end of the file.
  WriteFileBytes("END.WAD", MakeWadEndingWithEntryData("DEMO1", data));
  testing::internal::CaptureStdout();
  LoadMainWad("MAIN.WAD");
  LoadPatchWad("END.WAD");
  testing::internal::GetCapturedStdout();

  // The name is found in any case and printed as stored. Bytes 0A, 09 and 01 appear as spaces in
  // the text column, while FF is written as it is. The expected literal is split after \xFF
  // because a, b and c would otherwise be taken as more hex digits.
  EXPECT_EQ(TextOf([](FILE* stream) { HexDumpEntry(stream, "demo1"); }),
            "Contents of entry DEMO1 (size = 20 bytes):\n"
            "0000:  48 65 6C 6C 6F 2C 20 77 6F 72 6C 64 21 0A 09 01   Hello, world!   \n"
            "0010:  FF 61 62 63                                       \xFF" "abc\n");
  EXPECT_EQ(TextOf([](FILE* stream) { HexDumpEntry(stream, "MAP01"); }),
            "Contents of entry MAP01 (size = 0 bytes):\n");
  // The message goes to standard output and not to the stream passed in, so a file being written
  // stays empty.
  testing::internal::CaptureStdout();
  EXPECT_EQ(TextOf([](FILE* stream) { HexDumpEntry(stream, "NOSUCH"); }), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Entry not in master directory]\n");
}

TEST_F(CommandsTest, HexDumpOfSharedNamePagesSkipsAndAborts) {
  WadBuilder main;
  main.magic = "IWAD";
  // Each THINGS entry fills 480 / 16 = 30 rows, so dumping both gives 60 rows and two heading
  // lines.
  main.Add("MAP01").Add("THINGS", Bytes(480, 'A')).Add("MAP02").Add("THINGS", Bytes(480, 'B'));
  main.WriteTo("MAIN.WAD");
  testing::internal::CaptureStdout();
  LoadMainWad("MAIN.WAD");
  testing::internal::GetCapturedStdout();

  std::string all = TextOf([](FILE* stream) { HexDumpEntry(stream, "THINGS"); });
  EXPECT_EQ(CountOf(all, "Contents of entry THINGS (size = 480 bytes):\n"), 2);
  EXPECT_LT(all.find(" 41 41"), all.find(" 42 42")) << "in master-directory order";
  EXPECT_EQ(CountOf(all, "\n"), 2 + 60);

  // The first key, s, leaves the first THINGS entry at its pause; the second, q, ends the whole
  // command inside the second entry.
  KeysForPaging keys({'s', 'q'});
  testing::internal::CaptureStdout();
  HexDumpEntry(stdout, "things");
  std::string shown = testing::internal::GetCapturedStdout();
  // The prompt with a two-digit percentage has 67 characters. The 68 spaces would also cover a
  // third digit.
  const std::string wipe = "\r" + std::string(68, ' ') + "\r";
  // The percentage is the part of the current entry already shown: 18 of 30 rows is 60%. The
  // second pause comes after 23 of 30 rows, 76.6%, cut to 76.
  const std::string first = "[60% - Q to abort, S to skip this entry, any other key to continue]";
  const std::string second = "[76% - Q to abort, S to skip this entry, any other key to continue]";
  size_t at = shown.find(first + wipe);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(CountOf(shown.substr(0, at), "\n"), 1 + 18);
  EXPECT_EQ(shown.find("Contents of entry THINGS", at), at + first.size() + wipe.size())
      << "S goes on with the next entry";
  size_t last = shown.find(second + wipe);
  ASSERT_NE(last, std::string::npos);
  // The count starts at the first prompt, so it holds the second entry's heading and its 23 rows.
  EXPECT_EQ(CountOf(shown.substr(at, last - at), "\n"), 1 + 23);
  EXPECT_EQ(shown.substr(last), second + wipe) << "Q ends the command";
}

TEST_F(CommandsTest, SaveEntryAsPwadWritesOneEntryLayout) {
  LoadMainAndPatch();
  std::string saved = TextOf([](FILE* output) { SaveEntryAsPwad(output, "demo1"); });
  // The expected file is the header, one directory record and then the data: offset 28 is 12 + 16,
  // and size 9 is the length of "demo data".
  Bytes expected = TextBytes("PWAD");
  PutLE32(expected, 1);
  PutLE32(expected, 12);
  PutLE32(expected, 28);
  PutLE32(expected, 9);
  PutName(expected, "DEMO1");
  Bytes data = TextBytes("demo data");
  expected.insert(expected.end(), data.begin(), data.end());
  EXPECT_EQ(saved, std::string(expected.begin(), expected.end()));

  std::string marker = TextOf([](FILE* output) { SaveEntryAsPwad(output, "MAP02"); });
  ASSERT_EQ(marker.size(), 28u);
  // The compared 12 bytes are the size, 0, and the name padded with zeros to eight bytes. The
  // length is passed because the literal contains zero bytes and would otherwise end at the first
  // one.
  EXPECT_EQ(marker.substr(16), std::string("\0\0\0\0MAP02\0\0\0", 12));

  testing::internal::CaptureStdout();
  EXPECT_EQ(TextOf([](FILE* output) { SaveEntryAsPwad(output, "NOSUCH"); }), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Entry not in master directory]\n");
}

TEST_F(CommandsTest, ExtractEntryCopiesOnlyTheData) {
  LoadMainAndPatch();
  // The name matches in any case, and the data comes from the patch because P.WAD replaced PLAYPAL
  // in the master directory.
  EXPECT_EQ(TextOf([](FILE* output) { ExtractEntry(output, "Playpal"); }), "newpal");
  EXPECT_EQ(TextOf([](FILE* output) { ExtractEntry(output, "MAP01"); }), "");
  testing::internal::CaptureStdout();
  EXPECT_EQ(TextOf([](FILE* output) { ExtractEntry(output, "NOSUCH"); }), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Entry not in master directory]\n");
}

TEST_F(CommandsTest, InsertRawFileWrapsItInOneEntryPwad) {
  Bytes raw(40000);
  // A period of 253 does not divide block sizes that are powers of two, so a block copied twice or
  // out of order would change the bytes.
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i % 253);
  WriteFileBytes("IN.RAW", raw);
  FILE* input = fopen("IN.RAW", "rb");
  ASSERT_NE(input, nullptr);
  fseek(input, 100, SEEK_SET);  // the whole file is taken, wherever it stood
  std::string written = TextOf([input](FILE* output) { InsertRawFile(output, input, "DEMO1"); });
  fclose(input);
  Bytes bytes(written.begin(), written.end());
  std::string magic;
  std::vector<Record> records = DirectoryOf(bytes, &magic);
  EXPECT_EQ(magic, "PWAD");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].offset, 28);
  EXPECT_EQ(records[0].size, 40000);
  EXPECT_EQ(records[0].name, "DEMO1");
  EXPECT_EQ(Bytes(bytes.begin() + 28, bytes.end()), raw);
}

// The built main WAD holds every master-directory entry in order, its data one after the
// other, entries whose source offset is 0 at offset 0, the directory after the data.
void ExpectMainWadOfMasterDirectory(const Bytes& built) {
  // The expected values come from the master directory as it stands now, so this must be called
  // while the WADs the file was built from are still loaded.
  std::string magic;
  std::vector<Record> records = DirectoryOf(built, &magic);
  EXPECT_EQ(magic, "IWAD");
  ASSERT_EQ(records.size(), wads.masterDir.size());
  // Data begins right after the 12-byte header; next is where the following entry's data has to
  // start.
  int32_t next = 12;
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(records[i].name);
    EXPECT_EQ(records[i].name, EntryNameText(wads.masterDir[i].name));
    EXPECT_EQ(records[i].size, wads.masterDir[i].size);
    EXPECT_EQ(records[i].offset, wads.masterDir[i].offset == 0 ? 0 : next);
    next += records[i].size;
    // A plain true-or-false check keeps a mismatch in a large entry from printing megabytes of
    // data.
    EXPECT_TRUE(DataOf(built, records[i]) == EntryText(static_cast<int>(i)));
  }
  EXPECT_EQ(ReadLE32(&built[8]), next) << "directory after the data";
  // With 16 bytes for each directory record the sizes must add up exactly, so nothing may follow
  // the directory.
  EXPECT_EQ(built.size(), static_cast<size_t>(next) + 16 * records.size());
}

TEST_F(CommandsTest, MainWadBuildKeepsOrderAndEmptyOffsets) {
  LoadMainAndPatch();
  const std::string heading = "Building a new Main Wad file \"NEW.WAD\" (size approx 10000K)\n";
  // Progress lines are written for a terminal, so standard output has to look like one during this
  // build.
  TerminalStdout terminal;
  WriteMergedWad("NEW.WAD", false);
  std::string output = terminal.Finish();
  EXPECT_EQ(output.substr(0, 60), heading);
  // One size line is expected for each of the 26 master-directory entries: the 25 of MAIN.WAD and
  // DEMO1.
  EXPECT_EQ(CountOf(output, "Size: 0K\r"), 26);
  EXPECT_NE(output.find("Outputting directory 0000...\r                            \r"),
            std::string::npos);
  Bytes built = ReadFileBytes("NEW.WAD");
  ExpectMainWadOfMasterDirectory(built);
  EXPECT_EQ(DataOf(built, DirectoryOf(built)[0]), "newpal");

  // Into a file or a pipe the progress lines would only be noise.
  testing::internal::CaptureStdout();
  WriteMergedWad("AGAIN.WAD", false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Building a new Main Wad file \"AGAIN.WAD\" (size approx 10000K)\n");
  // The same loaded WADs must give the same bytes, whether or not progress was shown.
  EXPECT_EQ(ReadFileBytes("AGAIN.WAD"), built);
}

// Offset 0 in the built directory follows the source's offset, not the size: an empty
// entry that its file places at a non-zero offset (as many tools write markers) keeps a
// real offset, and one at offset 0 keeps 0.
TEST_F(CommandsTest, MainWadBuildKeepsOffsetZeroOnlyWhereTheSourceHadIt) {
  Bytes wad = TextBytes("IWAD");
  PutLE32(wad, 4);
  // The directory follows the 12 header bytes and the 10 data bytes, at offset 22.
  PutLE32(wad, 12 + 10);
  Bytes data = TextBytes("palette!!!");
  wad.insert(wad.end(), data.begin(), data.end());
  auto record = [&wad](int32_t offset, int32_t size, const std::string& name) {
    PutLE32(wad, offset);
    PutLE32(wad, size);
    PutName(wad, name);
  };
  record(12, 10, "PLAYPAL");
  record(22, 0, "MAP01");   // empty, at the end of the data before it
  record(0, 0, "S_START");  // empty, at offset 0
  record(12, 0, "F_END");   // empty, inside other data
  WriteFileBytes("ODD.WAD", wad);
  testing::internal::CaptureStdout();
  LoadMainWad("ODD.WAD");
  WriteMergedWad("NEW.WAD", false);
  testing::internal::GetCapturedStdout();

  std::vector<Record> records = DirectoryOf(ReadFileBytes("NEW.WAD"));
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].offset, 12);
  EXPECT_EQ(records[1].offset, 22) << "an empty entry at a non-zero offset";
  EXPECT_EQ(records[2].offset, 0);
  // F_END stood at 12 in its source. It gets the current write position, 12 + 10 = 22, since the
  // old offset matters only for being zero or not.
  EXPECT_EQ(records[3].offset, 22);
  ExpectMainWadOfMasterDirectory(ReadFileBytes("NEW.WAD"));
}

TEST_F(CommandsTest, MainWadBuildOfLargeEntriesFromSeveralFiles) {
  // Entries larger than any read window, at odd offsets, with gaps, taken from two files
  // in turn.
  auto pattern = [](size_t size, int seed) {
    Bytes bytes(size);
    // With an odd seed the product alone repeats every 256 bytes. Adding i / 4093 shifts the
    // values every 4093 bytes, so data taken from the wrong place in an entry is noticed.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * seed + i / 4093);
    return bytes;
  };
  WadBuilder main;
  main.magic = "IWAD";
  main.Add("FIRST", pattern(1500001, 3)).Add("SMALL", pattern(3, 5)).Add("SECOND", pattern(2200007, 7));
  main.Add("THIRD", pattern(77, 11));
  Bytes mainBytes = main.Build();
  // A gap of junk between FIRST and SMALL: move everything after FIRST by 5 bytes.
  Bytes gapped(mainBytes.begin(), mainBytes.begin() + 12 + 1500001);
  gapped.insert(gapped.end(), 5, 0xEE);
  gapped.insert(gapped.end(), mainBytes.begin() + 12 + 1500001, mainBytes.end());
  // The directory has moved by 5 bytes too. This field has to be corrected before the loop, which
  // uses it to find the records.
  WriteLE32(&gapped[8], ReadLE32(&gapped[8]) + 5);
  // Record 0, FIRST, lies before the gap and keeps its offset. SMALL, for example, moves from 12 +
  // 1500001 = 1500013 to 1500018.
  for (int record = 1; record < 4; ++record) {
    uint8_t* offset = &gapped[ReadLE32(&gapped[8]) + 16 * record];
    WriteLE32(offset, ReadLE32(offset) + 5);
  }
  WriteFileBytes("MAIN.WAD", gapped);
  WadBuilder patch;
  // SMALL now comes from P.WAD, between FIRST and SECOND from MAIN.WAD, so the build has to switch
  // files and come back.
  patch.Add("SMALL", pattern(1100003, 13)).Add("EXTRA", pattern(9, 17));
  patch.WriteTo("P.WAD");
  testing::internal::CaptureStdout();
  LoadMainWad("MAIN.WAD");
  LoadPatchWad("P.WAD");
  WriteMergedWad("NEW.WAD", false);
  testing::internal::GetCapturedStdout();
  // The later check trusts EntryText for the source data, so it is first compared with bytes known
  // from the builder. This also shows that the patch's SMALL took over position 1.
  ASSERT_EQ(EntryText(1), std::string(patch.lumps[0].data.begin(), patch.lumps[0].data.end()));
  ExpectMainWadOfMasterDirectory(ReadFileBytes("NEW.WAD"));
}

TEST_F(CommandsTest, CompoundBuildLeavesOutMainWadEntries) {
  LoadMainAndPatch();
  WadBuilder second;
  second.Add("MAP01").Add("THINGS", TextBytes("things of b"));
  second.WriteTo("B.WAD");
  testing::internal::CaptureStdout();
  LoadPatchWad("B.WAD");
  WriteMergedWad("GROUP.WAD", true);
  std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("Building a compound Patch Wad file \"GROUP.WAD\".\n"), std::string::npos);

  Bytes built = ReadFileBytes("GROUP.WAD");
  std::string magic;
  std::vector<Record> records = DirectoryOf(built, &magic);
  EXPECT_EQ(magic, "PWAD");
  // The four entries come in master-directory order, not load order: DEMO1 is last although P.WAD
  // was loaded before B.WAD.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].name, "PLAYPAL");
  EXPECT_EQ(DataOf(built, records[0]), "newpal");
  EXPECT_EQ(records[1].name, "MAP01");
  EXPECT_EQ(records[1].offset, 0);
  EXPECT_EQ(records[2].name, "THINGS");
  EXPECT_EQ(DataOf(built, records[2]), "things of b");
  EXPECT_EQ(records[3].name, "DEMO1");
  EXPECT_EQ(DataOf(built, records[3]), "demo data");
}

TEST_F(CommandsTest, CompoundBuildWithoutPatchEntriesIsEmptyPwad) {
  MakeMainWadWithTwoLevels().WriteTo("MAIN.WAD");
  testing::internal::CaptureStdout();
  LoadMainWad("MAIN.WAD");
  WriteMergedWad("GROUP.WAD", true);
  testing::internal::GetCapturedStdout();
  // With no patch entries just the header is left: a count of 0 and a directory offset of 12,
  // which is the end of the file.
  Bytes expected = TextBytes("PWAD");
  PutLE32(expected, 0);
  PutLE32(expected, 12);
  EXPECT_EQ(ReadFileBytes("GROUP.WAD"), expected);
}

TEST_F(CommandsTest, FailedBuildLeavesEarlierFileUntouched) {
  LoadMainAndPatch();
  WriteFileText("NEW.WAD", "earlier contents");
  wads.masterDir.back().size = 1000;  // LONGNAME now claims data past the end of MAIN.WAD
  EXPECT_EQ(FatalMessageOf([] { WriteMergedWad("NEW.WAD", false); }), "error reading from file");
  EXPECT_EQ(FatalMessageOf([] { WriteMergedWad("NOFOLDER/NEW.WAD", false); }),
            "unable to open file \"NOFOLDER/NEW.WAD\"");
  // The first build fails while reading entry data, so the old file may be replaced only once a
  // new one is complete.
  EXPECT_EQ(ReadFileText("NEW.WAD"), "earlier contents");
  // Comparing the whole folder also catches an unfinished file left behind under some other name.
  EXPECT_EQ(FolderContents(), (std::vector<std::string>{"MAIN.WAD", "NEW.WAD", "P.WAD"}));
}

TEST_F(CommandsTest, BuildRefusesAnEntryThatStartsBeforeItsFile) {
  MakeMainWadWithTwoLevels().WriteTo("MAIN.WAD");
  WadBuilder patch;
  patch.Add("DEMO1", Bytes(255, 'd'));
  Bytes bytes = patch.Build();
  // The directory ends the file: its one record's offset field is 16 bytes from the end.
  Bytes offset;
  // The entry would run from -211 to -211 + 255 = 44. Its end lies inside the 283-byte file, so a
  // check of the end alone would let it pass.
  PutLE32(offset, -211);
  std::copy(offset.begin(), offset.end(), bytes.end() - 16);
  WriteFileBytes("P.WAD", bytes);
  // Both kinds of build include DEMO1, so both must refuse it. The WADs are loaded anew for each
  // round.
  for (bool compound : {true, false}) {
    // A fatal error closes the WAD files.
    CloseAllWads();
    testing::internal::CaptureStdout();
    LoadMainWad("MAIN.WAD");
    LoadPatchWad("P.WAD");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(FatalMessageOf([compound] { WriteMergedWad("NEW.WAD", compound); }), "error reading from file")
        << (compound ? "GROUP" : "BUILD");
  }
  EXPECT_EQ(FolderContents(), (std::vector<std::string>{"MAIN.WAD", "P.WAD"}));
}

TEST_F(CommandsTest, BuiltMainWadLoadsBackToTheSameDirectory) {
  LoadMainAndPatch();
  // The listing is taken now because loading NEW.WAD below replaces the master directory it is
  // printed from.
  std::string before = TextOf(PrintMasterListing);
  testing::internal::CaptureStdout();
  WriteMergedWad("NEW.WAD", false);
  CloseAllWads();
  LoadMainWad("NEW.WAD");
  testing::internal::GetCapturedStdout();
  std::string after = TextOf(PrintMasterListing);
  // Same names and sizes; only the file column and the offsets differ.
  auto namesAndSizes = [](const std::string& listing) {
    std::vector<std::string> rows;
    // The rows begin after the heading's last column title, which is 10 characters long with its
    // line break.
    size_t start = listing.find("START____\n") + 10;
    for (size_t end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1) {
      // The name takes the first 8 characters. The size starts at 8 + 2 + 20 + 2 = 32 and is 6
      // wide; this holds because the file names here fit their column of 20.
      rows.push_back(listing.substr(start, 8) + listing.substr(start + 32, 6));
    }
    return rows;
  };
  EXPECT_EQ(namesAndSizes(before), namesAndSizes(after));
  // Two empty lists would also be equal, so the number of rows is checked as well.
  EXPECT_EQ(namesAndSizes(after).size(), 26u);
}
