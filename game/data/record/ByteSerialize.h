#pragma once
// Reads or writes one whole record by walking its declared fields in order.
// Field types without an encoding (int64, enumerations, nested records, lists)
// are skipped both ways: nothing is read or written and the field keeps its
// default. Every array type the reader knows is also written, so any record
// this writer produces reads back field for field.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "data/record/BytesConverter.h"
#include "data/record/RecordFields.h"

namespace byte_serialize_detail {

template <class M>
constexpr bool kScalar = std::is_same_v<M, int32_t> || std::is_same_v<M, int16_t> || std::is_same_v<M, float> ||
                         std::is_same_v<M, double> || std::is_same_v<M, bool> || std::is_same_v<M, uint8_t> ||
                         std::is_same_v<M, std::string>;

template <class M>
constexpr bool kEncoded = [] {
  if constexpr (kScalar<M>) {
    return true;
  } else if constexpr (IsRecordArray<M>::value) {
    using E = typename IsRecordArray<M>::Element;
    return std::is_same_v<E, int32_t> || std::is_same_v<E, int16_t> || std::is_same_v<E, float> ||
           std::is_same_v<E, double> || std::is_same_v<E, bool> || std::is_same_v<E, uint8_t> ||
           std::is_same_v<E, std::string>;
  } else {
    return false;
  }
}();

template <class M>
void Read(BytesConverter& in, M& value) {
  if constexpr (std::is_same_v<M, int32_t>) value = in.PopInt();
  else if constexpr (std::is_same_v<M, std::string>) value = in.PopString();
  else if constexpr (std::is_same_v<M, bool>) value = in.PopBoolean();
  else if constexpr (std::is_same_v<M, float>) value = in.PopFloat();
  else if constexpr (std::is_same_v<M, double>) value = in.PopDouble();
  else if constexpr (std::is_same_v<M, int16_t>) value = in.PopShort();
  else if constexpr (std::is_same_v<M, uint8_t>) value = in.PopByte();
  else if constexpr (std::is_same_v<M, RecordArray<int32_t>>) value = in.PopIntArr();
  else if constexpr (std::is_same_v<M, RecordArray<std::string>>) value = in.PopStringArr();
  else if constexpr (std::is_same_v<M, RecordArray<float>>) value = in.PopFloatArr();
  else if constexpr (std::is_same_v<M, RecordArray<double>>) value = in.PopDoubleArr();
  else if constexpr (std::is_same_v<M, RecordArray<uint8_t>>) value = in.PopByteArr();
  else if constexpr (std::is_same_v<M, RecordArray<bool>>) value = in.PopBooleanArr();
  else if constexpr (std::is_same_v<M, RecordArray<int16_t>>) value = in.PopShortArr();
}

inline constexpr const char* kNullField = "a record field has no value to write: ";

template <class M>
void Write(std::vector<uint8_t>& out, const M& value, const char* name) {
  std::vector<uint8_t> bytes;
  if constexpr (std::is_same_v<M, uint8_t>) {
    bytes = {value};
  } else if constexpr (IsRecordArray<M>::value) {
    if (!value) throw ArgumentNullError(std::string(kNullField) + name);
    bytes = BytesConverter::GetBytes(*value);
  } else if constexpr (kScalar<M>) {
    bytes = BytesConverter::GetBytes(value);
  }
  out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace byte_serialize_detail

class ByteSerialize {
public:
  /// The bytes of every encoded field of `obj` in field order (no key, no count).
  /// Throws ArgumentNullError for an absent array, ArgumentError for a string or
  /// array past 32767.
  template <class T>
  static std::vector<uint8_t> SerializeObject(const T& obj) {
    std::vector<uint8_t> out;
    ForEachField<T>([&](const auto& field) {
      using M = typename std::remove_cvref_t<decltype(field)>::Member;
      if constexpr (byte_serialize_detail::kEncoded<M>) byte_serialize_detail::Write(out, field.Of(obj), field.name);
    });
    return out;
  }

  /// Reads one T from the converter's position and leaves the position after it.
  /// Throws InvalidOperationError ("字节数组不足") or ArgumentError on short input.
  template <class T>
  static T DeserializationBytes(BytesConverter& bytesConverter) {
    T record{};
    ForEachField<T>([&](const auto& field) {
      using M = typename std::remove_cvref_t<decltype(field)>::Member;
      if constexpr (byte_serialize_detail::kEncoded<M>) byte_serialize_detail::Read(bytesConverter, field.Of(record));
    });
    return record;
  }
};
