/*
 * Writes small JSON assets into a temporary folder, loads them through the Resources singleton,
 * and compares the resulting nodes, return values and logged errors with what was written. The
 * usual path is a Write with the file's extension, an Instantiate with the same path without it,
 * then checks on the returned tree. Resources, World and the component registry are singletons
 * that outlive a test, so the fixture points the root at its own folder first and empties the
 * world afterwards. Expected errors are often compared as a complete list, so an extra message
 * fails a test just as a missing one does.
 */
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/ClipDecoding.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/World.h"
#include "support/GameHarness.h"

namespace {

using engine::Node;
using engine::Resources;
using engine::World;

// GoogleTest builds a new fixture object for each test, so the folder and the captured log below
// belong to one test alone.
class ResourcesTest : public ::testing::Test {
protected:
  // Registration comes before any prefab is built, because component entries are looked up by type
  // name. It runs again for each test in the process, so repeating it has to be tolerated.
  void SetUp() override {
    engine::RegisterEngineComponents();
    Resources::Get().SetRoot(dir.Path());
  }
  void TearDown() override { World::Get().Clear(); }
  // Parent folders are made first because an ofstream does not create them. The stream is a
  // temporary, so the file is flushed and closed when the statement ends, before a loader opens
  // it. Writing to the same path again replaces the contents.
  void Write(const std::string& relative, const std::string& text) {
    std::filesystem::path file = dir.Path() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  testing_support::TempDir dir;
  engine::CaptureSink log;
};

// Covers the plain case: a layer given by name becomes its number, a single scale number fills all
// three axes, and a child's component reads its own fields.
TEST_F(ResourcesTest, PrefabBuildsItsTreeWithPlacementLayerAndComponents) {
  Write("Prefabs/Stars/D_Star_001.prefab", R"({
    "name": "D_Star_001", "layer": "Block", "position": [1, 2, 3], "scale": 1.5,
    "children": [{"name": "Icon", "active": false,
                  "components": [{"type": "RectTransform", "sizeDelta": [40, 20]}]}]
  })");
  Node* star = Resources::Get().Instantiate("Prefabs/Stars/D_Star_001");
  ASSERT_NE(star, nullptr);
  // Only the root takes the suffix; the child is still found below as plain "Icon".
  EXPECT_EQ(star->Name(), "D_Star_001(Clone)");
  EXPECT_EQ(star->Layer(), 7);
  EXPECT_EQ(star->LocalPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(star->LocalScale(), glm::vec3(1.5f));
  // Find has to return the child although it was authored inactive.
  Node* icon = star->Find("Icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->ActiveSelf());
  auto* rect = icon->GetComponent<engine::RectTransform>();
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->sizeDelta, glm::vec2(40, 20));
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(ResourcesTest, MissingOrBrokenResourcesAreEmptyResults) {
  Write("Prefabs/Broken.prefab", "{ not json");
  // With no file there is only a null result to check; the malformed file next must also leave an
  // error naming its path.
  EXPECT_EQ(Resources::Get().Prefab("Prefabs/Nothing"), nullptr);
  EXPECT_EQ(Resources::Get().Instantiate("Prefabs/Broken"), nullptr);
  EXPECT_TRUE(log.HasError("the prefab is not valid json: Prefabs/Broken"));
  EXPECT_FALSE(Resources::Get().Text("Configs/None").has_value());
  // A path that climbs out of the root gives the same empty optional as a missing file.
  EXPECT_FALSE(Resources::Get().Text("../outside").has_value());
}

// An unregistered component costs only itself: its node and the node's children are still built,
// and the error carries the type name as authored.
TEST_F(ResourcesTest, UnknownComponentTypeIsLoggedAndTheRestIsBuilt) {
  Write("Prefabs/Odd.prefab", R"({"name": "Odd", "components": [{"type": "NoSuchThing"}], "children": [{"name": "Kid"}]})");
  Node* odd = Resources::Get().Instantiate("Prefabs/Odd");
  ASSERT_NE(odd, nullptr);
  EXPECT_NE(odd->Find("Kid"), nullptr);
  EXPECT_TRUE(log.HasError("the component type is not registered: NoSuchThing"));
}

// An entry with a "prefab" key takes its content from that file, while its own name and position
// win over the file's.
TEST_F(ResourcesTest, NestedPrefabTakesTheInstanceNameAndPlacement) {
  Write("Prefabs/Gem.prefab", R"({"name": "Gem", "position": [0, 1, 0], "children": [{"name": "Shine"}]})");
  Write("Prefabs/Row.prefab", R"({"name": "Row", "children": [{"prefab": "Prefabs/Gem", "name": "Left", "position": [-1, 0, 0]}]})");
  Node* row = Resources::Get().Instantiate("Prefabs/Row");
  ASSERT_NE(row, nullptr);
  Node* left = row->Find("Left");
  ASSERT_NE(left, nullptr);
  // The position is replaced, not added: the file's (0, 1, 0) and the entry's (-1, 0, 0) give (-1,
  // 0, 0), not (-1, 1, 0).
  EXPECT_EQ(left->LocalPosition(), glm::vec3(-1, 0, 0));
  EXPECT_NE(left->Find("Shine"), nullptr);
}

// The outer Loop is still built; only the entry that would open the file a second time is dropped.
// Comparing the whole list shows that the cycle is cut at its first repeat, with one message.
TEST_F(ResourcesTest, SelfReferencingPrefabStopsInsteadOfRecursingForever) {
  Write("Prefabs/Loop.prefab", R"({"name": "Loop", "children": [{"prefab": "Prefabs/Loop"}]})");
  Node* loop = Resources::Get().Instantiate("Prefabs/Loop");
  EXPECT_NE(loop, nullptr);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"the prefab includes itself: Prefabs/Loop"});
}

TEST_F(ResourcesTest, PrefabCyclesAreErrorsWhereverTheyClose) {
  // The root names itself; two prefabs name each other; a child names its ancestor's file by another spelling.
  Write("Prefabs/Self.prefab", R"({"prefab": "Prefabs/Self", "name": "Self"})");
  Write("Prefabs/A.prefab", R"({"name": "A", "children": [{"prefab": "Prefabs/B"}]})");
  Write("Prefabs/B.prefab", R"({"name": "B", "children": [{"prefab": "Prefabs/A"}]})");
  Write("Prefabs/C.prefab", R"({"name": "C", "children": [{"prefab": "Prefabs/../Prefabs/C"}]})");
  // The message spells the path as the closing entry does. Starting at A, the chain runs A, B, A
  // and reports A. For C the spelling with ".." is recognised as the same file, yet is printed
  // unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"Prefabs/Self", "the prefab includes itself: Prefabs/Self"},
      {"Prefabs/A", "the prefab includes itself: Prefabs/A"},
      {"Prefabs/C", "the prefab includes itself: Prefabs/../Prefabs/C"},
  };
  for (const auto& [path, error] : cases) {
    // Each case expects a list of exactly one error, so those of the case before must go first.
    log.Clear();
    Resources::Get().Instantiate(path);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{error}) << path;
  }
}

