#pragma once
// A cursor over a table file's bytes that reads one value after another, and
// the static writers that give a value's bytes. Every multi-byte value is
// big-endian whatever the machine; a string is an int16 byte count and UTF-8
// bytes; an array is an int16 element count and its elements.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/record/RecordErrors.h"

class BytesConverter {
public:
  /// Reads `_arr` (the caller's buffer, which must outlive the converter) from `_index`.
  BytesConverter(std::span<const uint8_t> _arr, int _index);

  int32_t PopInt();
  int16_t PopShort();
  int64_t PopLong();
  float PopFloat();
  double PopDouble();
  uint8_t PopByte();
  /// 0 is false, any other byte true.
  bool PopBoolean();
  /// A count of 0 or less is the empty string. Bytes that are not UTF-8 read as U+FFFD.
  std::string PopString();
  /// Each array reader yields no array for a count of 0 or less.
  std::optional<std::vector<int32_t>> PopIntArr();
  std::optional<std::vector<int16_t>> PopShortArr();
  std::optional<std::vector<float>> PopFloatArr();
  std::optional<std::vector<double>> PopDoubleArr();
  std::optional<std::vector<std::string>> PopStringArr();
  std::optional<std::vector<uint8_t>> PopByteArr();
  std::optional<std::vector<bool>> PopBooleanArr();

  static std::vector<uint8_t> GetBytes(int32_t value);
  static std::vector<uint8_t> GetBytes(int16_t value);
  static std::vector<uint8_t> GeyBytes(int64_t value);
  static std::vector<uint8_t> GetBytes(float value);
  static std::vector<uint8_t> GetBytes(double value);
  static std::vector<uint8_t> GetBytes(bool value);
  /// The int16 byte count and the bytes; throws ArgumentError past 32767 bytes.
  static std::vector<uint8_t> GetBytes(std::string_view value);
  static std::vector<uint8_t> GetBytes(const char* value) { return GetBytes(std::string_view(value)); }
  static std::vector<uint8_t> GetBytes(const std::string& value) { return GetBytes(std::string_view(value)); }
  static std::vector<uint8_t> GetBytes(const std::vector<int32_t>& value);
  static std::vector<uint8_t> GetBytes(const std::vector<int16_t>& value);
  static std::vector<uint8_t> GetBytes(const std::vector<int64_t>& value);
  static std::vector<uint8_t> GetBytes(const std::vector<float>& value);
  static std::vector<uint8_t> GetBytes(const std::vector<double>& value);
  static std::vector<uint8_t> GetBytes(const std::vector<bool>& value);
  static std::vector<uint8_t> GetBytes(const std::vector<std::string>& value);
  static std::vector<uint8_t> GetBytes(const std::vector<uint8_t>& value);

  /// The buffer being read (not owned).
  std::span<const uint8_t> byteArr;
  /// The position of the next byte to read.
  int startIndex;

private:
  /// Fails with "字节数组不足" when no byte is left.
  void Judge() const;
  /// Fails with an argument error when fewer than `width` bytes are left.
  void Need(std::size_t width) const;
  uint64_t PopBigEndian(std::size_t width);
  template <class E, class Read>
  std::optional<std::vector<E>> PopArr(Read read);
};

/// The text of the reader's out-of-bytes failure.
inline constexpr const char* kBytesNotEnough = "字节数组不足";
