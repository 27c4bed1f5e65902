// The walkers of the records' descriptions: each kind of record of a map's entries is
// described once, by its fields in the order they are stored (formats/doom.h,
// formats/extended.cpp), and read, written and measured by walking that description.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "wad/endian.h"

// A description's record parameter: the kind, const or not.
template <typename R, typename Kind>
concept RecordOf = std::same_as<std::remove_const_t<R>, Kind>;

// The walkers of a description: one reads the fields from a record's bytes, one writes them
// there, one counts the bytes they take. Words are 16-bit, Longs 32-bit and Bytes 8-bit
// little-endian numbers, Names 8 bytes as they stand and a Box a node's four bounds.
struct FieldReader {
  const uint8_t* at;
  void Word(int16_t& field) { field = ReadLE16(at), at += 2; }
  void Word(uint16_t& field) { field = ReadLEU16(at), at += 2; }
  void Word(int32_t& field) { field = ReadLEU16(at), at += 2; }
  template <typename... Fields>
  void Words(Fields&... fields) { (Word(fields), ...); }
  void Long(int32_t& field) { field = ReadLE32(at), at += 4; }
  void Long(uint32_t& field) { field = static_cast<uint32_t>(ReadLE32(at)), at += 4; }
  template <typename... Fields>
  void Longs(Fields&... fields) { (Long(fields), ...); }
  template <typename... Fields>
  void Bytes(Fields&... fields) { ((fields = *at++), ...); }
  template <typename... Fields>
  void Names(Fields&... names) { ((memcpy(names, at, 8), at += 8), ...); }
  void Box(int16_t (&box)[4]) { Words(box[1], box[0], box[2], box[3]); }
};
struct FieldWriter {
  uint8_t* at;
  template <typename... Fields>
  void Words(const Fields&... fields) { ((WriteLE16(at, static_cast<int32_t>(fields)), at += 2), ...); }
  template <typename... Fields>
  void Longs(const Fields&... fields) { ((WriteLE32(at, static_cast<int32_t>(fields)), at += 4), ...); }
  template <typename... Fields>
  void Bytes(const Fields&... fields) { ((*at++ = static_cast<uint8_t>(fields)), ...); }
  template <typename... Fields>
  void Names(const Fields&... names) { ((memcpy(at, names, 8), at += 8), ...); }
  void Box(const int16_t (&box)[4]) { Words(box[1], box[0], box[2], box[3]); }
};
struct FieldCounter {
  int bytes = 0;
  template <typename... Fields>
  constexpr void Words(const Fields&...) { bytes += 2 * static_cast<int>(sizeof...(Fields)); }
  template <typename... Fields>
  constexpr void Longs(const Fields&...) { bytes += 4 * static_cast<int>(sizeof...(Fields)); }
  template <typename... Fields>
  constexpr void Bytes(const Fields&...) { bytes += static_cast<int>(sizeof...(Fields)); }
  template <typename... Fields>
  constexpr void Names(const Fields&...) { bytes += 8 * static_cast<int>(sizeof...(Fields)); }
  constexpr void Box(const int16_t (&)[4]) { bytes += 8; }
};

