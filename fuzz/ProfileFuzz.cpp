// The profile decoder: Base64, DES, JSON, UserData. The first byte picks the
// layer: 0 feeds the bytes as stored text; otherwise they are the JSON, which is
// encrypted first so the fuzzer reaches the record reader directly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/profile/JsonDataTool.h"
#include "data/profile/UserData.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetConsoleEnabled(false);
  const char* settings = std::getenv("PULSETRACK_SETTINGS");
  if (settings != nullptr) engine::Settings::Get().Load(settings, {}, {});
  if (engine::Settings::Get().String("profileKey").size() != 8) engine::Settings::Get().Set("profileKey", "fuzzkey1");
  if (engine::Settings::Get().String("profileIv").size() != 8) engine::Settings::Get().Set("profileIv", "fuzziv01");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  UserData profile;
  try {
    std::string stored = data[0] == 0 ? input : ProfileCipher::Encrypt(input);
    profile = JsonDataTool::FromStoredText<UserData>(stored);
  } catch (const ProfileCipherError&) {
    return 0;
  } catch (const ProfileFormatError&) {
    return 0;
  }
  // What was read stores and reads back; a profile that could not be read
  // again after its next save would be lost.
  UserData again = JsonDataTool::FromStoredText<UserData>(JsonDataTool::ToStoredText(profile));
  if (again.shopArr.size() != UserData::kShopSlots) std::abort();
  if (RecordToJson(again) != RecordToJson(profile)) std::abort();
  return 0;
}