// 1e300 is beyond a float and 99999999999 beyond a 32-bit integer. The -1e12 scale would fit a
// float and is refused all the same, so the accepted range is narrower than the type's.
TEST_F(ResourcesTest, NumbersNoFieldCanHoldAreLoggedAndTakenOutBeforeComponentsReadThem) {
  Write("Prefabs/Huge.prefab", R"({"name": "Huge", "position": [1, 1e300, 2], "layer": 99999999999,
    "components": [{"type": "Canvas", "sortingOrder": 1e300}], "children": [{"name": "Kid", "scale": -1e12}]})");
  Node* huge = Resources::Get().Instantiate("Prefabs/Huge");
  ASSERT_NE(huge, nullptr);
  // Only the bad element is lost: the middle number becomes 0 and its neighbours 1 and 2 stay,
  // since dropping it would shift the 2 into its place.
  EXPECT_EQ(huge->LocalPosition(), glm::vec3(1, 0, 2));
  ASSERT_NE(huge->Find("Kid"), nullptr);
  EXPECT_EQ(huge->Find("Kid")->LocalScale(), glm::vec3(1)) << "the default scale";
  // Each error gives the place as a JSON pointer. They come in alphabetical key order (children,
  // components, layer, position), because the json library keeps object keys sorted, not in the
  // order of the text above.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "the prefab holds a number out of range: Prefabs/Huge at /children/0/scale",
                              "the prefab holds a number out of range: Prefabs/Huge at /components/0/sortingOrder",
                              "the prefab holds a number out of range: Prefabs/Huge at /layer",
                              "the prefab holds a number out of range: Prefabs/Huge at /position/1",
                          }));
}

