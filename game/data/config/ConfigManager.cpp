/*
 * Puts the asset folder and sheet name into the path pattern: sheet "Song" ends in
 * "Configs/Song.bytes".
 */
#include "data/config/ConfigManager.h"

std::string ConfigManager::TableAddress(const std::string& sheet) {
  std::string address = kTablePath;
  address.replace(address.find("{0}"), 3, AppConstant::StreamingAsset());
  address.replace(address.find("{1}"), 3, sheet);
  return address;
}
