/*
 * Turns values into the big-endian bytes of table records and back, keeping both directions in one
 * layout. Every read starts in PopBigEndian, which checks the buffer, builds the bits and moves
 * startIndex on; strings and arrays first take their count through PopShort, then their contents
 * from the new position. Reads must therefore follow the order of the writes, since nothing in the
 * bytes marks a type. The static writers keep no state and return fresh bytes, with AppendCount
 * putting the length before strings and arrays.
 */
#include "data/record/BytesConverter.h"

#include <cstring>
#include <limits>
#include <type_traits>

#include "engine/core/Utf8.h"

namespace {

// The bits of one type read as another of the same size (std::bit_cast,
// which the browser runtime's library lacks).
template <class To, class From>
To BitCast(From from) {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<From>);
  To to;
  // Copying the bytes avoids the undefined behaviour of reading a float through an integer
  // pointer.
  std::memcpy(&to, &from, sizeof to);
  return to;
}

constexpr const char* kValueCutShort = "the buffer ends inside a value at byte ";
constexpr const char* kCountTooLarge = "a count must fit in 16 bits, got ";

void AppendBigEndian(std::vector<uint8_t>& out, uint64_t bits, std::size_t width) {
  // Takes the highest of the `width` low bytes first: 1000 (0x03E8) with width 2 gives 03, then
  // E8.
  for (std::size_t i = width; i-- > 0;) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

std::vector<uint8_t> BigEndian(uint64_t bits, std::size_t width) {
  std::vector<uint8_t> out;
  out.reserve(width);
  AppendBigEndian(out, bits, width);
  return out;
}

void AppendCount(std::vector<uint8_t>& out, std::size_t count) {
  // The reader takes the count as a signed int16, so 32768 would come back as -32768 and read as
  // empty.
  if (count > static_cast<std::size_t>(std::numeric_limits<int16_t>::max())) {
    throw ArgumentError(kCountTooLarge + std::to_string(count));
  }
  AppendBigEndian(out, count, 2);
}

// Each element is written in its own full form, so strings in a list carry their own counts: {"a",
// "bc"} gives 00 02, 00 01 61, 00 02 62 63. An empty list is just 00 00, which PopArr reads back
// as no array.
template <class E, class Write>
std::vector<uint8_t> ArrayBytes(const std::vector<E>& values, Write write) {
  std::vector<uint8_t> out;
  AppendCount(out, values.size());
  for (const auto& value : values) {
    std::vector<uint8_t> bytes = write(value);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

}  // namespace

// An index outside the buffer is accepted here and fails at the first read.
BytesConverter::BytesConverter(std::span<const uint8_t> _arr, int _index) : byteArr(_arr), startIndex(_index) {}

void BytesConverter::Judge() const {
  if (startIndex < 0 || static_cast<std::size_t>(startIndex) >= byteArr.size()) {
    throw InvalidOperationError(kBytesNotEnough);
  }
}

void BytesConverter::Need(std::size_t width) const {
  // The subtraction is unsigned and would wrap if startIndex were past the end, so callers run
  // Judge or a successful read first.
  if (byteArr.size() - static_cast<std::size_t>(startIndex) < width) {
    throw ArgumentError(kValueCutShort + std::to_string(startIndex));
  }
}

uint64_t BytesConverter::PopBigEndian(std::size_t width) {
  // Judge comes first so that an exhausted buffer and a cut value fail differently: with 0 bytes
  // left an int throws InvalidOperationError, with 3 left ArgumentError. Either way startIndex has
  // not moved.
  Judge();
  Need(width);
  uint64_t bits = 0;
  for (std::size_t i = 0; i < width; ++i) bits = (bits << 8) | byteArr[static_cast<std::size_t>(startIndex) + i];
  startIndex += static_cast<int>(width);
  return bits;
}

int32_t BytesConverter::PopInt() { return static_cast<int32_t>(static_cast<uint32_t>(PopBigEndian(4))); }
int16_t BytesConverter::PopShort() { return static_cast<int16_t>(static_cast<uint16_t>(PopBigEndian(2))); }
int64_t BytesConverter::PopLong() { return static_cast<int64_t>(PopBigEndian(8)); }
float BytesConverter::PopFloat() { return BitCast<float>(static_cast<uint32_t>(PopBigEndian(4))); }
double BytesConverter::PopDouble() { return BitCast<double>(PopBigEndian(8)); }
uint8_t BytesConverter::PopByte() { return static_cast<uint8_t>(PopBigEndian(1)); }
bool BytesConverter::PopBoolean() { return PopBigEndian(1) != 0; }

std::string BytesConverter::PopString() {
  int16_t count = PopShort();
  // The two count bytes stay consumed, so the next read starts right after them.
  if (count <= 0) return {};
  // The count check is the only one: a string that starts exactly at the end
  // is a partly present value, not a missing one.
  Need(static_cast<std::size_t>(count));
  auto bytes = byteArr.subspan(static_cast<std::size_t>(startIndex), static_cast<std::size_t>(count));
  // Moves by the stored byte count, not by the length of the returned text, which replacement
  // characters can change.
  startIndex += count;
  return engine::ValidUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Elements are read one by one through `read`, so a failure midway throws away the values but
// leaves startIndex after the last element read.
template <class E, class Read>
std::optional<std::vector<E>> BytesConverter::PopArr(Read read) {
  int16_t count = PopShort();
  if (count <= 0) return std::nullopt;
  std::vector<E> values;
  values.reserve(static_cast<std::size_t>(count));
  for (int16_t i = 0; i < count; ++i) values.push_back(read());
  return values;
}

std::optional<std::vector<int32_t>> BytesConverter::PopIntArr() { return PopArr<int32_t>([this] { return PopInt(); }); }
std::optional<std::vector<int16_t>> BytesConverter::PopShortArr() { return PopArr<int16_t>([this] { return PopShort(); }); }
std::optional<std::vector<float>> BytesConverter::PopFloatArr() { return PopArr<float>([this] { return PopFloat(); }); }
std::optional<std::vector<double>> BytesConverter::PopDoubleArr() { return PopArr<double>([this] { return PopDouble(); }); }
std::optional<std::vector<std::string>> BytesConverter::PopStringArr() {
  return PopArr<std::string>([this] { return PopString(); });
}
std::optional<std::vector<uint8_t>> BytesConverter::PopByteArr() { return PopArr<uint8_t>([this] { return PopByte(); }); }
std::optional<std::vector<bool>> BytesConverter::PopBooleanArr() {
  // Only the count goes through Judge: an element past the end is a partly
  // present array, so it fails as an argument error, not as "no byte left".
  return PopArr<bool>([this] {
    Need(1);
    return byteArr[static_cast<std::size_t>(startIndex++)] != 0;
  });
}

std::vector<uint8_t> BytesConverter::GetBytes(int32_t value) { return BigEndian(static_cast<uint32_t>(value), 4); }
std::vector<uint8_t> BytesConverter::GetBytes(int16_t value) { return BigEndian(static_cast<uint16_t>(value), 2); }
std::vector<uint8_t> BytesConverter::GeyBytes(int64_t value) { return BigEndian(static_cast<uint64_t>(value), 8); }
std::vector<uint8_t> BytesConverter::GetBytes(float value) { return BigEndian(BitCast<uint32_t>(value), 4); }
std::vector<uint8_t> BytesConverter::GetBytes(double value) { return BigEndian(BitCast<uint64_t>(value), 8); }
std::vector<uint8_t> BytesConverter::GetBytes(bool value) { return {static_cast<uint8_t>(value ? 1 : 0)}; }

// The count is in bytes, not characters: "é" in UTF-8 gives 00 02 C3 A9.
std::vector<uint8_t> BytesConverter::GetBytes(std::string_view value) {
  std::vector<uint8_t> out;
  out.reserve(2 + value.size());
  AppendCount(out, value.size());
  out.insert(out.end(), value.begin(), value.end());
  return out;
}

std::vector<uint8_t> BytesConverter::GetBytes(const std::vector<int32_t>& value) {
  return ArrayBytes(value, [](int32_t v) { return GetBytes(v); });
}
std::vector<uint8_t> BytesConverter::GetBytes(const std::vector<int16_t>& value) {
  return ArrayBytes(value, [](int16_t v) { return GetBytes(v); });
}
std::vector<uint8_t> BytesConverter::GetBytes(const std::vector<int64_t>& value) {
  // GetBytes has no int64 overload, and calling it here would be ambiguous.
  return ArrayBytes(value, [](int64_t v) { return GeyBytes(v); });
}
std::vector<uint8_t> BytesConverter::GetBytes(const std::vector<float>& value) {
  return ArrayBytes(value, [](float v) { return GetBytes(v); });
}
std::vector<uint8_t> BytesConverter::GetBytes(const std::vector<double>& value) {
  return ArrayBytes(value, [](double v) { return GetBytes(v); });
}
std::vector<uint8_t> BytesConverter::GetBytes(const std::vector<bool>& value) {
  return ArrayBytes(value, [](bool v) { return GetBytes(v); });
}
std::vector<uint8_t> BytesConverter::GetBytes(const std::vector<std::string>& value) {
  return ArrayBytes(value, [](const std::string& v) { return GetBytes(v); });
}
// Copies the block directly; GetBytes on a single uint8_t would promote it to int and write four
// bytes.
std::vector<uint8_t> BytesConverter::GetBytes(const std::vector<uint8_t>& value) {
  std::vector<uint8_t> out;
  AppendCount(out, value.size());
  out.insert(out.end(), value.begin(), value.end());
  return out;
}
