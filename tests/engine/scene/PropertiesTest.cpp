// A component's authored properties are declared once: what a prefab entry
// sets, a copy of the component has too, and a copy takes nothing else.
#include "engine/scene/Properties.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace {

using engine::Component;

// One component type with a prefab-style entry for it and a predicate that recognises the entry's
// values. Adding a property to a component means extending both the entry and the predicate, or
// the property goes unchecked.
struct Case {
  const char* name;
  // A factory and not an instance, because the test needs an untouched object to look at the
  // defaults first.
  std::function<std::unique_ptr<Component>()> make;
  const char* entry;
  // Whether `component` shows every value of `entry`.
  std::function<bool(const Component&)> authored;
};

template <class T>
const T& As(const Component& component) {
  // Casting to a reference throws std::bad_cast if a row names the wrong type, where a pointer
  // cast would give null.
  return dynamic_cast<const T&>(component);
}

// Floats are compared exactly: a value such as 0.3 is narrowed from the parsed double to the same
// float as the literal 0.3f. At least one value in each entry must differ from the component's
// defaults, since the predicate has to reject a fresh object.
const Case kCases[] = {
    {"Button", [] { return std::make_unique<engine::Button>(); },
     R"({"interactable": false, "normalColor": [1, 0, 0, 1], "pressedColor": [0, 1, 0, 1], "disabledColor": [0, 0, 1, 1],
         "targetGraphic": "Label"})",
     [](const Component& c) {
       // The graphic is authored as a path and compared as one; these components sit on no node,
       // so there is no tree to look the path up in.
       const auto& b = As<engine::Button>(c);
       return !b.interactable && b.normalColor == engine::Color(1, 0, 0, 1) && b.pressedColor == engine::Color(0, 1, 0, 1) &&
              b.disabledColor == engine::Color(0, 0, 1, 1) && b.targetGraphic.Path() == "Label";
     }},
    {"ScrollRect", [] { return std::make_unique<engine::ScrollRect>(); },
     R"({"content": "View/Content", "viewport": "View", "horizontal": false, "movementType": "Clamped", "elasticity": 0.3,
         "inertia": false, "decelerationRate": 0.5, "clip": false})",
     [](const Component& c) {
       // The entry leaves out "vertical", so s.vertical checks that an absent key keeps its
       // default of true.
       const auto& s = As<engine::ScrollRect>(c);
       return s.content.Path() == "View/Content" && s.viewport.Path() == "View" && !s.horizontal && s.vertical &&
              s.movementType == engine::MovementType::Clamped && s.elasticity == 0.3f && !s.inertia &&
              s.decelerationRate == 0.5f && !s.clip;
     }},
    {"Slider", [] { return std::make_unique<engine::Slider>(); },
     R"({"wholeNumbers": true, "minValue": 2, "maxValue": 10, "value": 12, "fillRect": "Fill", "handleRect": "Handle"})",
     [](const Component& c) {
       // The authored 12 lies above the maximum of 10, so the value reads 10. The range from the
       // entry must therefore be in force when the value is limited.
       const auto& s = As<engine::Slider>(c);
       return s.wholeNumbers && s.MinValue() == 2.0f && s.MaxValue() == 10.0f && s.Value() == 10.0f &&
              s.fillRect.Path() == "Fill" && s.handleRect.Path() == "Handle";
     }},
    {"Canvas", [] { return std::make_unique<engine::Canvas>(); }, R"({"sortingOrder": 4})",
     [](const Component& c) { return As<engine::Canvas>(c).sortingOrder == 4; }},
    {"BoxCollider", [] { return std::make_unique<engine::BoxCollider>(); }, R"({"center": [0, 1, 0], "size": [2, 0.5, 2]})",
     [](const Component& c) {
       const auto& b = As<engine::BoxCollider>(c);
       return b.Center() == glm::vec3(0, 1, 0) && b.Size() == glm::vec3(2, 0.5f, 2);
     }},
    {"RectTransform", [] { return std::make_unique<engine::RectTransform>(); },
     R"({"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 1], "anchoredPosition": [10, 20], "sizeDelta": [-4, 8]})",
     [](const Component& c) {
       // The size delta of -4 has to come through as it is: it is a difference and may be
       // negative.
       const auto& r = As<engine::RectTransform>(c);
       return r.anchorMin == glm::vec2(0, 0) && r.anchorMax == glm::vec2(1, 1) && r.pivot == glm::vec2(0, 1) &&
              r.anchoredPosition == glm::vec2(10, 20) && r.sizeDelta == glm::vec2(-4, 8);
     }},
    {"Camera", [] { return std::make_unique<engine::Camera>(); },
     R"({"fieldOfView": 40, "nearClip": 1, "farClip": 50, "orthographic": true, "orthographicSize": 3, "depth": 2,
         "overCanvases": true, "backgroundColor": [0, 0, 0, 1], "clearFlags": "Depth", "cullingMask": 6})",
     [](const Component& c) {
       // The clear mode is written as a word and has to arrive as the matching enum value.
       const auto& k = As<engine::Camera>(c);
       return k.fieldOfView == 40.0f && k.nearClip == 1.0f && k.farClip == 50.0f && k.orthographic && k.orthographicSize == 3.0f &&
              k.depth == 2.0f && k.overCanvases && k.backgroundColor == engine::Color(0, 0, 0, 1) &&
              k.clearFlags == engine::CameraClear::Depth && k.cullingMask == 6u;
     }},
    {"AudioSource", [] { return std::make_unique<engine::AudioSource>(); }, R"({"volume": 0.25, "pitch": 1.5, "loop": true})",
     [](const Component& c) {
       const auto& a = As<engine::AudioSource>(c);
       return a.Volume() == 0.25f && a.Pitch() == 1.5f && a.Loop();
     }},
    {"MeshRenderer", [] { return std::make_unique<engine::MeshRenderer>(); },
     R"({"mesh": "Cube", "material": {"shader": "Unlit", "colors": {"_Color": [1, 0, 0, 1]}}})",
     [](const Component& c) {
       // The mesh is compared by pointer, so asking for the same primitive twice must return one
       // shared mesh. The material is written inline as an object here and not as a path, and is
       // checked for null before its colour is read.
       const auto& r = As<engine::MeshRenderer>(c);
       return r.mesh == engine::Mesh::Primitive("Cube") && r.SharedMaterial() != nullptr &&
              r.SharedMaterial()->GetColor("_Color") == engine::Color(1, 0, 0, 1);
     }},
    {"TrailRenderer", [] { return std::make_unique<engine::TrailRenderer>(); },
     R"({"time": 2, "startWidth": 0.5, "endWidth": 0.1, "minVertexDistance": 0.2, "emitting": false})",
     [](const Component& c) {
       const auto& t = As<engine::TrailRenderer>(c);
       return t.time == 2.0f && t.startWidth == 0.5f && t.endWidth == 0.1f && t.minVertexDistance == 0.2f && !t.emitting;
     }},
    {"ParticleSystem", [] { return std::make_unique<engine::ParticleSystem>(); },
     R"({"duration": 2, "looping": false, "startColor": [0, 1, 0, 1], "maxParticles": 30, "rateOverTime": 0,
         "bursts": [{"time": 0.5, "count": 4}, {"time": 0.1, "count": 8}], "shape": "Sphere", "shapeRadius": 0.5})",
     [](const Component& c) {
       // Bursts end up ordered by time: the entry lists 0.5 s with 4 particles before 0.1 s with
       // 8, yet the first burst read back has 8.
       const auto& p = As<engine::ParticleSystem>(c);
       return p.duration == 2.0f && !p.looping && p.startColor == engine::Color(0, 1, 0, 1) && p.maxParticles == 30 &&
              p.rateOverTime == 0.0f && p.bursts.size() == 2 && p.bursts[0].count == 8 && p.bursts[1].count == 4 &&
              p.shape == engine::ParticleShape::Sphere && p.shapeRadius == 0.5f;
     }},
    {"Image", [] { return std::make_unique<engine::Image>(); },
     R"({"color": [0, 0, 1, 0.5], "raycastTarget": false, "imageType": "Filled", "fillMethod": "Vertical", "fillOrigin": 1,
         "fillClockwise": false, "fillAmount": 0.25})",
     [](const Component& c) {
       // The key is "imageType" although the field is called type, because "type" in a prefab
       // entry names the component itself.
       const auto& i = As<engine::Image>(c);
       return i.color == engine::Color(0, 0, 1, 0.5f) && !i.raycastTarget && i.type == engine::ImageType::Filled &&
              i.fillMethod == engine::FillMethod::Vertical && i.fillOrigin == 1 && !i.fillClockwise && i.FillAmount() == 0.25f;
     }},
    {"CircleImage", [] { return std::make_unique<engine::CircleImage>(); }, R"({"segments": 12, "fillAmount": 0.5})",
     [](const Component& c) {
       // Covers its own segment count together with a fill amount, the property the Image row sets
       // too.
       const auto& i = As<engine::CircleImage>(c);
       return i.segments == 12 && i.FillAmount() == 0.5f;
     }},
    {"Text", [] { return std::make_unique<engine::Text>(); },
     R"({"text": "Play", "fontSize": 40, "lineSpacing": 1.5, "wrap": false, "alignment": "LowerRight", "color": [1, 1, 0, 1]})",
     [](const Component& c) {
       // The alignment word is turned into an enum value; the other values are stored as written.
       const auto& t = As<engine::Text>(c);
       return t.text == "Play" && t.fontSize == 40 && t.lineSpacing == 1.5f && !t.wrap &&
              t.alignment == engine::TextAnchor::LowerRight && t.color == engine::Color(1, 1, 0, 1);
     }},
};

