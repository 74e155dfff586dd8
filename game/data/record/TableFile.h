#pragma once
// A table file: an int16 record count, then per record its key (in the key
// field's encoding) followed by the record itself. No header or checksum; bytes
// after the last record are ignored.
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "data/record/ByteSerialize.h"
#include "data/record/OrderedMap.h"
#include "data/record/RecordErrors.h"

template <class T>
using TableMap = OrderedMap<KeyType<T>, T>;

namespace table_detail {
template <class K>
K ReadKey(BytesConverter& in) {
  if constexpr (std::is_same_v<K, int32_t>) return in.PopInt();
  else if constexpr (std::is_same_v<K, std::string>) return in.PopString();
  else if constexpr (std::is_same_v<K, uint8_t>) return in.PopByte();
  else static_assert(std::is_same_v<K, int32_t>, "a table key is an int32, a string or a byte");
}
}  // namespace table_detail

inline constexpr const char* kNegativeCount = "the table's record count is negative: ";

/// Decodes a whole table file. A repeated key replaces the earlier record in its
/// earlier position. Throws the record reader's errors on a short file, and an
/// ArgumentError on a negative record count (no table is written so).
template <class T>
TableMap<T> ReadTable(std::span<const uint8_t> bytes) {
  BytesConverter in(bytes, 0);
  TableMap<T> table;
  int16_t count = in.PopShort();
  if (count < 0) throw ArgumentError(kNegativeCount + std::to_string(count));
  for (int16_t i = 0; i < count; ++i) {
    KeyType<T> key = table_detail::ReadKey<KeyType<T>>(in);
    table.InsertOrAssign(key, ByteSerialize::DeserializationBytes<T>(in));
  }
  return table;
}

inline constexpr const char* kTooManyRows = "a table holds at most 32767 records, got ";

/// Encodes `rows` as a table file, each keyed by its own key field.
template <class T>
std::vector<uint8_t> WriteTable(const std::vector<T>& rows) {
  if (rows.size() > static_cast<std::size_t>(std::numeric_limits<int16_t>::max())) {
    throw ArgumentError(kTooManyRows + std::to_string(rows.size()));
  }
  std::vector<uint8_t> out = BytesConverter::GetBytes(static_cast<int16_t>(rows.size()));
  for (const T& row : rows) {
    std::vector<uint8_t> key;
    if constexpr (std::is_same_v<KeyType<T>, uint8_t>) {
      key = {KeyOf(row)};
    } else {
      key = BytesConverter::GetBytes(KeyOf(row));
    }
    std::vector<uint8_t> record = ByteSerialize::SerializeObject(row);
    out.insert(out.end(), key.begin(), key.end());
    out.insert(out.end(), record.begin(), record.end());
  }
  return out;
}
