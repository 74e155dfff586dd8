/*
 * Copies prefabs into the scene, runs scale and value tweens, and gives the game short forms of
 * engine calls. A load by path goes from ResourceLoad<T> through a ResourceLoader to the engine's
 * Resources; the overloads that take a parent hand the copy to Attach, which renames and places
 * it. A failed load passes along the same route as nullptr, logged by the template. Nothing here
 * is remembered between calls, and tween callbacks run after the starting function has returned.
 */
#include "core/GameTools.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/Common.h"
#include "core/ProfileCipher.h"
#include "engine/audio/ClipDump.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Capture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"

namespace {
// Length of "(Clone)". RemoveName cuts this many characters without checking which they are.
constexpr std::size_t kCloneSuffixLength = 7;
constexpr float kClearChildDelay = 0.3f;
}  // namespace

engine::Node* ResourceLoader<engine::Node*>::Load(const std::string& path) {
  // Tested first, so that an unknown path comes back as nullptr and ResourceLoad<T> can log it.
  if (engine::Resources::Get().Prefab(path) == nullptr) return nullptr;
  return engine::Resources::Get().Instantiate(path);
}

const nlohmann::json* ResourceLoader<const nlohmann::json*>::Load(const std::string& path) {
  return engine::Resources::Get().Prefab(path);
}

std::vector<const nlohmann::json*> ResourceLoader<const nlohmann::json*>::LoadAll(const std::string& path) {
  std::vector<const nlohmann::json*> out;
  for (const std::string& prefabPath : engine::Resources::Get().PrefabsIn(path)) {
    // A listed path without a prefab is skipped, so the result holds no nullptr.
    if (const nlohmann::json* prefab = engine::Resources::Get().Prefab(prefabPath)) out.push_back(prefab);
  }
  return out;
}

void GameTools::LogMissing(const char* text, const std::string& path) { engine::Log::Error(text + path); }

engine::Node* GameTools::Attach(engine::Node* copy, engine::Node* parent, bool resetRotation) {
  // Lets the callers pass a load result on untested; the failure has been logged by then.
  if (copy == nullptr) return nullptr;
  // Needs a freshly made copy: RemoveName throws once the suffix is gone, so attaching "Coin" a
  // second time would fail here.
  copy->SetName(RemoveName(copy->Name()));
  copy->SetParent(parent, true);
  // The local values come after SetParent, which keeps the world placement and so would leave
  // other local values behind.
  copy->SetLocalScale(glm::vec3(1.0f));
  copy->SetLocalPosition(glm::vec3(0.0f));
  // glm takes w first, so this is the identity rotation.
  if (resetRotation) copy->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  return copy;
}

engine::Node* GameTools::ResourceLoad(const std::string& path, engine::Node* parent) {
  return Attach(ResourceLoad<engine::Node*>(path), parent, true);
}

engine::Node* GameTools::ResourceLoadPanel(const std::string& path, engine::Node* parent) {
  engine::Node* node = ResourceLoadRect(path, parent);
  if (node == nullptr) return nullptr;
  if (auto* rect = node->GetComponent<engine::RectTransform>()) rect->sizeDelta = glm::vec2(0.0f);
  return node;
}

engine::Node* GameTools::ResourceLoadRect(const std::string& path, engine::Node* parent) {
  return Attach(ResourceLoad<engine::Node*>(path), parent, false);
}

void GameTools::PlayOpenTweener(engine::Node* anchorTrans, CallBack callBack, engine::Ease ease) {
  // Without a node no press is held and callBack is not called, so nothing may depend on it in
  // that case.
  if (anchorTrans == nullptr) return;
  // A screen growing in takes no press until it has arrived.
  engine::EventSystem::Get().HoldPresses(Common::OpenPanelTime);
  anchorTrans->SetLocalScale(glm::vec3(0.0f));
  // callBack is captured by value because it runs when the tween ends, long after this call; an
  // empty one is allowed.
  engine::TweenLocalScale(anchorTrans, 1.0f, Common::OpenPanelTime).SetEase(ease).OnComplete([callBack] {
    if (callBack) callBack();
  });
}

