#pragma once
// The graph of a run on the results screen, drawn by the UI into the canvas
// as one mesh: the song's time runs left to right across the element; each
// landing is a point at its block's chart time, above or below the centre
// line by its distance from the block's centre, joined into one line; the
// streak band (within 0.2 of the centre) is shaded; misses are red marks,
// revives blue ones at the top; section starts are faint vertical lines.
// Any number of blocks fits: the points share the element's width.
#include <string>

#include "engine/ui/Graphic.h"
#include "screens/run/RunTrace.h"

class RunGraph : public engine::Graphic {
public:
  /// Distances beyond this many track units either side are drawn at the edge.
  static constexpr float kRange = 0.8f;
  /// The streak band: landings within this distance of the centre.
  static constexpr float kBand = 0.2f;

  void SetTrace(const RunTrace& run) { trace = run; }
  const RunTrace& Trace() const { return trace; }

  /// Where a landing at `time` (s) with `offset` (track units) is drawn, in
  /// the local rectangle `rect` (x, y, width, height).
  glm::vec2 PointAt(const glm::vec4& rect, float time, float offset) const;

  void Populate(engine::UiBatch& batch, const glm::mat4& matrix, const glm::vec4& rect) override;
  std::unique_ptr<engine::Component> Clone() const override;
  std::string TypeName() const override { return "RunGraph"; }

private:
  RunTrace trace;
};
