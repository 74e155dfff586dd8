/*
 * Paints strokes by drawing many small brush quads into an off-screen texture. Init finds the
 * brush, makes the two render targets and registers OnUpdaten, which from then on passes the held
 * pointer to OnMouseMove. That stamps through DrawBrush at the new position and along the way from
 * the last one. startPosition carries a stroke from one update to the next, and the zero vector
 * there means that no stroke is under way.
 */
#include "authoring/board/PaintManager.h"

#include <glm/geometric.hpp>

#include "core/MonoUpdateManager.h"
#include "engine/core/AppFolders.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Capture.h"
#include "engine/render/Graphics.h"
#include "engine/render/Png.h"
#include "engine/render/QuadDraw.h"
#include "engine/render/Sprite.h"

namespace {
constexpr const char* kBrushMaterial = "Materials/Brush";
constexpr const char* kBrushSprite = "Paint#Brush";
constexpr const char* kSaved = "the drawing was saved: ";
constexpr const char* kSaveFailed = "the drawing could not be saved: ";
}  // namespace

void PaintManager::Init() {
  Singleton<PaintManager>::Init();
  mat = engine::Material::Load(kBrushMaterial);
  if (mat) brushTypeTexture = mat->MainTexture();
  if (!brushTypeTexture) brushTypeTexture = engine::TextureFromSprite(engine::SpriteFromReference(kBrushSprite));
  if (!mat) mat = std::make_shared<engine::Material>("Unlit");
  InitRenderTexture();
  MonoUpdateManager::RegisterUpdate(Action(this, &PaintManager::OnUpdaten));
}

void PaintManager::InitRenderTexture() {
  texRender = std::make_unique<engine::RenderTexture>(engine::Screen::Width(), engine::Screen::Height());
  saveRender = std::make_unique<engine::RenderTexture>(engine::Screen::Width(), engine::Screen::Height());
  Clear(*texRender);
}

void PaintManager::Clear(engine::RenderTexture& destTexture) {
  engine::RenderTexture* previous = engine::RenderTexture::Active();
  destTexture.Clear({0, 0, 0, 0});
  // Hands drawing back to the target that was active before, so that a clear in the middle of
  // other rendering does not redirect it.
  if (previous != nullptr && previous != &destTexture) previous->Bind();
}

void PaintManager::OnUpdaten() {
  const engine::Input& input = engine::Input::Get();
  if (input.GetMouseButton(0)) {
    glm::vec2 p = input.MousePosition();
    OnMouseMove({p.x, p.y, 0.0f});
  }
  // Forgetting the last position on release keeps the next press from being joined to this stroke
  // by a line.
  if (input.GetMouseButtonUp(0)) startPosition = glm::vec3(0.0f);
  if (input.GetKeyDown(engine::kKeySpace)) SaveImageFile();
}

void PaintManager::OnMouseUp() { startPosition = glm::vec3(0.0f); }

void PaintManager::OnMouseMove(glm::vec3 pos) {
  endPosition = pos;
  // The enum value is the index into brushColor, so both must keep the same order; count is not a
  // usable colour.
  const glm::vec4& color = brushColor[static_cast<int>(brushColorType)];
  DrawBrush(static_cast<int>(pos.x), static_cast<int>(pos.y), color);
  if (startPosition != glm::vec3(0.0f)) {
    float d = glm::distance(startPosition, endPosition);
    if (d > 1.0f) {
      // Steps about one pixel at a time: from (10,10) to (13,14) d is 5, so the stamps fall at 0,
      // 0.2, 0.4, 0.6 and 0.8 of the way. The end itself was stamped above.
      for (int i = 0; i < static_cast<int>(d); ++i) {
        glm::vec3 at = startPosition + (static_cast<float>(i) / d) * (endPosition - startPosition);
        DrawBrush(static_cast<int>(at.x), static_cast<int>(at.y), color);
      }
    }
  }
  startPosition = endPosition;
}

void PaintManager::DrawBrush(int x, int y, const glm::vec4& color) {
  ++stampCount_;
  if (!texRender || !brushTypeTexture) return;
  float w = static_cast<float>(brushTypeTexture->Width()), h = static_cast<float>(brushTypeTexture->Height());
  float W = static_cast<float>(texRender->Width()), H = static_cast<float>(texRender->Height());
  // The quad's edges are fractions of the target's size, centred on the pointer. With x 100, a
  // brush 64 wide, scale 0.5 and a target 800 wide, left is 84/800 = 0.105 and right is 116/800 =
  // 0.145.
  float left = (static_cast<float>(x) - w * brushScale * 0.5f) / W;
  float right = (static_cast<float>(x) + w * brushScale * 0.5f) / W;
  float bottom = (static_cast<float>(y) - h * brushScale * 0.5f) / H;
  float top = (static_cast<float>(y) + h * brushScale * 0.5f) / H;
  mat->SetTexture("_MainTex", brushTypeTexture);
  mat->SetColor("_Color", color);
  engine::DrawQuad(*texRender, *mat, {left, bottom, right, top});
}

void PaintManager::SaveImageFile() {
  std::string file = engine::AppFolders::Get().installData.string() + "/1.png";
  if (!engine::Graphics::Get().IsOpen()) {
    engine::Log::Error(kSaveFailed + file);
    return;
  }
  // The read-back works on a copy, so the drawing in texRender stays as it is and can be painted
  // on further.
  saveRender->Clear({0, 0, 0, 0});
  saveRender->CopyFrom(*texRender);
  saveRender->ReadBack();
  if (engine::WritePng(file, saveRender->ColorTexture()->ToImage(), 4)) {
    engine::Log::Info(kSaved + file);
  } else {
    engine::Log::Error(kSaveFailed + file);
  }
}