// Values of the wrong type where a name, a flag or a component type belongs
// are logged by key and built with their defaults, in prefabs and scenes alike.
TEST_F(ResourcesTest, ValuesOfTheWrongTypeAreLoggedAndTheirDefaultsUsed) {
  Write("Prefabs/Odd.prefab", R"({"name": 5, "active": "yes",
    "components": [{"type": 7}, {"type": "Canvas", "enabled": "no"}]})");
  Node* odd = Resources::Get().Instantiate("Prefabs/Odd");
  ASSERT_NE(odd, nullptr);
  // The default name "Node" still receives the suffix of an instantiated root.
  EXPECT_EQ(odd->Name(), "Node(Clone)");
  EXPECT_TRUE(odd->ActiveSelf());
  // Errors follow the order of reading: the node's name and flag, then its components in turn. The
  // numeric type gives two, one for the wrong kind of value and one because the default used in
  // its place is not a registered type.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "the prefab holds a value of the wrong type: name",
                              "the prefab holds a value of the wrong type: active",
                              "the prefab holds a value of the wrong type: type",
                              "the component type is not registered: ",
                              "the prefab holds a value of the wrong type: enabled",
                          }));

  // Here the names are arrays, one of them holding an object that looks like a component entry;
  // the scene must load regardless.
  Write("Scenes/Odd.scene", R"({"name": ["x"], "roots": [{"name": [{"type": "Canvas"}]}]})");
  EXPECT_TRUE(Resources::Get().LoadScene("Scenes/Odd"));
}

// A resource whose file is a folder (a broken install, a bad unpack) reads as
// missing, the way every reader of it already handles: never an exception.
TEST_F(ResourcesTest, EveryKindOfResourceFileThatIsAFolderReadsAsMissing) {
  // Each folder has the exact name, extension included, that a loader would open, so a mere check
  // that the path exists would succeed and the failure would come only on reading.
  for (const char* folder : {"Prefabs/F.prefab", "Scenes/F.scene", "Configs/F.txt", "Materials/F.material", "Fonts/F.ttf",
                             "Atlas/F.json", "Atlas/F.png", "Audio/F.mp3"}) {
    std::filesystem::create_directories(dir.Path() / folder);
  }
  EXPECT_EQ(Resources::Get().Instantiate("Prefabs/F"), nullptr);
  EXPECT_FALSE(Resources::Get().LoadScene("Scenes/F"));
  EXPECT_FALSE(Resources::Get().Text("Configs/F").has_value());
  EXPECT_EQ(engine::Material::Load("Materials/F"), nullptr);
  EXPECT_EQ(engine::Font::Load("Fonts/F"), nullptr);
  EXPECT_EQ(engine::SpriteAtlas::Load("Atlas/F"), nullptr);
  EXPECT_FALSE(engine::ReadPng(dir.Path() / "Atlas/F.png").has_value());
  // Audio decoding reports failure by throwing, so for this reader the expected result is its own
  // AudioDecodeError and not a filesystem exception.
  EXPECT_THROW(engine::DecodeAudioFile(dir.Path() / "Audio/F.mp3", "F"), engine::AudioDecodeError);
  EXPECT_TRUE(log.HasError("the scene does not exist: Scenes/F"));
}

