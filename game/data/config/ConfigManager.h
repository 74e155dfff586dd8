#pragma once
// Loads a config table file per record type, decodes it into a key → record
// map (in file order) and hands the map to whoever registered for that type.
#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <type_traits>
#include <vector>

#include "core/AppConstant.h"
#include "core/Singleton.h"
#include "data/download/AssetBundleManager.h"
#include "data/download/TipNotice.h"
#include "data/record/BaseConfigure.h"
#include "data/record/TableFile.h"
#include "engine/core/Log.h"

class ConfigManager : public Singleton<ConfigManager> {
public:
  static constexpr const char* kNotConfigure = "the class is not base Configure";
  static constexpr const char* kFileNull = "the file is null";
  static constexpr const char* kTablePath = "{0}Configs/{1}.bytes";
  static constexpr const char* kTableBroken = "the table file is damaged: ";

  template <class T>
  using TableCallBack = std::function<void(const TableMap<T>&)>;

  /// Calls `callBack` with T's table: at once when it is loaded, else once
  /// its file has arrived. A failed load shows its text on the tip screen.
  template <class T>
  void RegisterConfigCallBack(TableCallBack<T> callBack = {});

  /// T's table, or nullptr while it has not arrived.
  template <class T>
  const TableMap<T>* GetTable() const {
    auto it = configDic.find(std::type_index(typeid(T)));
    return it == configDic.end() ? nullptr : static_cast<const TableMap<T>*>(it->second.get());
  }

  /// The address of a sheet's table file.
  static std::string TableAddress(const std::string& sheet);

  void Dispose() override { configDic.clear(); }

protected:
  void Init() override {
    Singleton::Init();
    configDic.clear();
  }

private:
  friend class Singleton<ConfigManager>;
  ConfigManager() = default;

  template <class T>
  void OnTableBytes(const std::any& content, const TableCallBack<T>& callBack);

  std::map<std::type_index, std::shared_ptr<void>> configDic;
};

template <class T>
void ConfigManager::RegisterConfigCallBack(TableCallBack<T> callBack) {
  if constexpr (!std::is_base_of_v<BaseConfigure, T>) {
    engine::Log::Error(kNotConfigure + std::string(typeid(T).name()));
  } else {
    if (const TableMap<T>* table = GetTable<T>()) {
      if (callBack) callBack(*table);
      return;
    }
    AssetBundleManager::Instance().DownLoadAsset(
        TableAddress(T::excelInfo.Sheet), ContentType::Bytes,
        ObjectCallBack([this, callBack](std::any content) { OnTableBytes<T>(content, callBack); }), FloatCallBack(),
        StringCallBack([](std::string text) { ShowTipMessage(text); }));
  }
}

template <class T>
void ConfigManager::OnTableBytes(const std::any& content, const TableCallBack<T>& callBack) {
  const auto* bytes = std::any_cast<std::vector<std::uint8_t>>(&content);
  if (bytes == nullptr || bytes->empty()) {
    // Nothing is stored and the callback is not called: the table stays absent.
    // The file's address follows the type, so a player can tell which file it is.
    engine::Log::Error(kFileNull + std::string(T::kTypeName) + ": " + TableAddress(T::excelInfo.Sheet));
    return;
  }
  std::shared_ptr<TableMap<T>> table;
  try {
    table = std::make_shared<TableMap<T>>(ReadTable<T>(*bytes));
  } catch (const std::exception& e) {
    // A damaged table file is reported with its name and the table stays absent; the game goes on.
    engine::Log::Error(kTableBroken + TableAddress(T::excelInfo.Sheet) + ": " + e.what());
    return;
  }
  configDic[std::type_index(typeid(T))] = table;
  if (callBack) callBack(*table);
}
