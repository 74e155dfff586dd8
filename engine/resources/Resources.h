#pragma once
// The resource root: authored objects and assets loaded by path without an
// extension ("Prefabs/Stars/D_Star_001"). Prefabs are JSON files "<path>.prefab",
// scenes "<path>.scene", text assets "<path>.txt" / ".bytes" / ".csv" / ".json".
// The file formats are written down in docs/content.md.
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

class Services;

class Resources {
public:
  static Resources& Get();

  /// The folder resource paths are relative to.
  void SetRoot(const std::filesystem::path& root);
  const std::filesystem::path& Root() const { return root_; }

  /// The file of `path` with the first extension that exists, or nothing.
  std::optional<std::filesystem::path> Locate(const std::string& path, std::initializer_list<const char*> extensions) const;
  /// The parsed prefab at `path` (cached), or nullptr when there is none or it
  /// is not valid JSON (logged).
  const nlohmann::json* Prefab(const std::string& path);
  /// A text asset's bytes, or nothing.
  std::optional<std::string> Text(const std::string& path) const;
  /// Resource paths of every prefab directly in `folder` (sorted).
  std::vector<std::string> PrefabsIn(const std::string& folder) const;

  /// A new copy of the prefab at `path`, named after it plus "(Clone)", under
  /// `parent` (or a root of the active scene); nullptr when there is no prefab.
  /// After a first copy built without an error, the prefab is kept built as a
  /// prototype that later copies are cloned from (and that keeps its assets
  /// loaded); a prefab whose copy logs an error, or that holds a component
  /// that cannot be copied, is built from its description every time, so each
  /// copy reports its own faults.
  Node* Instantiate(const std::string& path, Node* parent = nullptr);
  /// Builds a node tree from a prefab entry; Awake runs when the whole tree exists.
  Node* Build(const nlohmann::json& entry, Node* parent);
  /// Replaces the loaded scenes (all but the keep-alive one) with the scene at
  /// `path`; false (logged) when there is no such scene.
  bool LoadScene(const std::string& path);

  void ClearCache() {
    prefabs_.clear();
    prototypes_.clear();
  }

  // --- unloading ----------------------------------------------------------
  // Modules that keep loaded assets by name (materials, sprite atlases, fonts)
  // add a sweep for their cache. Prefab descriptions are kept: they are small
  // and handed out as plain pointers that stay valid for the process.

  /// Adds `sweep`, which lets go of the cached assets nothing else holds any
  /// more and returns how many it let go of.
  void AddUnusedSweep(std::function<std::size_t()> sweep);
  /// Asks for the assets nothing references to be unloaded at the end of this
  /// frame, after the objects destroyed during it are freed (their references
  /// go with them).
  void UnloadUnusedAssets() { unloadPending_ = true; }
  /// The frame loop's step: runs an unload asked for this frame; returns how
  /// many assets were let go of.
  std::size_t RunPendingUnload();
  /// Unloads at once what nothing references now; returns how many assets
  /// were let go of. Objects destroyed this frame still hold theirs.
  std::size_t UnloadUnusedNow();

private:
  // Owned by the app's services, which build and tear it down in their order.
  friend class Services;
  Resources() = default;
  /// The holder of the prefab's tree built as a prototype, or nullptr when
  /// it logged an error or holds a component that cannot be copied.
  std::unique_ptr<Node> BuildPrototype(const std::string& path, const nlohmann::json& prefab);
  Node* BuildTree(const nlohmann::json& entry, Node* parent, int depth);
  /// Build() of an entry whose numbers were already checked.
  Node* Construct(const nlohmann::json& entry, Node* parent);

  std::filesystem::path root_;
  std::map<std::string, std::optional<nlohmann::json>> prefabs_;
  /// Built prefabs, each the one child of an inactive holder node that
  /// belongs to no scene, so they are never awoken, updated, drawn or found.
  /// An empty holder: the prefab is built every time.
  std::map<std::string, std::unique_ptr<Node>> prototypes_;
  /// The prefabs being built right now, outermost first: a reference to one of
  /// them is a cycle.
  std::vector<std::string> building_;
  bool unloadPending_ = false;
};

/// Erases the entries of `cache` (a map of names to shared pointers) whose
/// asset only the cache holds; `held(asset)` may add other signs of use.
/// Entries for missing assets (empty pointers) stay. Returns how many were erased.
template <class Map, class Held>
std::size_t EraseUnheld(Map& cache, Held held) {
  std::size_t erased = 0;
  for (auto it = cache.begin(); it != cache.end();) {
    if (it->second && it->second.use_count() == 1 && !held(*it->second)) {
      it = cache.erase(it);
      ++erased;
    } else {
      ++it;
    }
  }
  return erased;
}

template <class Map>
std::size_t EraseUnheld(Map& cache) {
  return EraseUnheld(cache, [](const auto&) { return false; });
}

/// A copy of `original` and everything below it, named after it plus "(Clone)",
/// under `parent` (or a root of the active scene). Components are copied with
/// their Clone(); one that cannot be copied is left out and logged.
Node* Instantiate(const Node& original, Node* parent = nullptr);

}  // namespace engine