TEST_F(ResourcesTest, TooDeepANestingIsNamedByTheEntryOrItsPrefab) {
  // 70 prefabs each holding the next one, without names of their own.
  for (int i = 0; i < 70; ++i) {
    // The raw string is split around the number: for i = 0 the file holds a single child entry
    // whose prefab is "Prefabs/Deep1".
    Write("Prefabs/Deep" + std::to_string(i) + ".prefab",
          R"({"children": [{"prefab": "Prefabs/Deep)" + std::to_string(i + 1) + R"("}]})");
  }
  // Ends the chain with a real file, so that a missing prefab cannot be the cause of an error.
  Write("Prefabs/Deep70.prefab", R"({"name": "Bottom"})");
  EXPECT_NE(Resources::Get().Instantiate("Prefabs/Deep0"), nullptr);
  // Deep0 to Deep64 are built, 65 levels, and the entry for Deep65 is refused. Nothing below it is
  // visited, hence one error. The size is asserted first because the next line indexes the list.
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(log.Errors()[0], "the prefab nests too deep: Prefabs/Deep65");
}

// A component that counts its wake-ups and keeps one authored value.
struct Lamp : engine::CloneableComponent<Lamp> {
  // Shared by all Lamps in the process, so a test has to reset it before counting.
  static inline int awoken = 0;
  int watts = 0;
  // A missing key gives 0.
  void Deserialize(const nlohmann::json& properties) override { watts = properties.value("watts", 0); }
  void Awake() override { ++awoken; }
};
// One that cannot be copied (the default Clone).
struct Fixture : engine::Component {
  int watts = 0;
  void Deserialize(const nlohmann::json& properties) override { watts = properties.value("watts", 0); }
};

// Copies come from a cached prefab, so three things must hold: the cached tree never wakes, a copy
// shares no state with it or with another copy, and a changed file is seen only after the cache is
// cleared.
TEST_F(ResourcesTest, CopiesOfAPrefabAreAlikeIndependentAndTheOnlyOnesAwake) {
  engine::ComponentRegistry::Get().Register<Lamp>("Lamp");
  Lamp::awoken = 0;
  Write("Prefabs/Lamp.prefab", R"({"name": "Lamp", "components": [{"type": "Lamp", "watts": 7}],
    "children": [{"name": "Shade", "scale": 2, "components": [{"type": "RectTransform", "sizeDelta": [40, 20]}]}]})");
  Node* first = Resources::Get().Instantiate("Prefabs/Lamp");
  Node* second = Resources::Get().Instantiate("Prefabs/Lamp");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Lamp::awoken, 2) << "only the copies wake";
  // The copies are named "Lamp(Clone)", so a search for plain "Lamp" could only hit the cached
  // tree.
  EXPECT_EQ(World::Get().Find("Lamp"), nullptr) << "the prefab's own tree is in no scene";
  for (Node* copy : {first, second}) {
    EXPECT_EQ(copy->Name(), "Lamp(Clone)");
    ASSERT_NE(copy->GetComponent<Lamp>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Lamp>()->watts, 7);
    ASSERT_NE(copy->Find("Shade"), nullptr);
    EXPECT_EQ(copy->Find("Shade")->LocalScale(), glm::vec3(2.0f));
  }
  // Changes three kinds of state in one copy: a component on the root, a component on a child, and
  // a child's transform.
  first->GetComponent<Lamp>()->watts = 60;
  first->Find("Shade")->GetComponent<engine::RectTransform>()->sizeDelta = {1, 1};
  first->Find("Shade")->SetLocalScale(glm::vec3(5.0f));
  // The second copy was made before the changes and the third after them, so together they show
  // that neither a sibling copy nor the cached tree was touched.
  Node* third = Resources::Get().Instantiate("Prefabs/Lamp");
  for (Node* copy : {second, third}) {
    EXPECT_EQ(copy->GetComponent<Lamp>()->watts, 7) << "a change to one copy stays in it";
    EXPECT_EQ(copy->Find("Shade")->GetComponent<engine::RectTransform>()->sizeDelta, glm::vec2(40, 20));
    EXPECT_EQ(copy->Find("Shade")->LocalScale(), glm::vec3(2.0f));
  }

  Write("Prefabs/Lamp.prefab", R"({"name": "Lamp", "components": [{"type": "Lamp", "watts": 9}]})");
  // Without this the file just rewritten would not be read, and the lamp would still have 7 watts.
  Resources::Get().ClearCache();
  EXPECT_EQ(Resources::Get().Instantiate("Prefabs/Lamp")->GetComponent<Lamp>()->watts, 9) << "a cleared cache reads the file again";
  EXPECT_TRUE(log.Errors().empty());
}