void GameTools::PlayCloseTweener(engine::Node* anchorTrans, CallBack callBack) {
  if (anchorTrans == nullptr) return;
  // Nor one shrinking away: the press would reach the screen under it.
  engine::EventSystem::Get().HoldPresses(Common::ClosePanelTime);
  anchorTrans->SetLocalScale(glm::vec3(1.0f));
  engine::TweenLocalScale(anchorTrans, 0.0f, Common::ClosePanelTime).OnComplete([callBack] {
    if (callBack) callBack();
  });
}

void GameTools::RegisterTimer(float time, float start, float end, std::function<void()> completeCallBack,
                              std::function<void(float)> updateCallBack) {
  // Both callbacks are copied into the tween, and either may be empty.
  engine::TweenFloat(start, end, time, [updateCallBack](float value) {
    if (updateCallBack) updateCallBack(value);
  }).OnComplete([completeCallBack] {
    if (completeCallBack) completeCallBack();
  });
}

void GameTools::SaveAudioClip(const engine::AudioClip& audioClip) { engine::SaveAudioClipDump(audioClip); }

std::shared_ptr<engine::Texture> GameTools::TextureFromSprite(const std::shared_ptr<engine::Sprite>& sprite) {
  return engine::TextureFromSprite(sprite);
}

std::filesystem::path GameTools::CaptureScreen(const glm::vec4& rect) { return engine::CaptureScreen(rect); }

std::string GameTools::Encrypt(std::string_view str) { return ProfileCipher::Encrypt(str); }
std::string GameTools::Decrypt(std::string_view str) { return ProfileCipher::Decrypt(str); }

std::vector<int> GameTools::GetRandomArr(int start, int length) {
  if (length < 0) throw std::invalid_argument("GetRandomArr: length must not be negative, got " + std::to_string(length));
  std::vector<int> values(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) values[static_cast<std::size_t>(i)] = start + i;
  for (int i = 0; i < length; ++i) {
    // A Fisher-Yates shuffle: draw from the first length - i slots, then swap the pick to the end
    // of that part, where it stays. With start 5 and length 3 the list is 5, 6, 7; drawing r = 0
    // gives 7, 6, 5, and the next draw covers slots 0 and 1 only. Range must exclude its upper
    // bound, or r could pass the end.
    int r = engine::Random::Range(0, length - i);
    std::swap(values[static_cast<std::size_t>(r)], values[static_cast<std::size_t>(length - 1 - i)]);
  }
  return values;
}

std::string GameTools::RemoveName(const std::string& name) {
  std::size_t open = name.rfind('(');
  // Only the last "(" counts: "Coin(Clone)" has 7 characters from there and passes, while
  // "Coin(Clone)(1)" has 3 and throws.
  if (open == std::string::npos || name.size() - open < kCloneSuffixLength) {
    throw std::invalid_argument("RemoveName: \"" + name + "\" has no \"(\" followed by six more characters");
  }
  // Text behind the suffix is kept: "A(Clone)2" becomes "A2".
  return name.substr(0, open) + name.substr(open + kCloneSuffixLength);
}

void GameTools::SetChildLayer(engine::Node* node, int layer) {
  if (node == nullptr) return;
  node->SetLayer(layer);
  for (std::size_t i = 0; i < node->ChildCount(); ++i) SetChildLayer(node->Child(i), layer);
}

void GameTools::ClearAllChild(engine::Node* parent) {
  if (parent == nullptr) return;
  // A copy of the list, so the loop does not depend on what Destroy does to the parent's own.
  std::vector<engine::Node*> children = parent->Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) engine::World::Get().Destroy(*it, kClearChildDelay);
}
