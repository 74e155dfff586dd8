#include "engine/resources/Resources.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/JsonNumbers.h"
#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/core/ServiceSlot.h"

namespace engine {
namespace {

constexpr const char* kPrefabNotJson = "the prefab is not valid json: ";
constexpr const char* kPrefabNoSuchFile = "the prefab does not exist: ";
constexpr const char* kUnknownComponent = "the component type is not registered: ";
constexpr const char* kSceneMissing = "the scene does not exist: ";
constexpr const char* kComponentNotCopied = "the component cannot be copied: ";
constexpr const char* kPrefabTooDeep = "the prefab nests too deep: ";
constexpr const char* kPrefabCycle = "the prefab includes itself: ";
constexpr const char* kResourceNotRead = "the resource file could not be read: ";
constexpr const char* kNumberOutOfRange = "the prefab holds a number out of range: ";
constexpr const char* kWrongType = "the prefab holds a value of the wrong type: ";

// The value at `key` of an authored entry, or `fallback` when it is absent;
// a value of another type is an error naming the key, and the fallback is used.
template <typename T>
T Read(const nlohmann::json& entry, const char* key, T fallback) {
  // Lets callers pass list elements unchecked: one that is not an object simply yields the
  // fallback.
  if (!entry.is_object()) return fallback;
  auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return fallback;
  try {
    return it->get<T>();
  } catch (const nlohmann::json::exception&) {
    Log::Error(std::string(kWrongType) + key);
    return fallback;
  }
}
// Prefabs, scenes and text assets are read whole; none is anywhere near this.
constexpr std::uintmax_t kMaxResourceBytes = 32 * 1024 * 1024;
constexpr const char* kCloneSuffix = "(Clone)";
// The root is depth 0, so an entry at depth 64 is still built and one at 65 is refused.
constexpr int kMaxDepth = 64;

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  FileRead read = ReadFileChecked(file, kMaxResourceBytes);
  if (read.Failed()) Log::Error(kResourceNotRead + file.string() + ": " + read.reason);
  if (!read.Ok()) return std::nullopt;
  return std::move(read.bytes);
}

// Numbers no component field can hold are logged and taken out before any component reads them.
void CheckNumbers(nlohmann::json& json, const std::string& path) {
  // The offending values are removed from the json itself, so later readers find them absent and
  // use their fallbacks.
  for (const std::string& pointer : RemoveNumbersOutOfRange(json)) Log::Error(kNumberOutOfRange + path + " at " + pointer);
}

std::string NormalPath(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

glm::vec3 ReadVec3(const nlohmann::json& entry, const char* key, glm::vec3 fallback) {
  auto it = entry.find(key);
  if (it == entry.end()) return fallback;
  // A single number fills all three axes: "scale": 2 reads as (2, 2, 2). Any other shape than this
  // or three numbers gives the fallback without a log line.
  if (it->is_number()) return glm::vec3(it->get<float>());
  if (it->is_array() && it->size() == 3 && (*it)[0].is_number() && (*it)[1].is_number() && (*it)[2].is_number()) {
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
  }
  return fallback;
}

// Accepts a layer as an integer, taken as it is, or as a name; an unknown name or another type
// falls back to the default layer.
int ReadLayer(const nlohmann::json& entry) {
  auto it = entry.find("layer");
  if (it == entry.end()) return layers::kDefault;
  if (it->is_number_integer()) return it->get<int>();
  if (it->is_string()) return LayerFromName(it->get<std::string>()).value_or(layers::kDefault);
  return layers::kDefault;
}

void CopyTree(const Node& from, Node& to) {
  to.Reserve(from.ChildCount(), from.Components().size());
  // Copies the node's own flag, not its state in the hierarchy, so a copy of an active node under
  // an inactive parent is itself active.
  to.SetActive(from.ActiveSelf());
  to.SetLayer(from.Layer());
  to.SetLocalPosition(from.LocalPosition());
  to.SetLocalRotation(from.LocalRotation());
  to.SetLocalScale(from.LocalScale());
  for (const auto& component : from.Components()) {
    if (component->IsDestroyed()) continue;
    std::unique_ptr<Component> copy = component->Clone();
    if (!copy) {
      Log::Error(kComponentNotCopied + component->TypeName());
      continue;
    }
    // Set here as well, so the flag carries over even when a component's Clone does not copy it.
    copy->SetEnabled(component->Enabled());
    to.AddComponent(std::move(copy));
  }
  // The children there are now: a copy made under its own original is not copied into itself.
  const std::size_t children = from.ChildCount();
  for (std::size_t i = 0; i < children; ++i) {
    const Node& child = *from.Child(i);
    if (child.IsDestroyed()) continue;
    CopyTree(child, *World::Get().CreateNode(child.Name(), &to));
  }
}

// Finds out by really cloning each component and discarding the result, since a null Clone is the
// only sign that a type cannot be copied. It stops at the first failure.
bool EveryComponentCopies(const Node& node) {
  for (const auto& component : node.Components()) {
    if (!component->Clone()) return false;
  }
  for (std::size_t i = 0; i < node.ChildCount(); ++i) {
    if (!EveryComponentCopies(*node.Child(i))) return false;
  }
  return true;
}

}  // namespace

Resources& Resources::Get() {
  if (auto* owner = ServiceSlot<Resources>::Attached()) return owner->Instance();
  // Never destroyed: the prototypes' components would otherwise be torn down
  // at exit after the registries they leave (renderers, cameras, canvases).
  static Resources* resources = new Resources();
  return *resources;
}

void Resources::SetRoot(const std::filesystem::path& root) {
  root_ = root;
  // The caches are keyed by path alone, so under a new root the same key could name a different
  // file.
  ClearCache();
}

std::optional<std::filesystem::path> Resources::Locate(const std::string& path,
                                                       std::initializer_list<const char*> extensions) const {
  // Resource paths stay inside the root.
  std::filesystem::path relative = std::filesystem::path(path).lexically_normal();
  // Normalising first folds inner steps: "a/../b" becomes "b" and is accepted, while "a/../../b"
  // becomes "../b" and is refused. The empty test must come first, because an empty path has no
  // first element to dereference.
  if (path.empty() || relative.is_absolute() || *relative.begin() == "..") return std::nullopt;
  std::error_code ec;
  for (const char* extension : extensions) {
    // The extension is appended to the text rather than replaced, so a name with a dot keeps it:
    // "a.b" becomes "a.b.prefab".
    std::filesystem::path file = root_ / (relative.string() + extension);
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  return std::nullopt;
}

const nlohmann::json* Resources::Prefab(const std::string& path) {
  if (auto it = prefabs_.find(path); it != prefabs_.end()) return it->second ? &*it->second : nullptr;
  std::optional<nlohmann::json> parsed;
  if (auto file = Locate(path, {".prefab"})) {
    if (auto text = ReadFile(*file)) {
      // With exceptions turned off, bad text comes back as a discarded value, which the next test
      // catches.
      nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
      if (json.is_discarded() || !json.is_object()) {
        Log::Error(kPrefabNotJson + path);
      } else {
        CheckNumbers(json, path);
        parsed = std::move(json);
      }
    }
  }
  // Failures are stored too, as an empty optional, so a missing or broken prefab is not read or
  // logged again until the cache is cleared. Map entries do not move when others are added, so the
  // returned pointer survives later loads.
  auto [it, inserted] = prefabs_.emplace(path, std::move(parsed));
  return it->second ? &*it->second : nullptr;
}

std::optional<std::string> Resources::Text(const std::string& path) const {
  // The order is the priority: if both "a.txt" and "a.json" exist, the first is read.
  auto file = Locate(path, {".txt", ".bytes", ".csv", ".json"});
  return file ? ReadFile(*file) : std::nullopt;
}

std::vector<std::string> Resources::PrefabsIn(const std::string& folder) const {
  std::vector<std::string> out;
  std::filesystem::path dir = root_ / std::filesystem::path(folder).lexically_normal();
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return out;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".prefab") {
      std::string stem = entry.path().stem().string();
      // The result is in the form Prefab and Instantiate accept: the folder as given, then the
      // file name without its extension.
      out.push_back(folder.empty() ? stem : folder + "/" + stem);
    }
  }
  // Directory iteration has no defined order, so sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

// Builds the tree under an inactive holder and never calls AwakePending, so its components stay
// dormant. The error count is compared before and after, which also catches faults that BuildTree
// logs and then carries on from, such as an unknown component type.
std::unique_ptr<Node> Resources::BuildPrototype(const std::string& path, const nlohmann::json& prefab) {
  auto holder = std::make_unique<Node>("Prototype");
  holder->SetActive(false);
  const int errors = Log::ErrorCount();
  World& world = World::Get();
  world.BeginConstruction();
  building_.push_back(NormalPath(path));
  Node* root = BuildTree(prefab, holder.get(), 0);
  building_.pop_back();
  world.EndConstruction();
  if (root == nullptr || Log::ErrorCount() != errors || !EveryComponentCopies(*root)) return nullptr;
  return holder;
}

Node* Resources::Instantiate(const std::string& path, Node* parent) {
  const nlohmann::json* prefab = Prefab(path);
  if (prefab == nullptr) {
    // Only a missing file is reported here; a file that exists but failed to read or parse was
    // logged when Prefab first tried it.
    if (!Locate(path, {".prefab"})) Log::Error(kPrefabNoSuchFile + path);
    return nullptr;
  }
  auto known = prototypes_.find(path);
  // The holder's only child is the prefab's root. The free function adds the clone suffix itself,
  // so both routes give the same name.
  if (known != prototypes_.end() && known->second) return engine::Instantiate(*known->second->Child(0), parent);
  const int errors = Log::ErrorCount();
  building_.push_back(NormalPath(path));
  Node* node = Construct(*prefab, parent);
  building_.pop_back();
  if (node != nullptr) node->SetName(node->Name() + kCloneSuffix);
  // The first copy built without a fault: later ones are cloned.
  if (known == prototypes_.end() && node != nullptr) {
    // A clean first copy leads to a second build for the prototype. The count also covers errors
    // logged while the copy awoke. A null entry is stored on failure, so the attempt is not
    // repeated and later calls keep building from the description.
    prototypes_.emplace(path, Log::ErrorCount() == errors ? BuildPrototype(path, *prefab) : nullptr);
  }
  return node;
}

Node* Resources::Build(const nlohmann::json& entry, Node* parent) {
  // An entry its caller read (a bundle's prefab) gets the check that files read here got when loaded.
  nlohmann::json checked = entry;
  CheckNumbers(checked, Read(entry, "name", std::string()));
  return Construct(checked, parent);
}

Node* Resources::Construct(const nlohmann::json& entry, Node* parent) {
  World& world = World::Get();
  world.BeginConstruction();
  Node* root = BuildTree(entry, parent, 0);
  world.EndConstruction();
  // Awake can run code that destroys the node, so the result is read back through a handle instead
  // of returning the raw pointer.
  Handle<Node> guard(root);
  if (root != nullptr) world.AwakePending(root);
  return guard.Get();
}

Node* Resources::BuildTree(const nlohmann::json& entry, Node* parent, int depth) {
  if (!entry.is_object()) return nullptr;
  auto ref = entry.find("prefab");
  const std::string reference = ref != entry.end() && ref->is_string() ? ref->get<std::string>() : std::string();
  if (depth > kMaxDepth) {
    // Named by the entry, else by the prefab it refers to, else by the prefab it is in.
    std::string name = Read(entry, "name", reference);
    if (name.empty() && !building_.empty()) name = building_.back();
    Log::Error(kPrefabTooDeep + name);
    return nullptr;
  }
  // A nested prefab: the referenced prefab's tree, with this entry's name and placement.
  const nlohmann::json* source = &entry;
  bool nested = false;
  if (!reference.empty()) {
    // Both sides are normalised, so "A/./B" and "A/B" count as the same prefab. Without this test
    // a prefab that refers to itself would recurse until the depth limit.
    if (std::find(building_.begin(), building_.end(), NormalPath(reference)) != building_.end()) {
      Log::Error(kPrefabCycle + reference);
      return nullptr;
    }
    source = Prefab(reference);
    if (source == nullptr) {
      Log::Error(kPrefabNoSuchFile + reference);
      return nullptr;
    }
    building_.push_back(NormalPath(reference));
    nested = true;
  }
  // Chooses per key: a value on the entry wins, otherwise the referenced prefab's is used. An
  // instance giving only "position" thus keeps the prefab's name, rotation and scale.
  auto pick = [&](const char* key) -> const nlohmann::json& { return entry.contains(key) ? entry : *source; };

  World& world = World::Get();
  Node* node = world.CreateNode(Read(pick("name"), "name", std::string("Node")), parent);
  node->SetActive(Read(pick("active"), "active", true));
  node->SetLayer(ReadLayer(pick("layer")));
  node->SetLocalPosition(ReadVec3(pick("position"), "position", glm::vec3(0.0f)));
  // Rotation is authored as Euler angles in degrees: [0, 180, 0] is a half turn about y.
  node->SetLocalRotation(glm::quat(glm::radians(ReadVec3(pick("rotation"), "rotation", glm::vec3(0.0f)))));
  node->SetLocalScale(ReadVec3(pick("scale"), "scale", glm::vec3(1.0f)));

  auto addComponents = [&](const nlohmann::json& from) {
    auto list = from.find("components");
    if (list == from.end() || !list->is_array()) return;
    for (const nlohmann::json& componentEntry : *list) {
      std::string type = Read(componentEntry, "type", std::string());
      std::unique_ptr<Component> component = ComponentRegistry::Get().Create(type);
      if (!component) {
        Log::Error(kUnknownComponent + type);
        continue;
      }
      try {
        // A component whose reading throws is still added, with whatever it had read by then; the
        // logged error keeps the prefab from becoming a prototype.
        component->Deserialize(componentEntry);
      } catch (const std::exception& e) {
        Log::Error(std::string(kPrefabNotJson) + type + ": " + e.what());
      }
      // Applied after Deserialize, so the entry's flag has the last word, and an entry without one
      // enables the component.
      component->SetEnabled(Read(componentEntry, "enabled", true));
      node->AddComponent(std::move(component));
    }
  };
  auto addChildren = [&](const nlohmann::json& from) {
    auto list = from.find("children");
    if (list == from.end() || !list->is_array()) return;
    // The result is ignored on purpose of continuing: a child that fails is left out and its
    // siblings are still built.
    for (const nlohmann::json& child : *list) BuildTree(child, node, depth + 1);
  };
  addComponents(*source);
  addChildren(*source);
  // Popped before the instance's own additions, which belong to the enclosing prefab: they may
  // refer to this same prefab again without forming a cycle.
  if (nested) building_.pop_back();
  if (source != &entry) {
    // An instance may add components and children of its own.
    addComponents(entry);
    addChildren(entry);
  }
  return node;
}

namespace {

// The asset caches live as long as the process, and so do the sweeps that
// empty them: every set of services' Resources runs them all.
std::vector<std::function<std::size_t()>>& Sweeps() {
  static std::vector<std::function<std::size_t()>> sweeps;
  return sweeps;
}

}  // namespace

void Resources::AddUnusedSweep(std::function<std::size_t()> sweep) { Sweeps().push_back(std::move(sweep)); }

std::size_t Resources::RunPendingUnload() {
  if (!unloadPending_) return 0;
  // Cleared before the sweeps run, so a request made during one is kept for the next call.
  unloadPending_ = false;
  return UnloadUnusedNow();
}

std::size_t Resources::UnloadUnusedNow() {
  // Sweeps in the order they were added, twice over: letting go of an asset
  // (a material) can leave another one (its atlas's texture) unheld.
  std::size_t total = 0;
  for (int pass = 0; pass < 2; ++pass) {
    std::size_t freed = 0;
    for (const auto& sweep : Sweeps()) freed += sweep();
    total += freed;
    if (freed == 0) break;
  }
#ifdef __GLIBC__
  // What the assets held (decoded pixels, the driver's copies of textures) is
  // free now but scattered through the heap; hand its pages back to the system.
  if (total > 0) malloc_trim(0);
#endif
  return total;
}

bool Resources::LoadScene(const std::string& path) {
  auto file = Locate(path, {".scene"});
  std::optional<std::string> text = file ? ReadFile(*file) : std::nullopt;
  if (!text) {
    Log::Error(kSceneMissing + path);
    return false;
  }
  nlohmann::json scene = nlohmann::json::parse(*text, nullptr, false);
  if (scene.is_discarded() || !scene.is_object()) {
    Log::Error(kPrefabNotJson + path);
    return false;
  }
  CheckNumbers(scene, path);
  World& world = World::Get();
  // Reached only once the file has been read and parsed, so a failed load leaves the current
  // scenes in place. Without a "name", "Scenes/Main" is called "Main".
  world.ReplaceScenes(Read(scene, "name", std::filesystem::path(path).filename().string()));
  std::vector<Handle<Node>> roots;
  world.BeginConstruction();
  if (auto list = scene.find("roots"); list != scene.end() && list->is_array()) {
    // A root that could not be built becomes an empty handle, which the awakening loop skips.
    // Handles also cover a root destroyed by the Awake of an earlier one.
    for (const nlohmann::json& entry : *list) roots.emplace_back(BuildTree(entry, nullptr, 0));
  }
  world.EndConstruction();
  // Awake runs once every root of the scene exists, so that look-ups by path succeed.
  for (const Handle<Node>& root : roots) {
    if (Node* node = root.Get()) world.AwakePending(node);
  }
  return true;
}

Node* Instantiate(const Node& original, Node* parent) {
  World& world = World::Get();
  world.BeginConstruction();
  // Only the top node gets the suffix; the nodes below keep their original names.
  Node* copy = world.CreateNode(original.Name() + kCloneSuffix, parent);
  CopyTree(original, *copy);
  world.EndConstruction();
  Handle<Node> guard(copy);
  world.AwakePending(copy);
  return guard.Get();
}

}  // namespace engine
