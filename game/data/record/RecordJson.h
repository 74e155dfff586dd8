#pragma once
// A declared record as a JSON object with one key per field, in field order.
// Reading is strict about types (an int field takes only a JSON integer that
// fits) and lenient about absence (a missing key keeps the field's value).
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "data/record/RecordFields.h"
#include "engine/core/FloatChars.h"

/// A JSON value that does not fit the record field it is read into.
class RecordJsonError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

template <class T>
nlohmann::ordered_json RecordToJson(const T& record);
template <class T>
void RecordFromJson(const nlohmann::ordered_json& json, T& record);

namespace record_json_detail {

inline constexpr const char* kWrongType = "the JSON value does not fit the field ";

template <class M>
nlohmann::ordered_json ValueToJson(const M& value) {
  if constexpr (DeclaredRecord<M>) {
    return RecordToJson(value);
  } else if constexpr (IsRecordArray<M>::value) {
    return value ? ValueToJson(*value) : nlohmann::ordered_json(nullptr);
  } else if constexpr (IsList<M>::value) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& element : value) out.push_back(ValueToJson<typename IsList<M>::Element>(element));
    return out;
  } else if constexpr (std::is_same_v<M, float>) {
    // Through the shortest text that reads back as the same float, so 0.1f
    // prints as 0.1 rather than as its double widening.
    char text[32];
    auto end = engine::ToChars(text, text + sizeof text, value).ptr;
    return nlohmann::ordered_json(std::strtod(std::string(text, end).c_str(), nullptr));
  } else {
    return nlohmann::ordered_json(value);
  }
}

template <class M>
void ValueFromJson(const nlohmann::ordered_json& json, M& value, const std::string& where) {
  auto fail = [&] { throw RecordJsonError(kWrongType + where); };
  if constexpr (DeclaredRecord<M>) {
    if (!json.is_object()) fail();
    RecordFromJson(json, value);
  } else if constexpr (IsRecordArray<M>::value) {
    if (json.is_null()) {
      value.reset();
    } else {
      value.emplace();
      ValueFromJson(json, *value, where);
    }
  } else if constexpr (IsList<M>::value) {
    if (!json.is_array()) fail();
    M out;
    out.reserve(json.size());
    for (const auto& element : json) {
      typename IsList<M>::Element item{};
      ValueFromJson(element, item, where);
      out.push_back(std::move(item));
    }
    value = std::move(out);
  } else if constexpr (std::is_same_v<M, bool>) {
    if (!json.is_boolean()) fail();
    value = json.get<bool>();
  } else if constexpr (std::is_integral_v<M>) {
    if (json.is_number_unsigned()) {
      auto v = json.get<uint64_t>();
      if (v > static_cast<uint64_t>(std::numeric_limits<M>::max())) fail();
      value = static_cast<M>(v);
    } else if (json.is_number_integer()) {
      auto v = json.get<int64_t>();
      if (v < static_cast<int64_t>(std::numeric_limits<M>::min()) ||
          v > static_cast<int64_t>(std::numeric_limits<M>::max())) {
        fail();
      }
      value = static_cast<M>(v);
    } else {
      fail();
    }
  } else if constexpr (std::is_floating_point_v<M>) {
    if (!json.is_number()) fail();
    // A number past the field's range would read as infinity, which the JSON
    // writer stores as null: the next read of that profile would then fail.
    double v = json.get<double>();
    if (v > static_cast<double>(std::numeric_limits<M>::max()) ||
        v < -static_cast<double>(std::numeric_limits<M>::max())) {
      fail();
    }
    value = static_cast<M>(v);
  } else if constexpr (std::is_same_v<M, std::string>) {
    if (!json.is_string()) fail();
    value = json.get<std::string>();
  } else {
    static_assert(std::is_same_v<M, std::string>, "no JSON form for this field type");
  }
}

}  // namespace record_json_detail

/// `record` as an object whose keys are its field names in field order.
template <class T>
nlohmann::ordered_json RecordToJson(const T& record) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  ForEachField<T>([&](const auto& field) { out[field.name] = record_json_detail::ValueToJson(field.Of(record)); });
  return out;
}

/// Stores every field present in `json` into `record`; throws RecordJsonError
/// when `json` is not an object or a value has the wrong type.
template <class T>
void RecordFromJson(const nlohmann::ordered_json& json, T& record) {
  if (!json.is_object()) throw RecordJsonError(std::string(record_json_detail::kWrongType) + T::kTypeName);
  ForEachField<T>([&](const auto& field) {
    auto it = json.find(field.name);
    if (it != json.end()) {
      record_json_detail::ValueFromJson(*it, field.Of(record), std::string(T::kTypeName) + "." + field.name);
    }
  });
}
