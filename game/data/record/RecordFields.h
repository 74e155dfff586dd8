#pragma once
// How a record type declares itself, once: its fields in order (name, member,
// key mark, the workbook's array size), its sheet and workbook. The binary
// codec, both CSV readers, the profile's JSON and the table tool all walk this
// one list, so the order of fields is written in a single place.
//
//   struct ColorConfig : BaseConfigure {
//     int id = 0;
//     std::string color;
//     static constexpr const char* kTypeName = "ColorConfig";
//     static constexpr ExcelInfo excelInfo{"color", "Config.xlsx"};
//     static constexpr auto Fields() { return std::tuple{KeyColumn("id", &ColorConfig::id), Column("color", &ColorConfig::color)}; }
//   };
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

/// The sheet (also the table file's name) and the workbook that holds it.
struct ExcelInfo {
  const char* Sheet;
  const char* WorkBook;
};

/// A nullable array field: an array count of 0 or less reads as no array.
template <class E>
using RecordArray = std::optional<std::vector<E>>;

/// One field of record type C with member type M. `IsKey` marks the key field
/// (the first one marked is the key); `ArraySize` is the number of workbook
/// columns an array field spans (0 for a plain field).
template <class C, class M, bool IsKey>
struct Field {
  using Owner = C;
  using Member = M;
  static constexpr bool kIsKey = IsKey;
  const char* name;
  M C::*member;
  int ArraySize = 0;

  M& Of(C& record) const { return record.*member; }
  const M& Of(const C& record) const { return record.*member; }
};

template <class C, class M>
constexpr Field<C, M, false> Column(const char* name, M C::*member) {
  return {name, member, 0};
}

template <class C, class M>
constexpr Field<C, M, true> KeyColumn(const char* name, M C::*member) {
  return {name, member, 0};
}

template <class C, class E>
constexpr Field<C, RecordArray<E>, false> ArrayColumn(const char* name, RecordArray<E> C::*member, int size) {
  return {name, member, size};
}

/// Calls `visit(field)` for every field of T in field order.
template <class T, class Visit>
constexpr void ForEachField(Visit&& visit) {
  std::apply([&](const auto&... field) { (visit(field), ...); }, T::Fields());
}

template <class T>
constexpr std::size_t FieldCount() {
  return std::tuple_size_v<decltype(T::Fields())>;
}

// --- type classification shared by the codecs

template <class M>
struct IsRecordArray : std::false_type {};
template <class E>
struct IsRecordArray<std::optional<std::vector<E>>> : std::true_type {
  using Element = E;
};

template <class M>
struct IsList : std::false_type {};
template <class E>
struct IsList<std::vector<E>> : std::true_type {
  using Element = E;
};

/// Whether M is itself a declared record (has a field list).
template <class M>
concept DeclaredRecord = requires { M::Fields(); };

namespace record_detail {
template <class Tuple, std::size_t I = 0>
constexpr std::size_t FirstKeyIndex() {
  if constexpr (I == std::tuple_size_v<Tuple>) {
    return I;
  } else if constexpr (std::remove_cvref_t<std::tuple_element_t<I, Tuple>>::kIsKey) {
    return I;
  } else {
    return FirstKeyIndex<Tuple, I + 1>();
  }
}
}  // namespace record_detail

/// Index of T's key field in field order.
template <class T>
constexpr std::size_t KeyFieldIndex() {
  constexpr std::size_t index = record_detail::FirstKeyIndex<decltype(T::Fields())>();
  static_assert(index < FieldCount<T>(), "a table record needs a key field");
  return index;
}

/// The type of T's key field.
template <class T>
using KeyType = typename std::remove_cvref_t<std::tuple_element_t<KeyFieldIndex<T>(), decltype(T::Fields())>>::Member;

/// T's key value.
template <class T>
KeyType<T> KeyOf(const T& record) {
  return std::get<KeyFieldIndex<T>()>(T::Fields()).Of(record);
}

/// The name a field's type goes by in messages ("Int32", "Single", "String[]").
template <class M>
constexpr const char* FieldTypeName() {
  if constexpr (std::is_same_v<M, int32_t>) return "Int32";
  else if constexpr (std::is_same_v<M, int16_t>) return "Int16";
  else if constexpr (std::is_same_v<M, int64_t>) return "Int64";
  else if constexpr (std::is_same_v<M, uint8_t>) return "Byte";
  else if constexpr (std::is_same_v<M, bool>) return "Boolean";
  else if constexpr (std::is_same_v<M, float>) return "Single";
  else if constexpr (std::is_same_v<M, double>) return "Double";
  else if constexpr (std::is_same_v<M, std::string>) return "String";
  else if constexpr (std::is_same_v<M, RecordArray<int32_t>>) return "Int32[]";
  else if constexpr (std::is_same_v<M, RecordArray<int16_t>>) return "Int16[]";
  else if constexpr (std::is_same_v<M, RecordArray<float>>) return "Single[]";
  else if constexpr (std::is_same_v<M, RecordArray<double>>) return "Double[]";
  else if constexpr (std::is_same_v<M, RecordArray<std::string>>) return "String[]";
  else if constexpr (std::is_same_v<M, RecordArray<uint8_t>>) return "Byte[]";
  else if constexpr (std::is_same_v<M, RecordArray<bool>>) return "Boolean[]";
  else if constexpr (IsList<M>::value) return "List";
  else return "Object";
}
