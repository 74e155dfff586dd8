#include "core/AppConstant.h"

#include "engine/core/AppFolders.h"
#include "engine/core/Screen.h"

namespace {
struct ScreenAtFirstTouch {
  int width = engine::Screen::Width();
  int height = engine::Screen::Height();
  std::string version = engine::Screen::Version();
};
const ScreenAtFirstTouch& FirstTouch() {
  static const ScreenAtFirstTouch values;
  return values;
}
}  // namespace

int AppConstant::ScreenWidth() { return FirstTouch().width; }
int AppConstant::ScreenHeight() { return FirstTouch().height; }
const std::string& AppConstant::Version() { return FirstTouch().version; }

std::string AppConstant::JsonDataPath() { return engine::AppFolders::Get().writableData.string() + "/json/"; }

std::string AppConstant::GetStreamingAsset() { return engine::AppFolders::Get().packagedData.string(); }
std::string AppConstant::GetPersistentDataPath() {
  return "file://" + engine::AppFolders::Get().writableData.string();
}
std::string AppConstant::GetDataPath() { return "file://" + engine::AppFolders::Get().installData.string(); }
