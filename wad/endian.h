// Little-endian reading and writing of the fixed-width fields of WAD files.
#pragma once

#include <cstdint>
#include <vector>

// Builds and splits integers byte by byte, lowest byte first, so the result depends on neither the
// host's byte order nor the pointer's alignment. Callers must supply two or four accessible bytes.
inline int16_t ReadLE16(const uint8_t* bytes) {
  return static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
}
// Bytes FF FF give 65535 here but -1 from ReadLE16.
inline uint16_t ReadLEU16(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}
inline int32_t ReadLE32(const uint8_t* bytes) {
  // Each byte is widened to unsigned first, as a top byte of 128 or more shifted by 24 would
  // overflow int.
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                              (static_cast<uint32_t>(bytes[2]) << 16) |
                              (static_cast<uint32_t>(bytes[3]) << 24));
}
inline void WriteLE16(uint8_t* bytes, int32_t value) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}
inline void WriteLE32(uint8_t* bytes, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  bytes[0] = static_cast<uint8_t>(v);
  bytes[1] = static_cast<uint8_t>(v >> 8);
  bytes[2] = static_cast<uint8_t>(v >> 16);
  bytes[3] = static_cast<uint8_t>(v >> 24);
}
// Appends a 16-bit field to an entry being built in memory.
inline void AppendLE16(std::vector<uint8_t>& out, int32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
