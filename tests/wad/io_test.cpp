// The read, seek, write and copy helpers and their fatal errors.
#include <gtest/gtest.h>

#include "tests/wad/wadfixtures.h"
#include "wad/wad.h"

namespace {

// The i / 251 term keeps the pattern from repeating every 256 bytes. Byte 0 is 0, while byte 32768
// is 130, so a piece that is lost, repeated or misplaced changes the result.
Bytes Counting(size_t count) {
  Bytes bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

}  // namespace

TEST_F(WadTest, ReadAndSeekStopOnFailure) {
  WadBuilder patch;
  patch.Add("DEMO1", TextBytes("0123456789"));
  patch.WriteTo("P.WAD");
  WadFile* wad = AttachWadFile("P.WAD");
  char buffer[16] = {};
  // Entry data starts right after the 12-byte header, so offset 14 is the third character, '2'.
  SeekInWad(wad, 14);
  ReadFromWad(wad, buffer, 4);
  EXPECT_EQ(std::string(buffer, 4), "2345");
  std::vector<char> large(100);
  EXPECT_EQ(FatalMessageOf([&] { ReadFromWad(wad, large.data(), 100); }),
            "error reading from \"P.WAD\", size 100");
  wad = AttachWadFile("P.WAD");  // the fatal error closed every WAD file
  EXPECT_EQ(FatalMessageOf([&] { SeekInWad(wad, -1); }), "error reading from \"P.WAD\"");
}

TEST_F(WadTest, TransferBytesCopiesAcrossPieces) {
  Bytes source = Counting(70001);
  WriteFileBytes("IN.RAW", source);
  // The counts cover nothing, a single byte, a round 32768, and 70001, which is two times 32768
  // plus a rest of 4465.
  for (long count : {0L, 1L, 32768L, 70001L}) {
    SCOPED_TRACE(count);
    FILE* input = fopen("IN.RAW", "rb");
    FILE* output = fopen("OUT.RAW", "wb");
    ASSERT_TRUE(input != nullptr && output != nullptr);
    TransferBytes(output, input, count);
    // Closing flushes the output, so the file is complete before it is read back.
    fclose(input);
    fclose(output);
    EXPECT_EQ(ReadFileBytes("OUT.RAW"), Bytes(source.begin(), source.begin() + count));
  }
}

TEST_F(WadTest, PutBytesWritesAllPieces) {
  Bytes data = Counting(100000);
  FILE* output = fopen("OUT.RAW", "wb");
  ASSERT_NE(output, nullptr);
  PutBytes(output, data.data(), static_cast<long>(data.size()));
  fclose(output);
  EXPECT_EQ(ReadFileBytes("OUT.RAW"), data);
}

TEST_F(WadTest, ShortTransfersAreFatal) {
  WriteFileBytes("IN.RAW", Counting(10));
  Bytes data = Counting(40000);
  FILE* input = fopen("IN.RAW", "rb");
  FILE* sink = fopen("OUT.RAW", "wb");
  // Linux fails each write to this device as if the disk were full. The 40000 bytes are more than
  // a usual stream buffer holds, so the error surfaces during PutBytes and not at the close.
  FILE* full = fopen("/dev/full", "wb");
  ASSERT_TRUE(input != nullptr && sink != nullptr && full != nullptr);
  // One byte more than the file holds is enough to fail.
  EXPECT_EQ(FatalMessageOf([&] { TransferBytes(sink, input, 11); }), "error reading from file");
  EXPECT_EQ(FatalMessageOf([&] { TransferBytes(sink, input, -1); }), "error reading from file");
  EXPECT_EQ(FatalMessageOf([&] { PutBytes(full, data.data(), 40000); }), "error writing to file");
  fclose(input);
  fclose(sink);
  fclose(full);
}
