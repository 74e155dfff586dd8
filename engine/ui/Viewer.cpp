/*
 * Makes a node tree visible by adding what it lacks, a canvas or a camera. The canvas test comes
 * first, so a UI tree that has one is returned unchanged.
 */
#include "engine/ui/Viewer.h"

#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"

namespace engine {

Node* PrepareForViewing(Node* root) {
  if (root == nullptr) return nullptr;
  if (root->GetComponentInChildren<Canvas>(true) != nullptr) return root;
  if (root->GetComponent<RectTransform>() != nullptr) {
    Node* canvas = World::Get().CreateNode("ViewCanvas");
    canvas->SetLayer(layers::kUI);
    canvas->AddComponent<Canvas>();
    root->SetParent(canvas, false);
    return canvas;
  }
  if (Camera::Main() == nullptr) {
    Node* eye = World::Get().CreateNode("ViewCamera");
    // From 3 up and 8 back, a pitch of 20 degrees aims close to the origin (atan(3/8) is about
    // 20.6).
    eye->SetPosition({0.0f, 3.0f, -8.0f});
    eye->SetEulerAngles({20.0f, 0.0f, 0.0f});
    eye->AddComponent<Camera>();
  }
  return root;
}

}  // namespace engine
