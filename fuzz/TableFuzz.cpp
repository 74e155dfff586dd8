// The table reader over any bytes: the first byte picks one of the six record
// types, the rest is the table file. Reading fails only with the reader's
// typed errors, and whatever it reads can be printed as JSON.
#include <cstddef>
#include <cstdint>
#include <span>

#include "data/record/RecordJson.h"
#include "data/record/TableFile.h"
#include "data/record/TableSheets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char* sheet = kSheetNames[data[0] % std::size(kSheetNames)];
  std::span<const uint8_t> bytes(data + 1, size - 1);
  VisitSheet(sheet, [&]<class T>(std::type_identity<T>) {
    try {
      TableMap<T> table = ReadTable<T>(bytes);
      for (const auto& entry : table) (void)RecordToJson(entry.second).dump();
    } catch (const InvalidOperationError&) {
    } catch (const ArgumentError&) {
    }
  });
  return 0;
}