// Takes each row through the same steps: defaults, entry applied, copy made. A property that is
// read from the entry but left out of copying fails at the check on the copy.
TEST(Properties, WhatAPrefabEntrySetsACopyHasToo) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Component> fresh = c.make();
    // Guards the table: if the defaults already satisfied the predicate, the later checks would
    // pass even with nothing read or copied.
    EXPECT_FALSE(c.authored(*fresh)) << "the entry's values differ from the defaults";
    fresh->Deserialize(nlohmann::json::parse(c.entry));
    // The enabled flag is in none of the entries, so it is switched off by hand to see that a copy
    // carries it as well.
    fresh->SetEnabled(false);
    EXPECT_TRUE(c.authored(*fresh));
    std::unique_ptr<Component> copy = fresh->Clone();
    // Clone may give null for a component without copy support, so this stops before the pointer
    // is used.
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(c.authored(*copy));
    EXPECT_FALSE(copy->Enabled());
  }
}

// The counterpart of the test above: state that arises while running stays with the original.
TEST(Properties, ACopyTakesNoListenersNorTheOriginalsMotion) {
  engine::Button button;
  // A listener usually captures the objects around the original, so a copy that kept it would act
  // on the wrong ones.
  button.onClick.AddListener([] {});
  engine::Slider slider;
  slider.onValueChanged.AddListener([](float) {});
  engine::ScrollRect scroll;
  // The velocity is a public field but not an authored property, so the copy has to start at rest.
  scroll.velocity = {3.0f, 4.0f};
  auto buttonCopy = button.Clone();
  auto sliderCopy = slider.Clone();
  auto scrollCopy = scroll.Clone();
  // Clone returns the base type, so each copy is cast back before its own members are read.
  EXPECT_EQ(As<engine::Button>(*buttonCopy).onClick.ListenerCount(), 0u);
  EXPECT_EQ(As<engine::Slider>(*sliderCopy).onValueChanged.ListenerCount(), 0u);
  EXPECT_EQ(As<engine::ScrollRect>(*scrollCopy).velocity, glm::vec2(0.0f));
}

}  // namespace
