// The prefab, layout and scene reader: any bytes, read as a prefab (layouts
// are prefabs) and as a scene, give a node tree or a logged error, never a
// crash, and the tree they give can be copied and destroyed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"

namespace {

// The resource root the inputs are written to, removed when the run ends.
struct Folder {
  std::filesystem::path path;
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const std::filesystem::path& Root() {
  static const Folder root{std::filesystem::temp_directory_path() /
                           ("pulsetrack-prefab-fuzz-" + std::to_string(::getpid()))};
  static const bool ready = [] {
    std::filesystem::create_directories(root.path);
    engine::Log::SetConsoleEnabled(false);
    engine::RegisterEngineComponents();
    engine::Resources::Get().SetRoot(root.path);
    return true;
  }();
  (void)ready;
  return root.path;
}

void Write(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& root = Root();
  engine::Resources& resources = engine::Resources::Get();
  engine::World& world = engine::World::Get();
  resources.ClearCache();

  Write(root / "Fuzz.prefab", data, size);
  if (engine::Node* node = resources.Instantiate("Fuzz")) {
    if (engine::Node* copy = engine::Instantiate(*node)) world.Destroy(copy);
    world.Destroy(node);
  }
  Write(root / "Fuzz.scene", data, size);
  resources.LoadScene("Fuzz");
  world.FreeDestroyed();
  return 0;
}
