/*
 * Answers queries for screen size, version and storage folders. The screen values come from one
 * shared snapshot, while the paths are put together from AppFolders on each call.
 */
#include "core/AppConstant.h"

#include <filesystem>
#include <system_error>

#include "engine/core/AppFolders.h"
#include "engine/core/Screen.h"

namespace {
struct ScreenAtFirstTouch {
  int width = engine::Screen::Width();
  int height = engine::Screen::Height();
  std::string version = engine::Screen::Version();
};
// The static is built on the first call of any of the three getters, so a later change of screen
// size is not seen.
const ScreenAtFirstTouch& FirstTouch() {
  static const ScreenAtFirstTouch values;
  return values;
}
}  // namespace

int AppConstant::ScreenWidth() { return FirstTouch().width; }
int AppConstant::ScreenHeight() { return FirstTouch().height; }
const std::string& AppConstant::Version() { return FirstTouch().version; }

// Takes the folder as AppFolders holds it, so unlike WritableFolder() a relative one stays
// relative.
std::string AppConstant::JsonDataPath() { return engine::AppFolders::Get().writableData.string() + "/json/"; }

std::string AppConstant::GetStreamingAsset() { return engine::AppFolders::Get().packagedData.string(); }
std::string AppConstant::WritableFolder() {
  const std::filesystem::path& folder = engine::AppFolders::Get().writableData;
  // With an error code, absolute() reports failure instead of throwing, and the folder is then
  // used as given.
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
  std::string text = (ec ? folder : absolute.lexically_normal()).string();
  // Callers append "/..." themselves ("--data-dir ." normalises to "<cwd>/").
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string AppConstant::GetPersistentDataPath() { return "file://" + WritableFolder(); }
std::string AppConstant::GetDataPath() { return "file://" + engine::AppFolders::Get().installData.string(); }
