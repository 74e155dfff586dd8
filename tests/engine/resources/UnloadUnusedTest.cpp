// Unloading the assets nothing references any more (the track's clear-up at
// the end of a run): what no one holds is freed, what is held stays loaded.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "support/GameHarness.h"

namespace {

using engine::Material;
using engine::Resources;
using engine::SpriteAtlas;

// Gives each test a temporary resource root with three materials and three atlases. Loaded assets
// sit in caches that hold them strongly, so a test watches them through weak pointers: one expires
// when the cache and all other holders have let go.
class UnloadUnusedTest : public ::testing::Test {
protected:
  void SetUp() override {
    Resources::Get().SetRoot(dir.Path());
    Write("Materials/Held.material", R"({"shader": "Unlit"})");
    Write("Materials/Dropped.material", R"({"shader": "Unlit"})");
    // A 4 x 2 atlas with two 2 x 2 sprites, and a 2 x 2 one whose sprite is the whole texture.
    WriteAtlas("Atlas/Icons", 4, R"({"sprites": [{"name": "Gem", "rect": [0, 0, 2, 2]}, {"name": "Star", "rect": [2, 0, 2, 2]}]})");
    WriteAtlas("Atlas/Other", 4, R"({"sprites": [{"name": "Gem", "rect": [0, 0, 2, 2]}]})");
    WriteAtlas("Atlas/Wide", 2, R"({"sprites": [{"name": "Whole", "rect": [0, 0, 2, 2]}]})");
    Write("Materials/Painted.material", R"({"shader": "Unlit", "textures": {"_MainTex": "Atlas/Wide#Whole"}})");
  }
  // The caches outlive a single test and are emptied here, so the next one loads from its own
  // directory. The world goes first, as its components may hold materials.
  void TearDown() override {
    engine::World::Get().Clear();
    Material::ClearCache();
    SpriteAtlas::ClearCache();
  }
  void Write(const std::string& relative, const std::string& text) {
    std::filesystem::path file = dir.Path() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  // Writes the description and an opaque white picture beside it, always 2 pixels high. Both share
  // the path, apart from the extension, because an atlas is loaded by that path alone.
  void WriteAtlas(const std::string& path, int width, const std::string& description) {
    Write(path + ".json", description);
    engine::PixelImage image{width, 2, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * 2 * 4, 255)};
    ASSERT_TRUE(engine::WritePng(dir.Path() / (path + ".png"), image));
  }
  testing_support::TempDir dir;
};

TEST_F(UnloadUnusedTest, FreesWhatNoOneHoldsAndKeepsWhatIsHeld) {
  std::shared_ptr<Material> held = Material::Load("Materials/Held");
  // The returned pointer is gone after this line, which leaves the cache as the sole holder. The
  // assertion below relies on that: the material is still alive until an unload.
  std::weak_ptr<Material> dropped = Material::Load("Materials/Dropped");
  std::shared_ptr<engine::Sprite> gem = SpriteAtlas::LoadSprite("Atlas/Icons", "Gem");
  std::weak_ptr<SpriteAtlas> icons = SpriteAtlas::Load("Atlas/Icons");
  std::weak_ptr<SpriteAtlas> other = SpriteAtlas::Load("Atlas/Other");
  ASSERT_TRUE(held && gem && !dropped.expired() && !other.expired());

  // The dropped material and the other atlas make 2. Atlas/Icons has no direct holder here either,
  // but the sprite taken from it counts as a use.
  EXPECT_EQ(Resources::Get().UnloadUnusedNow(), 2u);
  EXPECT_TRUE(dropped.expired());
  EXPECT_TRUE(other.expired());
  // Loading again would give a new object if the old one had been freed, so equal pointers show
  // that it stayed in the cache.
  EXPECT_EQ(Material::Load("Materials/Held"), held) << "a held material stays the loaded one";
  EXPECT_EQ(SpriteAtlas::Load("Atlas/Icons"), icons.lock()) << "an atlas whose sprite is shown stays";

  gem.reset();
  EXPECT_EQ(Resources::Get().UnloadUnusedNow(), 1u);
  EXPECT_TRUE(icons.expired());
  EXPECT_NE(SpriteAtlas::LoadSprite("Atlas/Icons", "Gem"), nullptr) << "an unloaded asset loads again on demand";
}

TEST_F(UnloadUnusedTest, AnAtlasStaysWhileAMaterialUsesItsTexture) {
  std::shared_ptr<Material> painted = Material::Load("Materials/Painted");
  std::weak_ptr<SpriteAtlas> wide = SpriteAtlas::Load("Atlas/Wide");
  // The sprite covers its whole texture, so the material uses the atlas's own texture instead of a
  // copy. That shared texture is what keeps the atlas loaded.
  ASSERT_EQ(painted->MainTexture(), wide.lock()->AtlasTexture());
  EXPECT_EQ(Resources::Get().UnloadUnusedNow(), 0u);
  EXPECT_FALSE(wide.expired());
  painted.reset();
  // The atlas becomes unused only once the material is freed, yet a single call must free both. An
  // unload that looked at atlases before materials, in one pass, would return 1 here.
  EXPECT_EQ(Resources::Get().UnloadUnusedNow(), 2u) << "the material, then the atlas it kept";
  EXPECT_TRUE(wide.expired());
}

TEST_F(UnloadUnusedTest, MaterialsNamingOneSpriteShareItsCopyWhileEitherLives) {
  // Star is the right half of a 4 x 2 atlas, so the material needs a 2 x 2 texture cut out of it.
  const auto json = nlohmann::json::parse(R"({"shader": "Unlit", "textures": {"_MainTex": "Atlas/Icons#Star"}})");
  std::shared_ptr<Material> first = Material::FromJson(json, "first");
  std::shared_ptr<Material> second = Material::FromJson(json, "second");
  ASSERT_NE(first->MainTexture(), nullptr);
  EXPECT_EQ(first->MainTexture()->Width(), 2) << "a copy of the sprite's part of the atlas";
  EXPECT_EQ(second->MainTexture(), first->MainTexture()) << "one copy for both, not one each";
  const auto gem = nlohmann::json::parse(R"({"shader": "Unlit", "textures": {"_MainTex": "Atlas/Icons#Gem"}})");
  EXPECT_NE(Material::FromJson(gem, "gem")->MainTexture(), first->MainTexture()) << "another sprite, another copy";
  std::weak_ptr<engine::Texture> shared = first->MainTexture();
  // No unload is called here: materials made from JSON die with their last pointer, and the copy
  // is not kept alive by whatever lets the two share it.
  first.reset();
  second.reset();
  EXPECT_TRUE(shared.expired()) << "the shared copy goes with its last material";
  EXPECT_NE(Material::FromJson(json, "again")->MainTexture(), nullptr) << "and is made again when named again";
}

TEST_F(UnloadUnusedTest, AnUnloadAskedForInAFrameWaitsForTheObjectsDestroyedInIt) {
  testing_support::GameHarness harness;
  ASSERT_TRUE(harness.Boot());
  // Set once more after booting, so that the loads below read this test's files.
  Resources::Get().SetRoot(dir.Path());
  engine::World& world = engine::World::Get();
  engine::Node* block = world.CreateNode("Block");
  auto* renderer = block->AddComponent<engine::MeshRenderer>();
  renderer->mesh = engine::Mesh::Primitive("Cube");
  renderer->SetSharedMaterial(Material::Load("Materials/Dropped"));
  std::weak_ptr<Material> material = renderer->SharedMaterial();
  std::shared_ptr<Material> held = Material::Load("Materials/Held");

  // Destruction is deferred, so the renderer still holds its material. An unload carried out at
  // once would find it in use and keep it, which is why the request below merely waits for the end
  // of the frame.
  world.Destroy(block);
  Resources::Get().UnloadUnusedAssets();
  EXPECT_FALSE(material.expired()) << "nothing is unloaded before the frame ends";
  harness.Step();
  EXPECT_TRUE(material.expired()) << "the destroyed renderer let go of it at the end of the frame";
  EXPECT_EQ(Material::Load("Materials/Held"), held);
  // The step has already used up the request, so running pending unloads again frees nothing.
  EXPECT_EQ(Resources::Get().RunPendingUnload(), 0u) << "one request, one unload";
}

}  // namespace
