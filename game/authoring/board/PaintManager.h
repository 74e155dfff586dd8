#pragma once
// The drawing board: while the primary pointer is held, stamps a brush
// texture into a screen-sized render texture along the pointer's path; Space
// saves the drawing as "1.png" in the install data folder. Nothing in the
// game starts it; `ptool draw` does.
#include <array>
#include <memory>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/Singleton.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

class PaintManager : public Singleton<PaintManager> {
public:
  enum class BrushColor { red = 0, green = 1, blue = 2, pink = 3, yellow = 4, gray = 5, black = 6, white = 7, count = 8 };

  std::unique_ptr<engine::RenderTexture> texRender;
  std::unique_ptr<engine::RenderTexture> saveRender;
  glm::vec3 startPosition{0.0f};
  glm::vec3 endPosition{0.0f};
  std::shared_ptr<engine::Material> mat;
  std::shared_ptr<engine::Texture> brushTypeTexture;
  float brushScale = 0.5f;
  BrushColor brushColorType = BrushColor::black;
  std::array<glm::vec4, 8> brushColor{{{1, 0, 0, 1},
                                       {0, 1, 0, 1},
                                       {0, 0, 1, 1},
                                       {255, 0, 255, 1},
                                       {1, 0.92156863f, 0.015686275f, 1},
                                       {0.5f, 0.5f, 0.5f, 1},
                                       {0, 0, 0, 1},
                                       {1, 1, 1, 1}}};

  void OnUpdaten();
  void OnMouseUp();
  void OnMouseMove(glm::vec3 pos);
  void SaveImageFile();
  void Dispose() override {}

  /// Stamps drawn since start-up (developer statistics and tests).
  int StampCount() const { return stampCount_; }

protected:
  void Init() override;

private:
  friend class Singleton<PaintManager>;
  PaintManager() = default;
  void InitRenderTexture();
  void Clear(engine::RenderTexture& destTexture);
  void DrawBrush(int x, int y, const glm::vec4& color);
  int stampCount_ = 0;
};