// Both prefabs are instantiated twice. If the one with the unknown type were built once and then
// copied, its error would appear once; two errors in total also mean that the Fixture prefab
// caused none.
TEST_F(ResourcesTest, APrefabThatCannotBeClonedIsBuiltAndReportedForEveryCopy) {
  engine::ComponentRegistry::Get().Register<Fixture>("Fixture");
  Write("Prefabs/Odd.prefab", R"({"name": "Odd", "components": [{"type": "NoSuchThing"}], "children": [{"name": "Kid"}]})");
  Write("Prefabs/Wired.prefab", R"({"name": "Wired", "components": [{"type": "Fixture", "watts": 40}]})");
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(Resources::Get().Instantiate("Prefabs/Odd"), nullptr);
    Node* wired = Resources::Get().Instantiate("Prefabs/Wired");
    ASSERT_NE(wired, nullptr);
    ASSERT_NE(wired->GetComponent<Fixture>(), nullptr) << "a component without a copy is built for each";
    EXPECT_EQ(wired->GetComponent<Fixture>()->watts, 40);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "the component type is not registered: NoSuchThing"), 2);
  EXPECT_EQ(log.Errors().size(), 2u) << "nothing is reported about copying";
}

TEST_F(ResourcesTest, APrefabKeepsItsMaterialLoadedWhenItsCopiesAreGone) {
  Write("Materials/Glow.material", R"({"shader": "Unlit", "colors": {"_Color": [1, 0.5, 0, 1]}})");
  Write("Prefabs/Bulb.prefab", R"({"name": "Bulb", "components": [{"type": "MeshRenderer", "mesh": "Cube", "material": "Materials/Glow"}]})");
  Node* bulb = Resources::Get().Instantiate("Prefabs/Bulb");
  ASSERT_NE(bulb, nullptr);
  // A weak pointer lets the test observe the material without keeping it loaded itself.
  std::weak_ptr<engine::Material> glow = bulb->GetComponent<engine::MeshRenderer>()->SharedMaterial();
  ASSERT_FALSE(glow.expired());
  // Destroy alone does not release the renderer; FreeDestroyed deletes it and drops its hold on
  // the material. Only then does the unload show whether something other than the copy is holding
  // on.
  World::Get().Destroy(bulb);
  World::Get().FreeDestroyed();
  Resources::Get().UnloadUnusedNow();
  EXPECT_FALSE(glow.expired()) << "the next copy finds it loaded";
  EXPECT_EQ(Resources::Get().Instantiate("Prefabs/Bulb")->GetComponent<engine::MeshRenderer>()->SharedMaterial(), glow.lock());
}

TEST_F(ResourcesTest, TextAssetsAndPrefabListing) {
  Write("Configs/SongConfig.txt", "id,time\n");
  Write("Prefabs/Scenes/B.prefab", R"({"name": "B"})");
  Write("Prefabs/Scenes/A.prefab", R"({"name": "A"})");
  // The text comes back whole, with its final newline.
  EXPECT_EQ(Resources::Get().Text("Configs/SongConfig"), std::optional<std::string>("id,time\n"));
  // B is written before A, so the expected order shows that the listing is sorted. The names are
  // relative to the root and lack the extension, ready for Instantiate.
  EXPECT_EQ(Resources::Get().PrefabsIn("Prefabs/Scenes"), (std::vector<std::string>{"Prefabs/Scenes/A", "Prefabs/Scenes/B"}));
}

}  // namespace
